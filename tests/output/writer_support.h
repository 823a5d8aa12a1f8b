// Fixtures for the file writer tests: a scratch directory, one-bit DIBs, external readers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "korvexa.h"
#include "support/image_readers.h"

namespace kvx::test {

// A fresh directory under $TMPDIR (or /tmp), removed with everything in it afterwards.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Names of everything in the directory, sorted.
    std::vector<std::string> entries() const;

private:
    std::string path_;
};

// Names of everything in a directory, sorted.
std::vector<std::string> ListDir(const std::string& path);
std::vector<uint8_t> ReadBytes(const std::string& path);
std::string ReadText(const std::string& path);
bool Exists(const std::string& path);

uint16_t Le16(const std::vector<uint8_t>& b, size_t at);
uint32_t Le32(const std::vector<uint8_t>& b, size_t at);
uint32_t Be32(const std::vector<uint8_t>& b, size_t at);

// Pixel (x, y) from the top left: 0 bar, 1 background.
using PixelFn = std::function<int(uint32_t x, uint32_t y)>;

// A packed one-bit DIB as the bitmap exports make it: 40-byte header, colour table
// (bar, background), rows from the bottom up padded to 32 bits.
std::vector<uint8_t> MakeMonoDib(uint32_t width, uint32_t height, const PixelFn& pixel, COLORREF bar = 0,
                                 COLORREF background = 0xFFFFFF, int32_t pelsPerMetre = 23622);

// The picture the pixels make, for a file read back to be compared with (kvxtest::ComparePixels).
kvxtest::MonoPicture PictureOf(uint32_t width, uint32_t height, const PixelFn& pixel);

// Rows from the top down, bytesPerRow each, as GetBitmapBits returns them (1 white).
std::vector<uint8_t> MakeRows(uint32_t width, uint32_t height, uint32_t bytesPerRow, const PixelFn& pixel);
// The pixels such rows hold.
PixelFn RowsPixel(const std::vector<uint8_t>& rows, uint32_t bytesPerRow);

struct CommandResult {
    int status = -1;
    std::string output;  // stdout and stderr
};
CommandResult RunCommand(const std::string& command);
bool HaveTool(const char* name);

// An 8-bit greyscale picture read back by an external reader.
struct GreyImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
};
// Parses a binary PGM (P5, maxval 255); empty on a malformed file.
GreyImage ReadPgm(const std::string& path);

// Converts a file with ImageMagick to a greyscale PGM and reads it back.
GreyImage ConvertToGrey(const std::string& input, const std::string& pgm);

#define KVX_REQUIRE_TOOL(name)                                          \
    do {                                                                \
        if (!::kvx::test::HaveTool(name)) GTEST_SKIP() << name " missing"; \
    } while (0)

}  // namespace kvx::test
