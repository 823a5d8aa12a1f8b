#include "symbologies/postal/postal_drawers.h"

#include <algorithm>
#include <cmath>

#include "engine/device_units.h"
#include "engine/gdi_handles.h"
#include "params/globals.h"
#include "params/limits.h"

namespace kvx {

namespace {

// Smallest pitch in engine units that still separates two bars.
constexpr int64_t kMinPitch = 5;
constexpr int64_t kMinFourStatePitchAcross = 3;  // horizontal four-state symbols

// A share of a length as a fraction, truncated towards zero as the bar geometry asks: exact,
// where a single-precision 0.44 x 25 comes out a hair below 11.
struct Share {
    int64_t num, den;
};
constexpr Share kShortBar{2, 5};             // short PostNet bars: 40 % of the height
constexpr Share kPostnetBarWidth{2, 5};      // of the pitch
constexpr Share kKoreanBarWidth{3, 10};      // of the pitch of a horizontal symbol
constexpr Share kKoreanVerticalWidth{2, 5};  // and of a vertical one

int32_t Of(int64_t length, Share s) { return static_cast<int32_t>(length * s.num / s.den); }

// The bar width: the share of the pitch less the bar width reduction (a percentage).
int32_t BarWidth(int64_t pitch, Share s, int32_t reduction) {
    return static_cast<int32_t>(pitch * (100 - reduction) * s.num / (100 * s.den));
}

// Whole-pixel drawing: every bar position the same whole number of pixels, and the engine units
// of a position in pixels along the symbol, rounded (exact while an engine unit is under a pixel).
struct PixelPitch {
    int64_t pitch = 0;   // pixels per position; 0: not drawn in whole pixels
    int64_t pixels = 0;  // pixels along the area
    int64_t extent = 0;  // engine units along the area
    int64_t At(int64_t pixel) const { return (2 * pixel * extent + pixels) / (2 * pixels); }
};

// One bar position of a drawing: where it starts along the symbol and how it is read.
struct Slot {
    size_t index;         // position from the top or the left
    size_t count;         // positions of the symbol
    int64_t start;        // engine units along the symbol
    int64_t pitch;
    int32_t orientation;  // 0, 1, 2, or -1 (drawn as 0, the mapping turns it)
    int32_t reduction;    // bar width reduction, a percentage
    bool vertical;
    PixelPitch whole;     // start and width from whole pixels when whole.pitch is not 0

    // The string index this position shows when the string is read from its end.
    size_t FromEnd() const { return count - 1 - index; }
    int32_t Width(Share s) const {
        if (whole.pitch == 0) return BarWidth(pitch, s, reduction);
        // The nearest whole number of pixels to the bar's share of the pitch, at least one.
        const int64_t pixels =
            std::max<int64_t>(1, (2 * whole.pitch * (100 - reduction) * s.num + 100 * s.den) / (200 * s.den));
        const int64_t from = static_cast<int64_t>(index) * whole.pitch;
        return static_cast<int32_t>(whole.At(from + pixels) - whole.At(from));
    }
};

// The frame of every postal drawer: checks, pitch, pen and brush, the fills. barAt(slot, &rect)
// gives the bar of a position, false for an empty one.
template <typename BarAt>
int DrawPitched(DrawContext& ctx, HDC dc, BarParams* params, RECT& area, size_t count, int64_t minPitchAcross,
                BarAt barAt) {
    if (params->errcode > 0) return 1;
    if (count == 0) {
        // Data that leaves no bars cannot be drawn at any pitch.
        params->errcode = KVX_ERR_LENGTH;
        return 1;
    }
    const int32_t orientation = ctx.engine.orientation;
    const bool vertical = orientation == 1 || orientation == 2;
    const int64_t n = static_cast<int64_t>(count);
    const int64_t extent = vertical ? static_cast<int64_t>(area.bottom) - area.top
                                    : static_cast<int64_t>(area.right) - area.left;
    const int64_t pitch = extent / n;
    if (pitch < (vertical ? kMinPitch : minPitchAcross)) {
        params->errcode = KVX_ERR_LINEWIDTH;
        return 1;
    }
    // In whole pixels the positions share the area exactly; otherwise it ends after whole pitches.
    PixelPitch whole;
    if (const double pixels = WholePixelsAlong(ctx, extent); pixels > 0) {
        constexpr double kMostPixels = 1 << 20;  // far beyond any image; keeps the products in range
        const double perPosition = std::floor(pixels / static_cast<double>(n) + 0.5);
        whole.pitch = static_cast<int64_t>(std::clamp(perPosition, 1.0, kMostPixels));
        whole.pixels = whole.pitch * n;
        whole.extent = extent;
        ctx.engine.wholePixels = static_cast<int32_t>(std::min<int64_t>(whole.pixels, INT32_MAX));
    } else if (vertical) {
        area.bottom = static_cast<LONG>(area.top + n * pitch);
    } else {
        area.right = static_cast<LONG>(area.left + n * pitch);
    }
    ctx.engine.barArea = area;

    GdiObject pen(win::CreatePen(PS_INSIDEFRAME, 0, params->fcolour));
    GdiObject brush(win::CreateSolidBrush(params->fcolour));
    Selection selection(dc, pen.get());
    selection.select(dc, brush.get());
    const bool fill = ctx.library.drawingMode != kModeNoBars;
    const int64_t near = vertical ? area.top : area.left;
    bool first = true;
    for (size_t i = 0; i < count; ++i) {
        const auto index = static_cast<int64_t>(i);
        const int64_t at = whole.pitch != 0 ? whole.At(index * whole.pitch) : index * pitch;
        const Slot slot{i, count, near + at, pitch, orientation, ctx.engine.reduction, vertical, whole};
        RECT bar;
        if (!barAt(slot, bar)) continue;
        if (first) {
            // The bars share one width: the first shows whether the device can hold them.
            first = false;
            const int64_t thickness = vertical ? int64_t{bar.bottom} - bar.top : int64_t{bar.right} - bar.left;
            if (!FitsWholeDeviceUnits(ctx, dc, params, static_cast<double>(thickness))) return 1;
            if (whole.pitch != 0)
                ctx.engine.narrowestPixels =
                    static_cast<int32_t>((2 * thickness * whole.pixels + extent) / (2 * extent));
        }
        if (!fill) continue;
        bar = UnitsRect(bar);  // a bar reduced beyond its width lies outside the window either way
        win::FillRect(dc, &bar, static_cast<HBRUSH>(brush.get()));
        if (ctx.engine.psRecording) ctx.postscript.RectFill(bar);
    }
    return 0;
}

// A bar from the slot's start along the symbol, `thickness` units thick, spanning from..to
// across it.
RECT Across(const Slot& slot, int32_t thickness, int32_t from, int32_t to) {
    const auto s = static_cast<LONG>(slot.start);
    return slot.vertical ? RECT{from, s, to, s + thickness} : RECT{s, from, s + thickness, to};
}

}  // namespace

int DrawHeightModulated(DrawContext& ctx, HDC dc, BarParams* params, RECT& area, std::string_view heights) {
    return DrawPitched(ctx, dc, params, area, heights.size(), kMinPitch, [&](const Slot& slot, RECT& bar) {
        const int32_t width = slot.Width(kPostnetBarWidth);
        if (!slot.vertical) {
            const bool tall = heights[slot.index] != '0';
            const int32_t top = tall ? area.top : area.bottom - Of(static_cast<int64_t>(area.bottom) - area.top, kShortBar);
            bar = Across(slot, width, top, area.bottom);
            return true;
        }
        // The baseline is the left edge in orientation 1 (first bar at the top) and the right
        // edge in orientation 2 (first bar at the bottom).
        const bool tall = heights[slot.orientation == 1 ? slot.index : slot.FromEnd()] != '0';
        const int32_t shortLength = Of(static_cast<int64_t>(area.right) - area.left, kShortBar);
        int32_t from = area.left, to = area.right;
        if (!tall && slot.orientation == 1) to = area.left + shortLength;
        if (!tall && slot.orientation == 2) from = area.right - shortLength;
        bar = Across(slot, width, from, to);
        return true;
    });
}

int DrawKorean(DrawContext& ctx, HDC dc, BarParams* params, RECT& area, std::string_view positions) {
    return DrawPitched(ctx, dc, params, area, positions.size(), kMinPitch, [&](const Slot& slot, RECT& bar) {
        // Horizontal and orientation 1 read the string from its end, orientation 2 from its start.
        if (positions[slot.orientation == 2 ? slot.index : slot.FromEnd()] != '1') return false;
        bar = slot.vertical ? Across(slot, slot.Width(kKoreanVerticalWidth), area.left, area.right)
                            : Across(slot, slot.Width(kKoreanBarWidth), area.top, area.bottom);
        return true;
    });
}

int DrawFourState(DrawContext& ctx, HDC dc, BarParams* params, RECT& area, std::string_view bars,
                  FourStateProportions proportions) {
    // Tracker band (each side of the tracker, a share of the height) and bar width (of the pitch).
    const Share band = proportions == FourStateProportions::kJapanPost ? Share{33, 100} : Share{9, 25};
    const Share width = proportions == FourStateProportions::kJapanPost ? Share{1, 2} : Share{11, 25};
    return DrawPitched(ctx, dc, params, area, bars.size(), kMinFourStatePitchAcross, [&](const Slot& slot, RECT& bar) {
        const int32_t thickness = slot.Width(width);
        // The symbol's bottom edge is at the left in orientation 1 and at the right in 2, whose
        // string is read from its end (first bar at the bottom).
        const char state = bars[slot.orientation == 2 ? slot.FromEnd() : slot.index];
        const bool ascender = state == '2' || state == '3';
        const bool descender = state == '1' || state == '3';
        if (!slot.vertical) {
            const int32_t k = Of(static_cast<int64_t>(area.bottom) - area.top, band);
            bar = Across(slot, thickness, ascender ? area.top : area.top + k, descender ? area.bottom : area.bottom - k);
            return true;
        }
        const int32_t k = Of(static_cast<int64_t>(area.right) - area.left, band);
        // The ascender reaches the right edge in orientation 1 and the left edge in 2.
        const bool toLeft = slot.orientation == 1 ? descender : ascender;
        const bool toRight = slot.orientation == 1 ? ascender : descender;
        bar = Across(slot, thickness, toLeft ? area.left : area.left + k, toRight ? area.right : area.right - k);
        return true;
    });
}

}  // namespace kvx
