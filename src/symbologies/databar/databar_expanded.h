// GS1 DataBar Expanded, single row: element strings with their application identifiers in
// parentheses, '#' standing for FNC1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kvx {

// The bit string of the data characters and how it was chosen.
struct ExpandedBits {
    int32_t errcode = 0;  // 0, or 1 (length), 4 (a character no mode encodes)
    std::string method;   // the method bits ("1", "00", "0100", ... "0111111")
    std::string bits;     // linkage flag, method, variable-length field, fields, general purpose, filling
};

// Chooses the encodation method from the application identifiers and builds the bit string.
// A compressed method is taken only when the data fits it exactly (an item number of 14
// digits starting with 9, a measure its field holds, no identifier that it would leave out);
// otherwise the item number goes to the 44-bit field and the rest to the general purpose.
ExpandedBits ExpandedBitString(std::string_view data);

// Appends one compressed field: width below 40, the digits as a number in that many bits;
// width 40, twelve digits as four 10-bit groups; width 44, thirteen digits, the first in 4 bits
// and then four 10-bit groups. 0, or 2 (not digits, or not 12 or 13 of them for 40 and 44)
// with nothing appended.
int32_t ExpandedField(std::string_view digits, std::string& bits, int width);

// Appends the general-purpose encodation of data (an FNC1 after each variable-length field
// that another identifier follows, the parentheses removed) and fills the whole bit string to
// whole 12-bit characters. 0, or 4 for a character no mode encodes, or 1 when the bits outgrow
// the largest symbol.
int32_t ExpandedGeneralPurpose(std::string_view data, std::string& bits);

// The element widths of the symbol: 0, or the error of the bit string (1, 4) or 1 when it
// does not make 3 to 21 data characters.
int32_t EncodeDataBarExpanded(std::string_view data, std::string& widths);

}  // namespace kvx
