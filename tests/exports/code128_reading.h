// Reading a Code 128 module string back as a reader would, from the symbol character widths
// published in ISO/IEC 15417: the oracle of what a Code 128 symbol scans as.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kvxtest {

struct Code128Item {
    enum Kind { kChar, kFunction } kind;
    unsigned char value;  // the character (0x00 to 0x7F), or 1 to 4 for FNC1 to FNC4
    bool operator==(const Code128Item&) const = default;
};

// The characters and function characters of a Code 128 module string ('1' dark, '0' light,
// quiet zones allowed), without the start, check and stop characters; nothing when it is not
// one whole Code 128 symbol.
std::optional<std::vector<Code128Item>> ReadCode128(const std::string& modules);

}  // namespace kvxtest
