// What the DataBar tests share: a symbol drawn through BarCodem into a monochrome bitmap,
// ZXing-C++ reading it in-process with its symbology identifier, and zbarimg reading files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "korvexa.h"
#include "support/symbol_image.h"

namespace kvx::test {

struct Symbol {
    kvxtest::GreyImage image;
    int32_t errcode = 0;
    int32_t modules = 0;  // nmod
    std::string text;     // the block's text after the drawing
};

// Draws data as code in the orientation, about `pixels` pixels per module along the symbol and
// a white margin of ten modules all round.
Symbol DrawDataBarSymbol(int32_t code, const std::string& data, int32_t orien = 0, int pixels = 4);

struct Reading {
    bool ok = false;
    std::string text;        // as ZXing gives it
    std::string identifier;  // symbology identifier, "]e0" for every DataBar
};

// ZXing-C++ with one format ("DataBar" or "DataBarExpanded"); ok false when built without it.
Reading ReadWithZxing(const kvxtest::GreyImage& image, const std::string& format);

bool HaveZbar();
// zbarimg over the files in one run: one line per symbol found ("DataBar:...", "DataBar-Exp:...").
std::vector<std::string> ReadWithZbar(const std::vector<std::string>& paths);

}  // namespace kvx::test
