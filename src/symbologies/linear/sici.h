// SICI (serial item and contribution identifier): check character and the conversion of the
// identifier into the digit string drawn as Code 128.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvx {

// The fifty chronology patterns, index 0 to 49.
const std::array<std::string_view, 50>& SiciChronologyPatterns();

// The 4400 enumeration patterns in ascending order (entry number = index + 1).
const std::vector<std::string>& SiciEnumerationPatterns();

// Entry number (1-based) of an eight-digit enumeration pattern, 0 when it is not in the table.
int SiciEnumerationEntry(std::string_view pattern);

// Chronology conversion: the six-digit pattern and the chronology digits; false when a date
// has a length the conversion does not know.
bool ConvertSiciChronology(std::string_view chronology, std::string& pattern, std::string& digits);

// Enumeration conversion: the eight-digit pattern and the enumeration digits.
void ConvertSiciEnumeration(std::string_view enumeration, std::string& pattern, std::string& digits);

// Appends the modulo-37 check character to a text of at least 12 characters ending in '-'.
void SiciCheckCharacter(std::string& text);

// 1 with the digit string in out, 0 when the text cannot be converted.
int32_t ConvertSici(std::string_view text, std::string& out);

}  // namespace kvx
