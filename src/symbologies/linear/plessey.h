// Plessey (code 40): hexadecimal digits ('X' for 'A') as four bits each, least significant
// first, with an 8-bit CRC as two check characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/branch.h"

namespace kvx {

// The CRC of the data's values (spaces skipped), inverted with `invert`.
uint8_t PlesseyCrc(std::string_view data, bool invert);

// The two check characters of a CRC: its hexadecimal digits exchanged, 'A' written 'X'.
std::string PlesseyCheckCharacters(uint8_t crc);

// The engine branch of code 40.
void DrawPlessey(BranchContext& b);

}  // namespace kvx
