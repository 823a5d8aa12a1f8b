// ISBN, ISSN and ISMN: the conversion of a typed publication number to EAN-13 data and the
// number line printed above the symbol.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "params/symbology_codes.h"

namespace kvx {

// Four digits, '-', three digits and the computed check character; empty for fewer than seven
// usable characters.
std::string FormatIssn(std::string_view text);

struct PublicationResult {
    int32_t errcode = 0;
    int32_t workingCode = kEan13;  // kEan13Plus2 or kEan13Plus5 with a two- or five-digit add-on
    int32_t dlen = 12;            // 12, 14 or 17
    int32_t addonDigits = 0;      // 0, 2 or 5
    int32_t nominalWidth = 1950;  // 0.01 mm, EAN-13 with its add-on
    std::string data;             // the EAN-13 digits without check digit, then the add-on
    std::string line;             // e.g. "ISBN 978-0-306-40615-2"
    int32_t widenTo39ths = 0;     // 49 or 58: the rectangle's width grows to width x this / 39
};

// The conversion for a publication code; nompc is the nominal size of the block (the rectangle
// is widened for an add-on typed after '/' only when it is above 0).
PublicationResult ConvertPublication(int32_t code, std::string_view data, int32_t nompc);

}  // namespace kvx
