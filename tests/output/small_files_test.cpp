// Bitmap files of every small size, where row padding, partial bytes and codes running across
// rows go wrong: BarCodef2 at each pixel size from 1 x 1 to 40 x 3, and the whole-pixel export
// at the odd widths its symbols take. Each file is read back whole by a reader of its own and
// compared pixel for pixel with the bitmap of the same drawing.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "korvexa.h"
#include "support/image_readers.h"
#include "support/symbol_image.h"
#include "writer_support.h"

namespace {

// Code 39 without text: bars from top to bottom, so that even one row holds a pattern.
BarParams Bars(COLORREF bar, COLORREF background) {
    BarParams p = kvxtest::Block(8, "A1");
    p.shtext = 0;
    p.fcolour = bar;
    p.bcolour = background;
    return p;
}

class SmallFiles : public kvxtest::LiveHandleTest {
protected:
    void TearDown() override {
        SetDpi(600, 600);
        kvxtest::LiveHandleTest::TearDown();
    }

    kvx::test::ScratchDir dir_;
    LOGFONTA font_ = kvxtest::TestFont(8);
};

TEST_F(SmallFiles, EveryPixelSizeUpToFortyByThree) {
    const struct {
        const char* ext;
        int32_t result;
        COLORREF bar, background;  // a palette of other colours shows which entry a pixel takes
    } formats[] = {
        {"bmp", 1, 0x800000, 0xE0FFFF}, {"dib", 1, 0x000000, 0xFFFFFF}, {"pcx", -1, 0x800000, 0xE0FFFF},
        {"gif", 1, 0x800000, 0xE0FFFF}, {"png", 1, 0x000000, 0xFFFFFF}, {"png", 1, 0x800000, 0xE0FFFF},
        {"eps", -1, 0x000000, 0xFFFFFF},  // the raster EPS of a pixel size
    };
    for (const auto& f : formats)
        for (int32_t height = 1; height <= 3; ++height)
            for (int32_t width = 1; width <= 40; ++width) {
                SCOPED_TRACE(std::string(f.ext) + " " + std::to_string(width) + "x" + std::to_string(height));
                BarParams p = Bars(f.bar, f.background);
                RECT r{0, 0, 3500, 1500};
                SIZE size{width, height};
                const kvxtest::FileDrawing drawing = kvxtest::BarCodef2Drawing(nullptr, r, font_, size, p);
                const std::string path = dir_.file(std::string("s.") + f.ext);
                ASSERT_EQ(BarCodef2(nullptr, nullptr, &r, &font_, &size, &p, path.c_str()), f.result) << p.errcode;
                EXPECT_EQ(kvxtest::CheckDrawnFile(path, drawing), "");
            }
}

// The whole-pixel export sizes its image to the symbol: widths of every remainder by 8 and 16.
TEST_F(SmallFiles, WholePixelFilesOfOddWidths) {
    std::set<int> remainders;
    std::string widths;
    for (const int32_t dpi : {96, 203})
        for (const char* data : {"A", "AB", "ABC", "ABCD", "ABCDE", "ABCDEF", "ABCDEFG", "ABCDEFGH"}) {
            SetDpi(dpi, dpi);
            for (const char* ext : {"bmp", "pcx", "gif", "png"}) {
                SCOPED_TRACE(std::string(ext) + " of " + data + " at " + std::to_string(dpi) + " dpi");
                // Code 128: 11 modules a character, so that the widths take every remainder by 16.
                BarParams p = Bars(0x000000, 0xFFFFFF);
                p.code = 9;
                std::strcpy(p.data, data);
                RECT r{0, 0, 1500, 500};
                const kvxtest::FileDrawing drawing = kvxtest::WholePixelDrawing(r, font_, p);
                const std::string path = dir_.file(std::string("w.") + ext);
                ASSERT_NE(KvxBarCodefWholePixels(nullptr, &r, &font_, &p, path.c_str()), 0) << p.errcode;
                EXPECT_EQ(kvxtest::CheckDrawnFile(path, drawing), "");
                const kvxtest::ReadBack back = kvxtest::ReadBackFile(path);
                if (back.ok()) remainders.insert(back.image.width % 16);
                if (back.ok() && std::string(ext) == "png") widths += " " + std::to_string(back.image.width);
            }
        }
    EXPECT_GE(remainders.size(), 8u) << "widths of too few remainders by 16:" << widths;
}

// A second reader of another make: ImageMagick opens the files of every width. It shows one-bit
// PCX files with the set bits black whatever the palette says: bit 1, the background, comes out
// black.
TEST_F(SmallFiles, ImageMagickReadsFilesOfEveryWidth) {
    KVX_REQUIRE_TOOL("convert");
    for (const char* ext : {"bmp", "pcx", "gif", "png"})
        for (int32_t width = 1; width <= 40; ++width) {
            SCOPED_TRACE(std::string(ext) + " " + std::to_string(width));
            BarParams p = Bars(0x000000, 0xFFFFFF);
            RECT r{0, 0, 3500, 1500};
            SIZE size{width, 3};
            const kvxtest::FileDrawing drawing = kvxtest::BarCodef2Drawing(nullptr, r, font_, size, p);
            const std::string path = dir_.file(std::string("m.") + ext);
            ASSERT_NE(BarCodef2(nullptr, nullptr, &r, &font_, &size, &p, path.c_str()), 0);
            const bool pcx = std::string(ext) == "pcx";
            EXPECT_EQ(kvxtest::ComparePixels(kvxtest::ReadWithImageMagick(path), kvxtest::PictureOfDrawing(drawing),
                                             pcx ? 0xFFFFFF : 0x000000, pcx ? 0x000000 : 0xFFFFFF),
                      "");
        }
}

}  // namespace
