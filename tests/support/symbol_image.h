// Test helpers: a symbol drawn through the exports, played into a monochrome bitmap of the
// platform layer and read back as 8-bit grey rows; written as PGM or PNG for looking at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "korvexa.h"

namespace kvxtest {

struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // rows from the top, 0 black, 255 white

    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool dark(int x, int y) const { return at(x, y) < 128; }
    bool empty() const { return pixels.empty(); }
};

// A LOGFONTA for the text: "Arial" (Liberation Sans) at the given size in points.
LOGFONTA TestFont(int points = 10);

// Plays a metafile into a new white monochrome bitmap of width x height pixels: anisotropic
// mapping, viewport = the bitmap less `margin` pixels on every side. Empty on a platform failure.
GreyImage PlayToGrey(HMETAFILE mf, int width, int height, int margin = 0);

// BarCodem with the block, font and rectangle (0.01 mm), then PlayToGrey; the metafile is
// deleted. Empty when BarCodem failed (errcode in params).
GreyImage RenderSymbol(BarParams& params, LOGFONTA& font, RECT rect, int width, int height, int margin = 0);

// The image turned by 90 degrees clockwise (quarter turns 1 to 3).
GreyImage Rotate(const GreyImage& image, int quarterTurns);

bool WritePgm(const GreyImage& image, const std::string& path);
bool WritePng(const GreyImage& image, const std::string& path);

// Dark runs of one pixel row: (start, length) pairs.
std::vector<std::pair<int, int>> DarkRuns(const GreyImage& image, int row);

struct Decoded {
    bool ok = false;
    std::string text;
    std::string format;  // ZXing's name of the symbology
};

// Decodes one linear symbol with ZXing-C++ (format as ZXing names it: "Code39", "Code128",
// "EAN-13", ...); rotated symbols are found with tryRotate. ok is false when no reader is built in.
Decoded DecodeLinear(const GreyImage& image, const std::string& format, bool code39Extended = false);
bool HaveDecoder();

}  // namespace kvxtest
