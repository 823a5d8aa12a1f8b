// GS1-128 family: FNC1 separators between element strings, and the EAN-14 and SSCC element
// strings with their check digits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/branch.h"
#include "params/globals.h"
#include "params/pattern_tables.h"

namespace kvx {

// True when the application identifier's first two characters name a predefined-length field
// (no FNC1 is needed after its data).
bool IsPredefinedLengthPrefix(std::string_view prefix);

// Inserts an FNC1 before the '(' that follows each variable-length field; leaves the data
// unchanged when an identifier's ')' is missing. Used before the parentheses are deleted.
void InsertFnc1Separators(std::string& data);

// The element string (with parentheses) of an EAN-14: "(01)" ("(02)" with ex1), the first 13
// digits and their check digit. 0, or errcode 1 (not 13 or 14 characters), 4 (not digits).
int32_t MakeEan14ElementString(std::string_view data, bool ex1, std::string& out);

// The element string of an SSCC: "(00)" and 18 digits (17 and the computed check digit with
// achk). 0, or errcode 1 (wrong length), 4 (not digits).
int32_t MakeSsccElementString(std::string_view data, bool achk, std::string& out);

// Module string of a symbol of code 10 (GS1-128), 44 (SICI), 45 (EAN-14) or 50 (SSCC), with the
// human-readable text in text. Codes 10, 45 and 50 are drawn in the GS1 form; SICI as plain
// Code 128. Errors go to errcode (1 length, 4 and 5 encoding, 10 SICI conversion); after a
// length or conversion error the module string is empty.
std::string EncodeGs1Family(int32_t code, std::string_view data, int32_t achk, int32_t flags,
                            const Code128Controls& controls, std::string& text, int32_t& errcode,
                            const Code128Table& table = Code128Table::Standard());

// The engine branch of codes 10, 44, 45 and 50.
void DrawGs1Family(BranchContext& b);

}  // namespace kvx
