// Codabar (code 16): start and stop letters from a '^' prefix, optional modulo 10 or modulo 16
// check character.
#pragma once

#include <string_view>

#include "engine/branch.h"

namespace kvx {

// Modulo 10 over the data without spaces: the doubled digit sum of the 1st, 3rd, ... characters
// from the right plus the other digits; a character that is not a digit counts 0.
char CodabarModulo10(std::string_view data);

// Modulo 16 over start, data without spaces and stop: digits their value, - $ : / . + 10 to 15,
// A to D 16 to 19 and so their other names T, N, * and E, other characters from 'A' on their code
// minus 0x31, any other character 0.
char CodabarModulo16(std::string_view message);

// The engine branch of code 16.
void DrawCodabar(BranchContext& b);

}  // namespace kvx
