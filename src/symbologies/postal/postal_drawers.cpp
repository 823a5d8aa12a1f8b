#include "symbologies/postal/postal_drawers.h"

#include "engine/gdi_handles.h"
#include "params/globals.h"

namespace kvx {

namespace {

// Smallest pitch in engine units that still separates two bars.
constexpr int64_t kMinPitch = 5;
constexpr int64_t kMinFourStatePitchAcross = 3;  // horizontal four-state symbols

// A share of a length as a fraction, truncated towards zero like the bar geometry requires
// (exact, where a floating-point 0.44 x 25 may come out a hair below 11).
struct Share {
    int64_t num, den;
};
constexpr Share kShortBar{2, 5};      // short PostNet bars: 40 % of the height
constexpr Share kHeightBar{2, 5};     // PostNet bar width: 40 % of the pitch
constexpr Share kKoreanAcross{3, 10}; // Korean bars across a horizontal symbol
constexpr Share kKoreanAlong{2, 5};   // and along a vertical one

int32_t Of(int64_t length, Share s) { return static_cast<int32_t>(length * s.num / s.den); }

// The bar width: the share of the pitch less the bar width reduction (a percentage).
int32_t BarWidth(int64_t pitch, Share s, int32_t reduction) {
    return static_cast<int32_t>(pitch * (100 - reduction) * s.num / (100 * s.den));
}

bool Vertical(const DrawContext& ctx) { return ctx.engine.orientation == 1 || ctx.engine.orientation == 2; }

// The frame of every postal drawer: checks, pitch, pen and brush, the fills. barAt(i, pitch,
// &rect) gives bar position i (from the top or the left), false for an empty position.
template <typename BarAt>
int DrawPitched(DrawContext& ctx, HDC dc, BarParams* params, RECT& area, size_t count, int64_t minPitchAcross,
                BarAt barAt) {
    if (params->errcode > 0) return 1;
    if (count == 0) {
        // Data that leaves no bars cannot be drawn at any pitch.
        params->errcode = KVX_ERR_LENGTH;
        return 1;
    }
    const bool vertical = Vertical(ctx);
    const int64_t n = static_cast<int64_t>(count);
    const int64_t extent = vertical ? static_cast<int64_t>(area.bottom) - area.top
                                    : static_cast<int64_t>(area.right) - area.left;
    const int64_t pitch = extent / n;
    if (pitch < (vertical ? kMinPitch : minPitchAcross)) {
        params->errcode = KVX_ERR_LINEWIDTH;
        return 1;
    }
    if (vertical)
        area.bottom = static_cast<LONG>(area.top + n * pitch);
    else
        area.right = static_cast<LONG>(area.left + n * pitch);
    ctx.engine.barArea = area;

    GdiObject pen(win::CreatePen(PS_INSIDEFRAME, 0, params->fcolour));
    GdiObject brush(win::CreateSolidBrush(params->fcolour));
    Selection selection(dc, pen.get());
    selection.select(dc, brush.get());
    const bool fill = ctx.library.drawingMode != kModeNoBars;
    for (size_t i = 0; i < count; ++i) {
        RECT bar;
        if (!barAt(static_cast<int64_t>(i), pitch, bar) || !fill) continue;
        win::FillRect(dc, &bar, static_cast<HBRUSH>(brush.get()));
        if (ctx.engine.psRecording) ctx.postscript.RectFill(bar);
    }
    return 0;
}

// A bar from `start` along the symbol for `thickness` units, spanning from..to across it.
RECT Across(bool vertical, int64_t start, int32_t thickness, int32_t from, int32_t to) {
    const auto s = static_cast<LONG>(start);
    return vertical ? RECT{from, s, to, s + thickness} : RECT{s, from, s + thickness, to};
}

}  // namespace

int DrawHeightModulated(DrawContext& ctx, HDC dc, BarParams* params, RECT& area, std::string_view heights) {
    const int32_t orientation = ctx.engine.orientation;
    const bool vertical = Vertical(ctx);
    const int32_t reduction = ctx.engine.reduction;
    const size_t n = heights.size();
    return DrawPitched(ctx, dc, params, area, n, kMinPitch, [&](int64_t i, int64_t pitch, RECT& bar) {
        const int32_t width = BarWidth(pitch, kHeightBar, reduction);
        const int64_t start = (vertical ? area.top : area.left) + i * pitch;
        if (!vertical) {
            const bool tall = heights[static_cast<size_t>(i)] != '0';
            const int32_t top = tall ? area.top : area.bottom - Of(static_cast<int64_t>(area.bottom) - area.top, kShortBar);
            bar = Across(false, start, width, top, area.bottom);
            return true;
        }
        // The baseline is the left edge in orientation 1 (first bar at the top) and the right
        // edge in orientation 2 (first bar at the bottom).
        const size_t k = orientation == 1 ? static_cast<size_t>(i) : n - 1 - static_cast<size_t>(i);
        const bool tall = heights[k] != '0';
        const int32_t shortLength = Of(static_cast<int64_t>(area.right) - area.left, kShortBar);
        int32_t from = area.left, to = area.right;
        if (!tall && orientation == 1) to = area.left + shortLength;
        if (!tall && orientation == 2) from = area.right - shortLength;
        bar = Across(true, start, width, from, to);
        return true;
    });
}

int DrawKorean(DrawContext& ctx, HDC dc, BarParams* params, RECT& area, std::string_view positions) {
    const int32_t orientation = ctx.engine.orientation;
    const bool vertical = Vertical(ctx);
    const int32_t reduction = ctx.engine.reduction;
    const size_t n = positions.size();
    return DrawPitched(ctx, dc, params, area, n, kMinPitch, [&](int64_t i, int64_t pitch, RECT& bar) {
        // Horizontal and orientation 1 read the string from its end, orientation 2 from its start.
        const size_t k = orientation == 2 ? static_cast<size_t>(i) : n - 1 - static_cast<size_t>(i);
        if (positions[k] != '1') return false;
        const int64_t start = (vertical ? area.top : area.left) + i * pitch;
        const int32_t width = BarWidth(pitch, vertical ? kKoreanAlong : kKoreanAcross, reduction);
        bar = vertical ? Across(true, start, width, area.left, area.right)
                       : Across(false, start, width, area.top, area.bottom);
        return true;
    });
}

int DrawFourState(DrawContext& ctx, HDC dc, BarParams* params, RECT& area, std::string_view bars,
                  FourStateProportions proportions) {
    // Tracker band (each side of the tracker, a share of the height) and bar width (of the pitch).
    const Share band = proportions == FourStateProportions::kJapanPost ? Share{33, 100} : Share{9, 25};
    const Share width = proportions == FourStateProportions::kJapanPost ? Share{1, 2} : Share{11, 25};
    const int32_t orientation = ctx.engine.orientation;
    const bool vertical = Vertical(ctx);
    const int32_t reduction = ctx.engine.reduction;
    const size_t n = bars.size();
    return DrawPitched(ctx, dc, params, area, n, kMinFourStatePitchAcross, [&](int64_t i, int64_t pitch, RECT& bar) {
        const int32_t thickness = BarWidth(pitch, width, reduction);
        const int64_t start = (vertical ? area.top : area.left) + i * pitch;
        // The symbol's bottom edge is at the left in orientation 1 and at the right in 2, whose
        // string is read from its end (first bar at the bottom).
        const size_t k = orientation == 2 ? n - 1 - static_cast<size_t>(i) : static_cast<size_t>(i);
        const char state = bars[k];
        const bool ascender = state == '2' || state == '3';
        const bool descender = state == '1' || state == '3';
        if (!vertical) {
            const int32_t kband = Of(static_cast<int64_t>(area.bottom) - area.top, band);
            bar = Across(false, start, thickness, ascender ? area.top : area.top + kband,
                         descender ? area.bottom : area.bottom - kband);
            return true;
        }
        const int32_t kband = Of(static_cast<int64_t>(area.right) - area.left, band);
        // Which edge the ascender reaches: the right in orientation 1, the left in 2.
        const bool upRight = orientation == 1;
        const bool toLeft = upRight ? descender : ascender;
        const bool toRight = upRight ? ascender : descender;
        bar = Across(true, start, thickness, toLeft ? area.left : area.left + kband,
                     toRight ? area.right : area.right - kband);
        return true;
    });
}

}  // namespace kvx
