// Code 39 family: Code 39 (codes 8 and 13), Ext Code 39 (18), Poste Italiane 39 (52), PZN (67).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/branch.h"
#include "korvexa.h"
#include "params/pattern_tables.h"

namespace kvx {

// Appends one character (its 12 modules and the one-module gap) and returns its value. A
// negative value searches the character in rows 0 to rowCount - 1; otherwise that row is used.
// A character not found: errcode 4, nothing appended, result 0.
int32_t LookupCode39(const Code39Table& table, BarParams* params, char character, std::string& modules,
                     int32_t rowCount, int32_t value);

// Code 39 full ASCII: digits, capitals, space, '-' and '.' as they are, every other character as
// its two-character pair (the pound sign as '#'). False for a character above 0x7F other than
// the pound sign, which has no pair.
bool ExpandFullAscii39(const Code39Table& table, std::string_view data, std::string& out);

// The PZN check digit of six digits (weights 2 to 7) or of the seven of an eight-digit PZN
// (weights 1 to 7); -1 when it would be 10.
int32_t PznCheckDigit(std::string_view digits);

// The Poste Italiane 39 check digit of eight digits (weights 8 6 4 2 3 5 9 7).
int32_t PosteItaliane39CheckDigit(std::string_view digits);

// The engine branch of codes 8, 13, 18, 52 and 67.
void DrawCode39Family(BranchContext& b);

}  // namespace kvx
