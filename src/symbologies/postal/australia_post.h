// Australia Post 4-state customer barcode (code 41): a format control code, an eight-digit
// delivery point identifier, optional customer information, four Reed-Solomon parity symbols
// over GF(64), start and stop bars.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/branch.h"
#include "korvexa.h"
#include "params/pattern_tables.h"

namespace kvx {

// Product of two elements of GF(64) (primitive polynomial x^6 + x + 1).
uint8_t Gf64Multiply(uint8_t a, uint8_t b);

// The four parity symbols of the data symbols (first symbol the highest-degree coefficient),
// highest degree first: the remainder of the division by x^4 + 30x^3 + 29x^2 + 17x + 48.
std::array<uint8_t, 4> AusPostParity(std::span<const uint8_t> symbols);

// The format chosen by ex1 and ex2: how many bars of customer information follow the delivery
// point identifier (0: one filler bar).
enum class AusPostFormat { kStandard, kCustomer2, kCustomer3 };

// The bar values ('0' full, '1' ascender, '2' descender, '3' tracker) of a working string (FCC
// and delivery point identifier, then customer information): FCC and identifier, the filler
// bar or the customer information padded with trackers, and the parity, without start and
// stop bars. A character that cannot be encoded: errcode 4; fewer than ten characters, or
// customer information that does not fit its field: errcode 1; nothing is returned then.
std::string EncodeAusPost(const AusPostTable& table, BarParams* params, std::string_view working, AusPostFormat format);

// The engine branch of code 41.
void DrawAustraliaPost(BranchContext& b);

}  // namespace kvx
