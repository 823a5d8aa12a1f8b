// MSI (code 17): hexadecimal digits as four bits each, modulo 10, 10/10 or 11/10 check digits.
#pragma once

#include <string>
#include <string_view>

#include "engine/branch.h"

namespace kvx {

// The value of a hexadecimal digit '0'-'9', 'A'-'F'; -1 for any other character.
int HexValue(char c);

// Modulo 10: the doubled digit sum of the number formed by the 1st, 3rd, ... characters from the
// right plus the values of the others. A letter counts its hexadecimal value, also as a digit of
// the doubled number (the place value times 10 to 15).
char MsiModulo10(std::string_view data);

// Modulo 11 with weights 2 to 7 from the right: (11 - sum modulo 11) modulo 11, 0 to 10.
int MsiModulo11(std::string_view data);

// The check digits the options ask for: two modulo 10 digits (twoModulo10), a modulo 11 check
// (one digit, or "10" for the value 10) and a modulo 10 digit over the data and it (modulo11),
// or one modulo 10 digit.
std::string MsiCheckDigits(std::string_view data, bool twoModulo10, bool modulo11);

// The engine branch of code 17.
void DrawMsi(BranchContext& b);

}  // namespace kvx
