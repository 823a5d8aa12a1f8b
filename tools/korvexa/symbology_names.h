// Symbologies by number or by catalogue name, as a person types them.
#pragma once

#include <cstdint>
#include <string>

namespace kvxcli {

constexpr int32_t kCodeCount = 72;  // codes 0 to 71

// The catalogue name of a code (BarInfo's, whole where its 16-byte field cuts it).
const std::string& SymbologyName(int32_t code);

// The name as compared: lower case, without spaces, hyphens and '/' ("UPC-A" and "upca" agree).
std::string NormalName(const std::string& name);

// A code by number (0 to 71) or by catalogue name in any spelling NormalName accepts; throws
// UsageError, with the nearest names for a near miss.
int32_t ParseCode(const std::string& text);

// Levenshtein distance between two strings.
size_t EditDistance(const std::string& a, const std::string& b);

}  // namespace kvxcli
