#include "engine/bar_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/device_units.h"
#include "engine/gdi_handles.h"
#include "params/limits.h"
#include "params/symbology_codes.h"

namespace kvx {

namespace {

// Truncated towards zero, within the drawing units.
int32_t Trunc(double v) { return Units(static_cast<int64_t>(std::trunc(std::clamp(v, -1e9, 1e9)))); }

}  // namespace

namespace {

// Widths of the ratio mode's elements, in the units the drawing counts in: a narrow element, a
// wide one ("00" or "11") and the light gap '9'.
struct RatioWidths {
    int64_t narrow, wide, gap;
};

// In tenths of a narrow module. ITF-14 has a gap rule of its own.
RatioWidths TenthsWidths(int32_t ratio, int32_t workingCode) {
    return {10, ratio, workingCode == kItf14 ? (ratio * 435 + 7500) / 122 : (ratio + 20) * 195 / 56};
}

// The elements of the ratio mode's string, in order: each its colour and its width.
template <typename Element>
void RatioElements(std::string_view modules, const RatioWidths& w, Element element) {
    for (size_t i = 0; i < modules.size();) {
        const char c = modules[i];
        const bool pair = i + 1 < modules.size() && modules[i + 1] == c;
        if ((c == '0' || c == '1') && pair) {
            element(c, w.wide);
            i += 2;
        } else if (c == '0') {
            element('0', w.narrow);
            ++i;
        } else if (c == '9') {
            element('0', w.gap);
            ++i;
        } else {
            element('1', w.narrow);
            ++i;
        }
    }
}

int64_t RatioLength(std::string_view modules, const RatioWidths& w) {
    int64_t n = 0;
    RatioElements(modules, w, [&n](char, int64_t width) { n += width; });
    return n;
}

// Whole pixels for the ratio mode, where `pixels` is what the bars' rectangle gives the symbol
// at the resolution: the narrow element the nearest whole number of pixels to its share (at
// least one), the wide element and the gap the nearest whole numbers to theirs of that narrow
// element (halves up), so that the ratio is the nearest one whole pixels of that narrow width give.
RatioWidths WholePixelWidths(double pixels, int64_t tenths, const RatioWidths& t) {
    constexpr double kMostPixels = 1 << 20;  // far beyond any image; keeps the sums in range
    const auto narrow = static_cast<int64_t>(std::clamp(std::floor(pixels * 10 / tenths + 0.5), 1.0, kMostPixels));
    return {narrow, (narrow * t.wide + 5) / 10, std::max<int64_t>(1, (narrow * t.gap + 5) / 10)};
}

}  // namespace

std::string ConvertRatio(std::string_view modules, int32_t ratio, int32_t workingCode) {
    // Sized first, then written run by run: a module string of 80 characters becomes thousands.
    const RatioWidths tenths = TenthsWidths(ratio, workingCode);
    std::string s(static_cast<size_t>(RatioLength(modules, tenths)), '\0');
    char* out = s.data();
    RatioElements(modules, tenths, [&out](char c, int64_t width) {
        std::memset(out, c, static_cast<size_t>(width));
        out += width;
    });
    return s;
}

int RenderBars(DrawContext& ctx, HDC dc, BarParams* params, const RECT& rect, size_t length, const char* modules,
               int32_t reserve) {
    if (params->errcode > 0) return 1;
    EngineState& e = ctx.engine;
    // The bars leave the text reserve free; bearers and text work from this area.
    e.barArea = rect;
    if (e.orientation == 1)
        e.barArea.left = rect.left + reserve;
    else if (e.orientation == 2)
        e.barArea.right = rect.right - reserve + 1;
    else
        e.barArea.bottom = rect.bottom - reserve;

    const std::string_view s(modules, length);
    const RatioWidths tenths = TenthsWidths(e.ratio, e.workingCode);
    // The symbol's length in the units of its narrowest element: modules, or tenths of one.
    int64_t n = static_cast<int64_t>(length);
    if (e.ratioMode) {
        n = RatioLength(s, tenths);
        e.tenthsCount = static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX));
    }
    const bool vertical = e.orientation == 1 || e.orientation == 2;
    if (n == 0) return 0;  // no modules, nothing to draw
    const int64_t extentUnits = vertical ? int64_t{rect.bottom} - rect.top : int64_t{rect.right} - rect.left;
    const double extent = static_cast<double>(extentUnits);
    const double u = extent / static_cast<double>(n);
    if (u < (e.ratioMode ? 0.3 : 1.0)) {
        params->errcode = KVX_ERR_LINEWIDTH;
        return 1;
    }
    if (ctx.elementsOnly) return 0;
    // A module narrower than the device's whole units would merge with its neighbours.
    if (!FitsWholeDeviceUnits(ctx, dc, params, e.ratioMode ? u * tenths.narrow : u)) return 1;

    // The ratio mode draws in the units of its widths: tenths, or whole pixels when the drawing
    // is made for them.
    RatioWidths widths = tenths;
    int64_t units = n;
    if (e.ratioMode) {
        if (const double pixels = WholePixelsAlong(ctx, extentUnits); pixels > 0) {
            widths = WholePixelWidths(pixels, n, tenths);
            units = RatioLength(s, widths);
            e.wholePixels = static_cast<int32_t>(std::min<int64_t>(units, INT32_MAX));
            e.narrowestPixels = static_cast<int32_t>(widths.narrow);
        }
    }
    const double step = extent / static_cast<double>(units);

    // Made once the bars are known to fit: a failed drawing has nothing to delete.
    GdiObject pen(win::CreatePen(PS_INSIDEFRAME, 0, params->fcolour));
    GdiObject brush(win::CreateSolidBrush(params->fcolour));
    Selection penSelection(dc, pen.get());
    Selection brushSelection(dc, brush.get());

    // A negative reduction is a share of one narrow module; a positive one of each bar (below).
    double r = e.reduction * step * (e.ratioMode ? static_cast<double>(widths.narrow) : 1.0) / 200.0;

    const bool fill = ctx.library.drawingMode != kModeNoBars;
    const int32_t x = rect.left;
    const int32_t y = rect.top;
    const int32_t bottomEdge = y + Trunc(static_cast<double>(units) * step);
    // One bar from unit p to unit q (exclusive).
    auto bar = [&](int64_t p, int64_t q) {
        if (e.reductionOn) r = static_cast<double>(q - p) * step * e.reduction / 200.0;
        int32_t shortening = 0;
        int32_t topOffset = 0;
        if (e.barLengthRule) e.barLengthRule(e.workingCode, reserve, static_cast<int32_t>(p), &shortening, &topOffset);
        const double from = static_cast<double>(p) * step + r;
        const double to = static_cast<double>(q) * step - r;
        RECT box;
        if (e.orientation == 1) {
            box = {rect.left + reserve + shortening, y + Trunc(from), rect.right - topOffset, y + Trunc(to)};
        } else if (e.orientation == 2) {
            box = {rect.left + topOffset, bottomEdge - Trunc(to), rect.right - reserve + 1 - shortening,
                   bottomEdge - Trunc(from)};
        } else {
            box = {x + Trunc(from), y + topOffset, x + Trunc(to), rect.bottom - reserve - shortening};
        }
        box = UnitsRect(box);
        if (fill) {
            win::FillRect(dc, &box, static_cast<HBRUSH>(brush.get()));
            if (e.psRecording) ctx.postscript.RectFill(box);
        }
    };
    if (e.ratioMode) {
        // Dark elements next to each other are one bar.
        int64_t p = 0, barStart = -1;
        RatioElements(s, widths, [&](char c, int64_t width) {
            if (c == '1' && barStart < 0) barStart = p;
            if (c != '1' && barStart >= 0) {
                bar(barStart, p);
                barStart = -1;
            }
            p += width;
        });
        if (barStart >= 0) bar(barStart, p);
        return 0;
    }
    // Any character but '0' starts a bar, which runs over the '1's after it.
    for (size_t p = 0; p < length;) {
        if (s[p] == '0') {
            ++p;
            continue;
        }
        size_t q = p + 1;
        while (q < length && s[q] == '1') ++q;
        bar(static_cast<int64_t>(p), static_cast<int64_t>(q));
        p = q;
    }
    return 0;
}

}  // namespace kvx
