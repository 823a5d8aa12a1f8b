// Shared steps of the tests of the discrete linear codes (Code 93, two-of-five, Codabar, Code B,
// Code 11, MSI, Plessey, Telepen): element strings through BarCodep, symbols drawn into bitmaps
// and turned upright, element widths read back from the pixels, ZXing and zbar readings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/element_widths.h"
#include "support/symbol_image.h"

namespace lintest {

using kvxtest::GreyImage;

// What BarCodep reports: the length, the errcode, the element string and the text.
struct Drawn {
    int32_t length = 0;
    int32_t errcode = 0;
    std::string elements;
    std::string text;
};
Drawn Pattern(BarParams p);
Drawn Pattern(int32_t code, const std::string& data, int32_t achk = 0, int32_t flags = 0);

// A block of BarInit with the code, data, check flag and option bits.
BarParams Params(int32_t code, const std::string& data, int32_t achk = 0, int32_t flags = 0);

// The symbol of a block drawn by BarCodem and played into a bitmap with about pixelsPerModule
// pixels to a module along the symbol (and a white margin), as the host would see it.
// Empty when the drawing failed (errcode in the block).
GreyImage Draw(BarParams& p, int pixelsPerModule = 6, int margin = 40);

// The picture turned so that the symbol reads left to right with its text below (orien 1, 2
// and 3 undone).
GreyImage Upright(const GreyImage& image, int32_t orien);

// Bar and space widths in pixels along a row through the bars of an upright symbol, away from
// the text and from bearers along the top.
std::vector<int> ScanWidths(const GreyImage& upright);

// The widths as a module string ('1' dark), the module width being the one that makes every
// width a whole number of modules (at least three quarters of the narrowest element).
std::string ToModuleString(const std::vector<int>& widths);

// Two-width symbols: 1 for a wide element (more than 1.5 narrowest), 0 for a narrow one.
std::vector<int> WideNarrow(const std::vector<int>& widths);

// ZXing-C++ reading of a linear symbol ("Code93", "ITF", "Codabar"); Codabar with its start
// and stop letters. Empty when nothing was read or no reader is built in.
std::string ReadZxing(const GreyImage& image, const std::string& format);

// zbarimg's raw reading of the picture written as a PNG file (one line per symbol found), with
// the extra zbar switches given; empty when nothing was read.
bool HaveZbar();
std::string ReadZbar(const GreyImage& image, const std::string& switches = "");

// The Luhn check digit of Codabar and MSI written out from its definition: the digits at the
// 1st, 3rd, ... places from the right doubled, the digits of the products and the other digits
// added, the check making the sum a multiple of 10.
char Luhn(const std::string& digits);

// A small deterministic generator for the generated data of the reading tests.
class Generator {
public:
    explicit Generator(uint32_t seed) : state_(seed) {}
    uint32_t Next(uint32_t bound);  // 0 .. bound - 1
    std::string From(const std::string& alphabet, size_t length);

private:
    uint32_t state_;
};

}  // namespace lintest
