// InfoMail A (code 66): six numeric fields, one of them a day and month, as one number in
// twelve symbols of base 30 or 32, five Reed-Solomon parity symbols over GF(32), and three
// four-state bars per symbol (51 bars, no start or stop bars).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/branch.h"

namespace kvx {

// Product of two elements of GF(32) (polynomial x^5 + x^2 + 1).
uint8_t Gf32Multiply(uint8_t a, uint8_t b);

// The five parity symbols of the data symbols (first symbol the highest-degree coefficient),
// highest degree first, for the generator (x + 2)(x + 4)(x + 8)(x + 16)(x + 5).
std::array<uint8_t, 5> InfoMailParity(std::span<const uint8_t> symbols);

// The 51 bars of the data: six fields separated by a comma (or a control character) or in the
// fixed 21-character layout. 0, or 1 (length) or 9 (a field missing, too long or out of range)
// with bars left untouched.
int32_t EncodeInfoMail(std::string_view data, std::string& bars);

// The engine branch of code 66.
void DrawInfoMail(BranchContext& b);

}  // namespace kvx
