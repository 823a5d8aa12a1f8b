#include "symbologies/linear/ean_layout.h"

#include <cstdlib>

namespace kvx {
namespace {

enum class Anchor { kRight, kCentre, kLeft };

// A text item in half-modules along the symbol: ending at a (kRight), centred in [a, b]
// (kCentre) or starting at a (kLeft).
struct Spec {
    std::string text;
    Anchor anchor;
    int a;
    int b;
};

struct BarRanges {
    int from1, to1, from2, to2;  // digit bar starts
    int addOnFrom;
};

BarRanges RangesOf(EanLayout layout) {
    switch (layout) {
        case EanLayout::kEan13:
            return {14, 55, 59, 100, 111};
        case EanLayout::kUpcA:
            return {20, 55, 59, 94, 106};
        case EanLayout::kEan8:
            return {14, 41, 45, 73, 81};
        case EanLayout::kUpcE:
            return {13, 54, 13, 54, 66};
        default:
            return {-1, -1, -1, -1, -1};
    }
}

// Position k half-modules along a length, from its start.
int Along(int start, int length, int k, int halfModules) {
    return start + static_cast<int>(static_cast<int64_t>(k) * length / halfModules);
}

std::string Part(std::string_view text, size_t from, size_t count) {
    return from < text.size() ? std::string(text.substr(from, count)) : std::string();
}

// The main-text items of a layout, positions in half-modules (H = 2M).
std::vector<Spec> MainSpecs(const EanTextFrame& f, std::string_view text) {
    const int m = f.modules;
    const int h = 2 * m;
    const bool vertical = f.orientation == 1 || f.orientation == 2;
    const bool alone = f.mode == EanTextMode::kAlone;
    std::vector<Spec> s;
    switch (f.layout) {
        case EanLayout::kEan13:
            s.push_back({Part(text, 0, 1), Anchor::kRight, 17, 0});
            s.push_back({Part(text, 1, 6), Anchor::kCentre, 27, m - 4});
            s.push_back({Part(text, 7, 6), Anchor::kCentre, m + 4, h - 27});
            if (alone && f.margins) s.push_back({">", Anchor::kLeft, h - 19, 0});
            break;
        case EanLayout::kEan8:
            if (f.margins) s.push_back({"<", Anchor::kRight, 18, 0});
            s.push_back({Part(text, 0, 4), Anchor::kCentre, 27, m - 4});
            s.push_back({Part(text, 4, 4), Anchor::kCentre, m + 4, h - 27});
            if (alone && f.margins) s.push_back({">", Anchor::kLeft, h - 18, 0});
            break;
        case EanLayout::kUpcA:
            s.push_back({Part(text, 0, 1), Anchor::kRight, 17, 0});
            s.push_back({Part(text, 1, 5), Anchor::kCentre, 41, m - 4});
            s.push_back({Part(text, 6, 5), Anchor::kCentre, m + 4, h - 41});
            s.push_back({Part(text, 11, 1), Anchor::kLeft, h - 19, 0});
            break;
        case EanLayout::kUpcE:
            // Vertically the number system and the check digit are always shown.
            if (f.margins || vertical) s.push_back({std::string(1, f.numberSystem), Anchor::kRight, 18, 0});
            s.push_back({Part(text, 0, 6), Anchor::kCentre, 27, h - 31});
            if (f.margins || vertical) s.push_back({Part(text, 6, 1), Anchor::kLeft, h - 18, 0});
            break;
        case EanLayout::kNone:
            break;
    }
    return s;
}

// Horizontal: positions from the zone's left edge, every item raised by the lift.
EanTextItem PlaceHorizontal(const Spec& s, const EanTextFrame& f, const RECT& z) {
    const int w = z.right - z.left;
    const int hm = 2 * f.modules;
    const int xa = Along(z.left, w, s.a, hm);
    const int y = z.top - f.lift;
    switch (s.anchor) {
        case Anchor::kRight:
            return {s.text, xa, y, TA_RIGHT | TA_TOP, {z.left, z.top, xa, z.bottom}};
        case Anchor::kLeft:
            return {s.text, xa, y, TA_LEFT | TA_TOP, {xa, z.top, z.right, z.bottom}};
        case Anchor::kCentre:
        default: {
            const int xb = Along(z.left, w, s.b, hm);
            return {s.text, (xa + xb) / 2, y, TA_CENTER | TA_TOP, {xa, z.top, xb, z.bottom}};
        }
    }
}

// Vertical: orientation 2 reads upwards with the first module at the bottom; orientation 1
// reads downwards with the first module at the top, its glyphs hanging from the zone's right edge.
EanTextItem PlaceVertical(const Spec& s, const EanTextFrame& f, const RECT& z) {
    const bool down = f.orientation == 1;
    const int len = z.bottom - z.top;
    const int hm = 2 * f.modules;
    auto along = [&](int k) { return down ? Along(z.top, len, k, hm) : z.bottom - Along(0, len, k, hm); };
    const int x = down ? z.right : z.left;
    const int ya = along(s.a);
    // The span from the symbol's start to a (kRight) or from a to its end (kLeft).
    const int start = down ? z.top : z.bottom;
    const int end = down ? z.bottom : z.top;
    auto span = [&](int p, int q) {
        return RECT{z.left, p < q ? p : q, z.right, p < q ? q : p};
    };
    switch (s.anchor) {
        case Anchor::kRight:
            return {s.text, x, ya, TA_RIGHT | TA_TOP, span(start, ya)};
        case Anchor::kLeft:
            return {s.text, x, ya, TA_LEFT | TA_TOP, span(ya, end)};
        case Anchor::kCentre:
        default: {
            const int yb = along(s.b);
            return {s.text, x, (ya + yb) / 2, TA_CENTER | TA_TOP, span(ya, yb)};
        }
    }
}

// The add-on digits above the add-on bars, ending where the add-on bars end.
std::vector<EanTextItem> LayoutAddOn(const EanTextFrame& f, std::string_view text) {
    const RECT& r = f.symbol;
    const int h = f.textHeight;
    const int hm = 2 * f.modules;
    const int clipFrom = 2, textEnd = hm - 20, marker = hm - 18;
    const bool withMarker = f.margins && (f.layout == EanLayout::kEan13 || f.layout == EanLayout::kEan8);
    std::vector<EanTextItem> items;
    if (f.orientation == 1 || f.orientation == 2) {
        const bool down = f.orientation == 1;
        const int len = r.bottom - r.top;
        auto along = [&](int k) { return down ? Along(r.top, len, k, hm) : r.bottom - Along(0, len, k, hm); };
        const int x = down ? r.right : r.left;
        const int across0 = down ? r.right - h : r.left;
        const int across1 = down ? r.right : r.left + h;
        auto span = [&](int p, int q) { return RECT{across0, p < q ? p : q, across1, p < q ? q : p}; };
        items.push_back({std::string(text), x, along(textEnd), TA_RIGHT | TA_TOP, span(along(clipFrom), along(marker))});
        if (withMarker)
            items.push_back({">", x, along(marker), TA_LEFT | TA_TOP, span(along(marker), down ? r.bottom : r.top)});
        return items;
    }
    const int w = r.right - r.left;
    const int y = r.top - 1 - f.lift;
    const int top = r.top - 1, bottom = r.top + h;
    const int xMarker = Along(r.left, w, marker, hm);
    items.push_back({std::string(text), Along(r.left, w, textEnd, hm), y, TA_RIGHT | TA_TOP,
                     {Along(r.left, w, clipFrom, hm), top, xMarker, bottom}});
    if (withMarker) items.push_back({">", xMarker, y, TA_LEFT | TA_TOP, {xMarker, top, r.right, bottom}});
    return items;
}

}  // namespace

EanBarLength EanBarLengthAt(int32_t code, int v, int start) {
    const BarRanges b = RangesOf(EanLayoutOf(code));
    if (b.addOnFrom < 0) return {0, 0};
    if ((start >= b.from1 && start <= b.to1) || (start >= b.from2 && start <= b.to2)) return {v, 0};
    if (start >= b.addOnFrom) return {0, 2 * v};
    return {0, 0};
}

RECT EanTextZone(const RECT& s, int h, int orientation) {
    switch (orientation) {
        case 1:
            return {s.left, s.top, s.left + h, s.bottom};
        case 2:
            return {s.right - h, s.top, s.right, s.bottom};
        default:
            return {s.left, s.bottom - h, s.right, s.bottom};
    }
}

std::vector<EanTextItem> LayoutEanText(const EanTextFrame& f, std::string_view text) {
    if (f.modules <= 0 || f.layout == EanLayout::kNone) return {};
    if (f.mode == EanTextMode::kAddOn) return LayoutAddOn(f, text);
    const RECT zone = EanTextZone(f.symbol, f.textHeight, f.orientation);
    const bool vertical = f.orientation == 1 || f.orientation == 2;
    std::vector<EanTextItem> items;
    for (const Spec& s : MainSpecs(f, text)) {
        if (s.text.empty()) continue;
        items.push_back(vertical ? PlaceVertical(s, f, zone) : PlaceHorizontal(s, f, zone));
    }
    return items;
}

RECT MakeRoomForPublicationLine(const RECT& symbol, int fontHeight, int orientation) {
    const int room = 8 * std::abs(fontHeight) / 10;
    RECT r = symbol;
    if (orientation == 1)
        r.right -= room;  // the symbol's top side faces right
    else if (orientation == 2)
        r.left += room;
    else
        r.top += room;
    return r;
}

PublicationLinePlace PlacePublicationLine(const RECT& symbol, const RECT& outer, int orientation) {
    const int halfAcross = (symbol.right - symbol.left) / 2;
    const int halfDown = (symbol.bottom - symbol.top) / 2;
    switch (orientation) {
        case 1:
            return {outer.right, symbol.top + halfDown};  // glyph tops face the right edge
        case 2:
            return {outer.left, symbol.top + halfDown};
        default:
            return {symbol.left + halfAcross, outer.top};
    }
}

}  // namespace kvx
