// Test helpers, through the library's exports as a host uses them: a symbol played into a
// monochrome memory bitmap and read back as 8-bit grey rows, the records of a metafile, a
// live-handle check, PGM/PNG writers for looking at a picture, and ZXing decoding.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "korvexa.h"
#include "korvexa_platform.h"

namespace kvxtest {

// Every test ends with the live-handle count it started with (every object a call creates
// and does not hand over is deleted before it returns).
class LiveHandleTest : public ::testing::Test {
protected:
    void SetUp() override { live_ = KvxLiveObjects(); }
    void TearDown() override { EXPECT_EQ(KvxLiveObjects(), live_) << "handles left behind"; }

private:
    int live_ = 0;
};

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

// A block from BarInit with code and data.
BarParams Block(int32_t code, const std::string& data);

// A memory DC holding a new monochrome bitmap of width x height pixels (all black: a new
// bitmap holds zero bits). The viewport covers the bitmap under the anisotropic mapping mode,
// so a metafile played into it, or a symbol drawn by BarCodeh, fills it.
class MemoryCanvas {
public:
    MemoryCanvas(int width, int height);
    ~MemoryCanvas();
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;

    HDC dc() const { return dc_; }
    bool ok() const { return dc_ && bmp_; }
    GreyImage Read() const;

private:
    int width_, height_;
    HDC dc_ = nullptr;
    HBITMAP bmp_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// Plays a metafile into a monochrome bitmap of width x height pixels, then adds `margin`
// white pixels on every side. Empty on a platform failure.
GreyImage PlayToGrey(HMETAFILE mf, int width, int height, int margin = 0);
GreyImage PlayEnhToGrey(HENHMETAFILE emf, int width, int height, int margin = 0);

// BarCodem with the block, font and rectangle (0.01 mm), then PlayToGrey; the metafile is
// deleted. Empty when BarCodem gave no metafile (errcode in params).
GreyImage RenderSymbol(BarParams& params, LOGFONTA& font, RECT rect, int width, int height, int margin = 0);

// The image with `margin` white pixels added on every side.
GreyImage Pad(const GreyImage& image, int margin);

bool WritePgm(const GreyImage& image, const std::string& path);
bool WritePng(const GreyImage& image, const std::string& path);

// Dark runs of one pixel row: (start, length) pairs.
std::vector<std::pair<int, int>> DarkRuns(const GreyImage& image, int row);
// Bounding box of the pixels of one shade (dark or light); right and bottom exclusive;
// all zero when there are none.
RECT BoundingBox(const GreyImage& image, bool dark);

// One record of a Windows metafile: function number and 16-bit parameter words.
struct MetaRecord {
    uint16_t function;
    std::vector<uint16_t> words;
    int16_t at(size_t i) const { return static_cast<int16_t>(words.at(i)); }
};
std::vector<MetaRecord> MetaRecords(HMETAFILE mf);
std::vector<uint8_t> MetaBytes(HMETAFILE mf);

// A text output of a metafile (META_EXTTEXTOUT) with the text alignment in force.
struct TextRecord {
    int x = 0, y = 0;
    unsigned options = 0;
    std::string text;
    std::vector<int> dx;
    unsigned align = 0;
};
std::vector<TextRecord> TextRecords(HMETAFILE mf);

// Filled rectangles (left, top, right, bottom) in drawing order, as the recording holds them:
// pattern copies or rectangles, with their edges in either order.
std::vector<RECT> FillRecords(HMETAFILE mf);

// The window the recording set (last SetWindowExt / SetWindowOrg before the drawing).
struct WindowSetup {
    int extX = 0, extY = 0, orgX = 0, orgY = 0, mapMode = 0;
};
WindowSetup RecordedWindow(HMETAFILE mf);

struct Decoded {
    bool ok = false;
    std::string text;
    std::string format;      // ZXing's name of the symbology
    std::string bytes;       // the content as delivered (Code 128: FNC1 inside as GS)
    std::string identifier;  // the symbology identifier ("]C1" GS1-128, "]e0" DataBar)
};

// Decodes one linear symbol with ZXing-C++ (format as ZXing names it: "Code39", "Code128",
// "EAN-13", ...); rotated symbols are found with tryRotate. Codabar's start and stop characters
// are part of the text when asked for. ok is false when no reader is built in.
Decoded DecodeLinear(const GreyImage& image, const std::string& format, bool code39Extended = false,
                     bool codabarStartEnd = false);
bool HaveDecoder();

}  // namespace kvxtest
