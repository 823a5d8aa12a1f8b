// The two colours of a barcode image: pixel value 0 is the bar colour, 1 the background.
#pragma once

#include <cstdint>

#include "korvexa.h"

namespace kvx {

struct ImageColours {
    COLORREF bar = 0;
    COLORREF background = 0;
};

// Black bars on a white background: the colours the plain forms of the files are written in.
constexpr ImageColours kBlackOnWhite{0x000000, 0xFFFFFF};

constexpr bool IsBlackOnWhite(const ImageColours& c) {
    return (c.bar & 0xFFFFFF) == 0x000000 && (c.background & 0xFFFFFF) == 0xFFFFFF;
}

// A colour as the three bytes red, green, blue.
inline void PutRgb(uint8_t* p, COLORREF c) {
    p[0] = static_cast<uint8_t>(c);
    p[1] = static_cast<uint8_t>(c >> 8);
    p[2] = static_cast<uint8_t>(c >> 16);
}

}  // namespace kvx
