// ITF-14 (code 6) and ITF-6 (code 7): interleaved two-of-five with light gaps that scale with
// the ratio, a rectangle grown for the text, and the bearer box with its H marks.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/branch.h"
#include "korvexa.h"

namespace kvx {

// Before the drawing space is set up: with ex2 ITF-14 grows by 150 caller units at both ends
// along the symbol; with the text shown both grow on the text side by half the text line.
void PrepareItf(BranchContext& b);

// The rectangles of the bearer box (hbear) in engine units for a bar rectangle, text height h,
// bearer thickness t and module unit m of the given orientation: the two long bearers, the two
// ends with ex1, and the H marks inside the ends with ex1 and ex2 on ITF-14.
struct ItfBox {
    int32_t orientation;
    RECT bars;
    int32_t textHeight;
    int32_t thickness;
    int32_t unit;
    bool ends;
    bool hMarks;
};
std::vector<RECT> ItfBoxRectangles(const ItfBox& box);

// The engine branch of codes 6 and 7.
void DrawItf(BranchContext& b);

}  // namespace kvx
