// Steps the postal branches share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/branch.h"

namespace kvx {

// The digits of the data in their order; every other character is dropped.
std::string DigitsOf(std::string_view data);

// The modulo-10 check digit of a plain digit sum, (10 - sum mod 10) mod 10 (PostNet, Planet,
// Korean).
int32_t DigitSumCheck(std::string_view digits);

// The postal codes with a nominal size of their own: when the block asks for a nominal size
// (nompc 11 to 399), the rectangle reported back becomes width across and height down
// (exchanged when the symbol is vertical) at the same top-left corner, whatever the
// percentage. The drawing space was set up before and stays.
void ReportNominalSize(BranchContext& b, int32_t width, int32_t height);

}  // namespace kvx
