// Telepen (code 25), Telepen A (26) and Telepen N (27): ASCII characters of sixteen modules, digit
// pairs compressed into one character, a modulo 127 check character.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/branch.h"

namespace kvx {

// How the data is sent: all ASCII; a compressed leading run of digits, then ASCII; ASCII, then a
// compressed trailing run.
enum class TelepenMode { kAscii = 1, kNumericFirst = 2, kNumericLast = 3 };

struct TelepenMessage {
    int32_t errcode = 0;  // 1: an unpaired digit or fewer than 2 characters; 4: a pair like "X1"
    TelepenMode mode = TelepenMode::kAscii;
    std::string characters;  // the character codes to draw, before the check character
};

// The characters of the data for one of the three codes; with escape (ex1) a compressed leading
// run is preceded by ESC, with padDigit (ex2) an odd leading run gets a leading '0'.
TelepenMessage EncodeTelepen(std::string_view data, int32_t code, bool escape, bool padDigit);

// The check value: 127 - (sum of the character codes modulo 127), 0 when the sum divides.
int TelepenCheckValue(std::string_view characters);

// The engine branch of codes 25, 26 and 27.
void DrawTelepen(BranchContext& b);

}  // namespace kvx
