#include "readability.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace kvxcli {
namespace {

constexpr double kThinnest = 1.5;                 // pixels a module needs
constexpr double kUneven = 0.4;                   // of an element's width
constexpr double kLowestRatio = 2.0, kHighestRatio = 3.0;  // wide to narrow
constexpr int64_t kWindow = 5000;                 // engine units along a drawing's longer side
constexpr int64_t kTextUnitsPerPoint = 40;        // 0.01 mm of text line per point of the font
constexpr int64_t kBorderUnits = 20;              // 0.01 mm of border per brdr

// Symbologies whose wide elements follow the ratio (in ratio mode above 2.0).
bool TwoWidth(int32_t c) {
    switch (c) {
        case 6: case 7: case 8: case 11: case 12: case 13: case 16: case 18: case 39:
        case 43: case 52: case 53: case 59: case 60: case 67:
            return true;
        default:
            return false;
    }
}

// The bar width as a share of the pitch, for the postal codes drawn bar by bar; 0 for a module string.
double PostalBarShare(int32_t c, bool vertical) {
    switch (c) {
        case 28: case 29: case 30: case 46: case 47: return 0.4;  // height-modulated
        case 51: return vertical ? 0.4 : 0.3;                       // Korean
        case 34: case 35: case 41: case 61: case 66: return 0.44;  // four-state
        case 58: return 0.5;                                        // Japan Post
        default: return 0;
    }
}

// Codes that draw no human-readable text.
bool DrawsNoText(int32_t c) { return PostalBarShare(c, false) > 0 || (c >= 31 && c <= 33) || c == 42; }

int64_t RoundDiv(int64_t num, int64_t den) { return (2 * num + den) / (2 * den); }

// The module string in tenths of a narrow module, as the ratio mode draws it.
std::string Tenths(const std::string& m, int32_t ratio, int32_t code) {
    std::string s;
    for (size_t i = 0; i < m.size();) {
        if (i + 1 < m.size() && m[i] == m[i + 1] && (m[i] == '0' || m[i] == '1')) {
            s.append(static_cast<size_t>(ratio), m[i]);
            i += 2;
        } else if (m[i] == '9') {
            s.append(static_cast<size_t>(code == 6 ? (ratio * 435 + 7500) / 122 : (ratio + 20) * 195 / 56), '9');
            ++i;
        } else {
            s.append(10, m[i] == '0' ? '0' : '1');
            ++i;
        }
    }
    return s;
}

std::string Pixels(double px) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", px);
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

struct Run {
    bool bar;
    char kind;       // '0', '1' or '9'
    size_t from, to;  // positions in modules or tenths
};

std::vector<Run> Runs(const std::string& s) {
    std::vector<Run> runs;
    for (size_t i = 0; i < s.size();) {
        size_t j = i + 1;
        const bool bar = s[i] == '1';
        while (j < s.size() && s[j] == s[i]) ++j;
        runs.push_back({bar, s[i], i, j});
        i = j;
    }
    return runs;
}

int32_t Ratio(const BarParams& p) { return p.ratio == 0 ? 25 : std::clamp<int32_t>(p.ratio, 20, 30); }

}  // namespace

double NarrowModules(const BarParams& p, const std::string& elements) {
    if (PostalBarShare(p.code, false) > 0 || !TwoWidth(p.code) || Ratio(p) <= 20 ||
        elements.find_first_not_of("019") != std::string::npos)
        return static_cast<double>(elements.size());
    return static_cast<double>(Tenths(elements, Ratio(p), p.code).size()) / 10.0;
}

std::string ReadabilityWarning(const BarParams& p, int32_t fontPoints, const std::string& elements,
                               const PixelLayout& layout) {
    const std::string cannot = "the symbol cannot be read: ";
    const bool vertical = p.orien == 1 || p.orien == 2;
    const int64_t w = std::abs(int64_t{p.width}), h = std::abs(int64_t{p.height});
    const int64_t along = vertical ? h : w, across = vertical ? w : h;
    const int64_t border = p.brdr > 0 ? int64_t{p.brdr} * kBorderUnits : 0;
    if (elements.empty() || along <= 0 || across <= 0) return {};

    if (p.shtext != 0 && !DrawsNoText(p.code) && across - 2 * border <= kTextUnitsPerPoint * std::abs(fontPoints))
        return cannot + "the text leaves no room for the bars (a smaller --font-size or a taller rectangle)";
    if (layout.kind == PixelLayout::kVector) return {};

    // The pixels along the bars, and the engine units they show (the drawing space puts 5000 on
    // its longer side; a border is inside the drawing, except around whole pixels).
    const int32_t dpi = vertical ? layout.dpiY : layout.dpiX;
    int64_t viewport = 0, units = along >= across ? kWindow : kWindow * along / across, inset = 0;
    switch (layout.kind) {
        case PixelLayout::kStretched: {
            const int64_t px = int64_t{dpi} * along / 2540;
            viewport = (vertical ? px : (px + 15) / 16 * 16) + 1;
            inset = border * units / along;
            break;
        }
        case PixelLayout::kSized:
            viewport = (vertical ? layout.imageHeight : layout.imageWidth) + 1;
            inset = border * units / along;
            break;
        default: {
            const int64_t frame = (border * dpi * 2 + 2540) / 5080;  // whole pixels of border
            viewport = (vertical ? layout.imageHeight : layout.imageWidth) - 2 * frame;
            break;
        }
    }
    const int64_t barUnits = units - 2 * inset;
    if (viewport <= 0 || barUnits <= 0) return {};
    const auto pixel = [&](double x) {
        return RoundDiv((inset + static_cast<int64_t>(std::trunc(x))) * viewport, units);
    };
    const double unitPixels = static_cast<double>(viewport) / static_cast<double>(units);

    const double share = PostalBarShare(p.code, vertical);
    if (share > 0) {
        const int64_t pitch = barUnits / static_cast<int64_t>(elements.size());
        const double bar = std::trunc(static_cast<double>(pitch) * share) * unitPixels;
        if (bar < kThinnest)
            return cannot + "its bars are " + Pixels(bar) + " pixels wide, and readers need " + Pixels(kThinnest) +
                   " or more (a higher --dpi or a larger rectangle)";
        return {};
    }
    if (elements.find_first_not_of("019") != std::string::npos) return {};

    const int32_t ratio = Ratio(p);
    const bool ratioMode = TwoWidth(p.code) && ratio > 20;
    const std::string s = ratioMode ? Tenths(elements, ratio, p.code) : elements;
    const int narrow = ratioMode ? 10 : 1;
    const double u = static_cast<double>(barUnits) / static_cast<double>(s.size());
    const double module = u * narrow * unitPixels;
    // Matrix 2/5 writes its wide elements as three modules, the others as two.
    const size_t wideModules = p.code == 39 ? 3 : 2;
    const size_t wide = ratioMode ? static_cast<size_t>(ratio) + (wideModules - 2) * 10 : wideModules;
    const std::string hint = layout.kind == PixelLayout::kWholePixels
                                 ? "a higher --dpi or a larger rectangle"
                                 : "a higher --dpi, a larger rectangle, or whole pixels without --exact-size";
    if (module < kThinnest)
        return cannot + "its modules are " + Pixels(module) + " pixels wide, and readers need " + Pixels(kThinnest) +
               " or more (" + hint + ")";

    // Each element as the bar renderer places it: bars narrowed by the reduction, edges in
    // whole engine units, then in pixels.
    const double cut = p.reduc <= 0 ? std::abs(p.reduc) * u / 200.0 * (ratioMode ? 10 : 1) : 0;
    std::map<std::pair<bool, size_t>, std::pair<int64_t, int64_t>> widths;  // (bar, nominal) -> min, max
    double wideSum = 0, narrowSum = 0;
    int wides = 0, narrows = 0;
    const std::vector<Run> runs = Runs(s);
    int64_t lastEdge = -1;
    for (size_t i = 0; i < runs.size(); ++i) {
        const Run& r = runs[i];
        if (!r.bar) continue;
        const double reduction = p.reduc > 0 ? static_cast<double>(r.to - r.from) * u * p.reduc / 200.0 : cut;
        const int64_t left = pixel(static_cast<double>(r.from) * u + reduction);
        const int64_t right = pixel(static_cast<double>(r.to) * u - reduction);
        std::vector<std::pair<const Run*, int64_t>> measured{{&r, right - left}};
        if (lastEdge >= 0 && runs[i - 1].kind == '0') measured.push_back({&runs[i - 1], left - lastEdge});
        lastEdge = right;
        for (const auto& [run, px] : measured) {
            const size_t nominal = run->to - run->from;
            auto [it, fresh] = widths.try_emplace({run->bar, nominal}, px, px);
            it->second = {std::min(it->second.first, px), std::max(it->second.second, px)};
            if (nominal == static_cast<size_t>(narrow)) {
                narrowSum += static_cast<double>(px);
                ++narrows;
            } else if (TwoWidth(p.code) && nominal == wide) {
                wideSum += static_cast<double>(px);
                ++wides;
            }
        }
    }
    // More than a pixel apart, and by more than 40 % of their width: a wide module drawn a
    // pixel or two either way still reads.
    const double perTenth = u * unitPixels;
    for (const auto& [key, range] : widths)
        if (range.second - range.first > 1 &&
            static_cast<double>(range.second - range.first) > kUneven * perTenth * static_cast<double>(key.second)) {
            const size_t nominal = key.second;
            const std::string what = ratioMode ? (nominal == 10 ? "narrow" : "wide") : std::to_string(nominal) + "-module";
            return cannot + "its " + what + (key.first ? " bars" : " spaces") + " are drawn " +
                   std::to_string(range.first) + " to " + std::to_string(range.second) +
                   " pixels wide, uneven by more than a pixel and 40 % of their width (" + hint + ")";
        }
    if (wides > 0 && narrows > 0) {
        // To a tenth, as the ratio is given: pixel rounding moves it by a few hundredths.
        const double drawn = std::round((wideSum / wides) / (narrowSum / narrows) * 10) / 10;
        if (drawn < kLowestRatio || drawn > kHighestRatio)
            return cannot + "its wide elements are " + Pixels(drawn) + " times its narrow ones, and readers need 2.0 to 3.0 (--ratio, " + hint + ")";
    }
    return {};
}

}  // namespace kvxcli
