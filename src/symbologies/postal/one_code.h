// USPS Intelligent Mail barcode, "One Code" (code 61): a 20-digit tracking code and a routing
// code of 0, 5, 9 or 11 digits as one 102-bit number, an 11-bit frame check sequence, ten
// codewords, ten 13-bit characters and 65 four-state bars.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/branch.h"

namespace kvx {

// The 11-bit frame check sequence of the number written as 13 bytes, most significant first
// (the first byte holds only its low 6 bits).
uint16_t OneCodeCrc(const std::array<uint8_t, 13>& bytes);

// The character of a codeword: below 1287 the 13-bit values with five bits set, from 1287 the
// 78 values with two bits set, both in the order of their construction rule.
uint16_t OneCodeCharacter(int32_t codeword);

// The 65 bars ('0' tracker, '1' descender, '2' ascender, '3' full) of a digit string. 0, or
// 1 (not 20, 25, 29 or 31 digits) or 4 (second digit above 4) with bars left untouched.
int32_t EncodeOneCode(std::string_view digits, std::string& bars);

// The engine branch of code 61.
void DrawOneCode(BranchContext& b);

}  // namespace kvx
