// GS1-128 family: FNC1 separators between element strings, and the EAN-14 and SSCC element
// strings with their check digits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kvx {

// True when the application identifier's first two characters name a predefined-length field
// (no FNC1 is needed after its data).
bool IsPredefinedLengthPrefix(std::string_view prefix);

// Inserts an FNC1 before the '(' that follows each variable-length field; leaves the data
// unchanged when an identifier's ')' is missing. Used before the parentheses are deleted.
void InsertFnc1Separators(std::string& data);

// Modulo-10 check digit, weights 3, 1, 3 ... from the rightmost character.
char Gs1CheckDigit(std::string_view digits);

// The element string (with parentheses) of an EAN-14: "(01)" ("(02)" with ex1), the first 13
// digits and their check digit. 0, or errcode 1 (not 13 or 14 characters), 4 (not digits).
int32_t MakeEan14ElementString(std::string_view data, bool ex1, std::string& out);

// The element string of an SSCC: "(00)" and 18 digits (17 and the computed check digit with
// achk). 0, or errcode 1 (wrong length), 4 (not digits).
int32_t MakeSsccElementString(std::string_view data, bool achk, std::string& out);

}  // namespace kvx
