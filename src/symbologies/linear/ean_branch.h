// The engine branch of the EAN/UPC codes (and of the book numbers redirected to EAN-13): check
// digits, module string, bars with room for the digits, digit groups, add-on digits and the
// publication number line.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/branch.h"
#include "korvexa.h"
#include "symbologies/linear/ean_layout.h"

namespace kvx {

// Codes 0 to 5, 19 to 24, 64, 65 and the redirected book numbers.
void DrawEanFamily(BranchContext& b);

// The bar-length rule the bar renderer asks for each bar of an EAN/UPC module string.
void EanBarLengthRule(int32_t workingCode, int32_t reserve, int32_t position, int32_t* shortening,
                      int32_t* topOffset);

// The human-readable digits of one part of the symbol: text is the main data with its check
// digit (modes 0 and 1) or the add-on digits (mode 2); modules is the module count M the
// positions are fractions of. Also stores text in params->text.
void DrawEanText(DrawContext& ctx, HDC dc, BarParams* params, const RECT& symbol, std::string_view text,
                 EanTextMode mode, int32_t modules);

// The ISBN/ISSN/ISMN line centred above the symbol in a font 3/4 of the current one; outer is
// the symbol rectangle before it made room for the line. The reported rectangle (caller units)
// grows by half the line's height on the line's side.
void DrawPublicationLine(DrawContext& ctx, HDC dc, const RECT& symbol, const RECT& outer, RECT& reported,
                         std::string_view line);

}  // namespace kvx
