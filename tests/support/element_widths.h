// Element widths and bar extents read back from a drawn symbol's pixels, for the symbologies no
// reader on this machine knows: a test decodes them with its own table of the symbology.
#pragma once

#include <vector>

#include "support/symbol_image.h"

namespace kvxtest {

// Alternating bar and space widths in pixels along one row (or one column), from the first dark
// pixel to the last: the first width is a bar, and so is the last.
std::vector<int> RowElementWidths(const GreyImage& image, int row);
std::vector<int> ColumnElementWidths(const GreyImage& image, int column);

// Pixel widths as whole modules, for a symbol of totalModules modules from its first bar to its
// last: each width divided by the mean module width and rounded. Empty for no widths.
std::vector<int> ToModules(const std::vector<int>& widths, int totalModules);

// Two-width symbols: 0 for a narrow and 1 for a wide element, split halfway between the
// narrowest and the widest width (all narrow when they are equal).
std::vector<int> NarrowWide(const std::vector<int>& widths);

// One bar of a horizontal symbol: its columns [left, right) and the dark rows it covers
// [top, bottom) (the extent of all its columns).
struct BarSpan {
    int left = 0, right = 0;
    int top = 0, bottom = 0;
};
// The bars of a horizontal symbol, left to right (a bar is a run of columns holding dark pixels).
std::vector<BarSpan> Bars(const GreyImage& image);

// The image turned a quarter clockwise (counterClockwise false) or anticlockwise, so that a
// vertical symbol can be read with the horizontal helpers.
GreyImage Turn(const GreyImage& image, bool counterClockwise);

}  // namespace kvxtest
