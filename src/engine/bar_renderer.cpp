#include "engine/bar_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/gdi_handles.h"
#include "params/limits.h"
#include "params/symbology_codes.h"

namespace kvx {

namespace {

// Truncated towards zero, within the drawing units.
int32_t Trunc(double v) { return Units(static_cast<int64_t>(std::trunc(std::clamp(v, -1e9, 1e9)))); }

}  // namespace

namespace {

// The elements of the ratio mode's string, in order: each its colour and its length in tenths.
template <typename Element>
void RatioElements(std::string_view modules, int32_t ratio, int32_t workingCode, Element element) {
    // ITF-14 has a gap rule of its own.
    const int32_t gap = workingCode == kItf14 ? (ratio * 435 + 7500) / 122 : (ratio + 20) * 195 / 56;
    for (size_t i = 0; i < modules.size();) {
        const char c = modules[i];
        const bool pair = i + 1 < modules.size() && modules[i + 1] == c;
        if ((c == '0' || c == '1') && pair) {
            element(c, ratio);
            i += 2;
        } else if (c == '0') {
            element('0', 10);
            ++i;
        } else if (c == '9') {
            element('0', gap);
            ++i;
        } else {
            element('1', 10);
            ++i;
        }
    }
}

size_t RatioLength(std::string_view modules, int32_t ratio, int32_t workingCode) {
    size_t n = 0;
    RatioElements(modules, ratio, workingCode, [&n](char, int32_t tenths) { n += static_cast<size_t>(tenths); });
    return n;
}

}  // namespace

std::string ConvertRatio(std::string_view modules, int32_t ratio, int32_t workingCode) {
    // Sized first, then written run by run: a module string of 80 characters becomes thousands.
    std::string s(RatioLength(modules, ratio, workingCode), '\0');
    char* out = s.data();
    RatioElements(modules, ratio, workingCode, [&out](char c, int32_t tenths) {
        std::memset(out, c, static_cast<size_t>(tenths));
        out += tenths;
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

    std::string converted;
    std::string_view s(modules, length);
    size_t n = length;
    if (e.ratioMode) {
        // Without a picture only the count of tenths is wanted.
        if (ctx.elementsOnly) {
            n = RatioLength(s, e.ratio, e.workingCode);
        } else {
            converted = ConvertRatio(s, e.ratio, e.workingCode);
            s = converted;
            n = s.size();
        }
        e.tenthsCount = static_cast<int32_t>(n);
    }
    const bool vertical = e.orientation == 1 || e.orientation == 2;
    if (n == 0) return 0;  // no modules, nothing to draw
    const double extent = vertical ? static_cast<double>(int64_t{rect.bottom} - rect.top)
                                   : static_cast<double>(int64_t{rect.right} - rect.left);
    const double u = extent / static_cast<double>(n);
    if (u < (e.ratioMode ? 0.3 : 1.0)) {
        params->errcode = KVX_ERR_LINEWIDTH;
        return 1;
    }
    if (ctx.elementsOnly) return 0;

    // Made once the bars are known to fit: a failed drawing has nothing to delete.
    GdiObject pen(win::CreatePen(PS_INSIDEFRAME, 0, params->fcolour));
    GdiObject brush(win::CreateSolidBrush(params->fcolour));
    Selection penSelection(dc, pen.get());
    Selection brushSelection(dc, brush.get());

    double r = e.reduction * u / 200.0;
    if (!e.reductionOn && e.ratioMode) r *= 10.0;

    const bool fill = ctx.library.drawingMode != kModeNoBars;
    const int32_t x = rect.left;
    const int32_t y = rect.top;
    const int32_t bottomEdge = y + Trunc(static_cast<double>(n) * u);
    for (size_t p = 0; p < n;) {
        if (s[p] == '0') {
            ++p;
            continue;
        }
        size_t q = p + 1;
        while (q < n && s[q] == '1') ++q;
        if (e.reductionOn) r = static_cast<double>(q - p) * u * e.reduction / 200.0;
        int32_t shortening = 0;
        int32_t topOffset = 0;
        if (e.barLengthRule) e.barLengthRule(e.workingCode, reserve, static_cast<int32_t>(p), &shortening, &topOffset);
        const double from = static_cast<double>(p) * u + r;
        const double to = static_cast<double>(q) * u - r;
        RECT bar;
        if (e.orientation == 1) {
            bar = {rect.left + reserve + shortening, y + Trunc(from), rect.right - topOffset, y + Trunc(to)};
        } else if (e.orientation == 2) {
            bar = {rect.left + topOffset, bottomEdge - Trunc(to), rect.right - reserve + 1 - shortening,
                   bottomEdge - Trunc(from)};
        } else {
            bar = {x + Trunc(from), y + topOffset, x + Trunc(to), rect.bottom - reserve - shortening};
        }
        bar = UnitsRect(bar);
        if (fill) {
            win::FillRect(dc, &bar, static_cast<HBRUSH>(brush.get()));
            if (e.psRecording) ctx.postscript.RectFill(bar);
        }
        p = q;
    }
    return 0;
}

}  // namespace kvx
