// Code 93 (code 36) and Ext Code 93 (code 37): nine-module characters, the two modulo 47 check
// characters C and K, full ASCII through the four shift characters.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/branch.h"
#include "korvexa.h"
#include "params/pattern_tables.h"

namespace kvx {

// Appends one character (its eight modules and a light ninth) and returns its value. A negative
// value searches the character in rows 0 to rowCount - 1; otherwise that row is used. A
// character not found: errcode 4, nothing appended, result 0.
int32_t LookupCode93(const Code93Table& table, BarParams* params, char character, std::string& modules,
                     int32_t rowCount, int32_t value);

// Code 93 full ASCII: digits, capitals, space and the characters Code 93 has are sent as they
// are, every other ASCII character as a shift character and a letter. A character above 0x7F
// is copied (the lookup refuses it).
std::string ExpandFullAscii93(const Code93Table& table, std::string_view data);

// The check values C and K of a row of character values, left to right.
struct Code93Checks {
    int32_t c;
    int32_t k;
};
Code93Checks Code93CheckValues(std::span<const int> values);

// The engine branch of codes 36 and 37.
void DrawCode93Family(BranchContext& b);

}  // namespace kvx
