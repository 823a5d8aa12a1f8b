// The postal bar drawers: bars at a fixed pitch whose heights, not widths, carry the data.
// Each draws its element string into the bar area (engine units) of the drawing, fills every
// bar in the bar colour (nothing in the no-bars drawing mode), records the rectangles while
// the drawing records PostScript, and moves the far edge of the area (right when horizontal,
// bottom when vertical) to the near edge plus the bars' pitches. 1 when nothing was drawn (an
// error pending, no bars: error 1, a pitch below the minimum: error 6), 0 otherwise.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/draw_context.h"
#include "korvexa.h"

namespace kvx {

// PostNet and Planet: '1' a tall bar, '0' a short one standing on the baseline.
int DrawHeightModulated(DrawContext& ctx, HDC dc, BarParams* params, RECT& area, std::string_view heights);

// Korean postal code: '1' a full-height bar, '0' an empty position of the same pitch. The string
// is the reversed concatenation of the digit patterns, so the horizontal drawing reads it from
// its end.
int DrawKorean(DrawContext& ctx, HDC dc, BarParams* params, RECT& area, std::string_view positions);

// Proportions of the four-state bars: tracker band and bar width as shares of the height and
// the pitch.
enum class FourStateProportions {
    kStandard,   // RM4SCC, 4-State, Australia Post, One Code, InfoMail A
    kJapanPost,  // a wider tracker and wider bars
};

// Four-state codes: '0' tracker, '1' descender, '2' ascender, '3' full bar.
int DrawFourState(DrawContext& ctx, HDC dc, BarParams* params, RECT& area, std::string_view bars,
                  FourStateProportions proportions);

}  // namespace kvx
