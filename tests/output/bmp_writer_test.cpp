#include "output/bmp_writer.h"

#include <gtest/gtest.h>

#include "output/dib.h"
#include "writer_support.h"

namespace kvx {
namespace {

using namespace test;

int Stripes(uint32_t x, uint32_t y) { return ((x / 3) + y) % 2; }

TEST(BmpWriter, FileHeaderThenTheDibAsHeld) {
    ScratchDir dir;
    const auto dib = MakeMonoDib(32, 3, Stripes, 0x0000FF, 0xFFFFFF);
    const std::string path = dir.file("a.bmp");
    ASSERT_EQ(WriteBmp(path.c_str(), dib.data(), dib.size()), 1);
    const auto file = ReadBytes(path);
    ASSERT_EQ(file.size(), 14 + dib.size());
    EXPECT_EQ(Le16(file, 0), 19778);            // "BM"
    EXPECT_EQ(Le32(file, 2), 14u + 40 + 8 + 12);  // header, two colours, 3 rows of 4 bytes
    EXPECT_EQ(Le32(file, 6), 0u);                // reserved words
    EXPECT_EQ(Le32(file, 10), 14u + 40 + 8);      // pixel offset
    EXPECT_TRUE(std::equal(dib.begin(), dib.end(), file.begin() + 14));
    EXPECT_EQ(kvxtest::FileShowsPicture(path, PictureOf(32, 3, Stripes), 0x0000FF, 0xFFFFFF), "");
}

TEST(BmpWriter, SizesFollowTheDibReadingRules) {
    // An information header with image size and colours used left 0, and a core header.
    auto info = MakeMonoDib(20, 5, Stripes);
    for (int i = 20; i < 24; ++i) info[i] = 0;
    for (int i = 32; i < 36; ++i) info[i] = 0;
    std::vector<uint8_t> core = {12, 0, 0, 0, 20, 0, 5, 0, 1, 0, 1, 0, 0, 0, 0, 255, 255, 255};
    core.resize(core.size() + 5 * 4, 0x55);
    struct Row {
        const char* name;
        std::vector<uint8_t> dib;
        uint32_t fileSize;
        uint32_t pixelOffset;
        PixelFn pixel;
    } rows[] = {
        {"image size and colours computed", info, 14 + 40 + 8 + 20, 14 + 40 + 8, Stripes},
        {"core header, three-byte colours", core, 14 + 12 + 6 + 20, 14 + 12 + 6,
         [](uint32_t x, uint32_t) { return int(x % 2); }},  // rows of 0x55
    };
    ScratchDir dir;
    for (const auto& row : rows) {
        const std::string path = dir.file("b.bmp");
        ASSERT_EQ(WriteBmp(path.c_str(), row.dib.data(), row.dib.size()), 1) << row.name;
        const auto file = ReadBytes(path);
        EXPECT_EQ(Le32(file, 2), row.fileSize) << row.name;
        EXPECT_EQ(Le32(file, 10), row.pixelOffset) << row.name;
        EXPECT_EQ(file.size(), row.fileSize) << row.name;
        EXPECT_EQ(kvxtest::FileShowsPicture(path, PictureOf(20, 5, row.pixel), 0x000000, 0xFFFFFF), "") << row.name;
    }
}

TEST(BmpWriter, BlocksWithoutACompleteDibWriteNothing) {
    const auto dib = MakeMonoDib(32, 3, Stripes);
    std::vector<uint8_t> badHeader = dib;
    badHeader[0] = 20;  // no known header size
    struct Row {
        const char* name;
        const uint8_t* data;
        size_t size;
    } rows[] = {
        {"null block", nullptr, 0},
        {"pixels cut short", dib.data(), dib.size() - 1},
        {"colour table cut short", dib.data(), 44},
        {"unknown header size", badHeader.data(), badHeader.size()},
    };
    ScratchDir dir;
    for (const auto& row : rows) {
        EXPECT_EQ(WriteBmp(dir.file("c.bmp").c_str(), row.data, row.size), 0) << row.name;
        EXPECT_TRUE(dir.entries().empty()) << row.name;
    }
}

TEST(BmpWriter, ImageMagickReadsThePixels) {
    KVX_REQUIRE_TOOL("convert");
    ScratchDir dir;
    const uint32_t w = 48, h = 7;
    const auto dib = MakeMonoDib(w, h, Stripes);
    const std::string path = dir.file("d.bmp");
    ASSERT_EQ(WriteBmp(path.c_str(), dib.data(), dib.size()), 1);
    auto id = RunCommand("identify '" + path + "'");
    EXPECT_EQ(id.status, 0) << id.output;
    EXPECT_NE(id.output.find("BMP"), std::string::npos) << id.output;
    EXPECT_NE(id.output.find(" 48x7 "), std::string::npos) << id.output;
    const auto grey = ConvertToGrey(path, dir.file("d.pgm"));
    ASSERT_EQ(grey.width, w);
    ASSERT_EQ(grey.height, h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            ASSERT_EQ(grey.pixels[y * w + x], Stripes(x, y) ? 255 : 0) << x << "," << y;
}

}  // namespace
}  // namespace kvx
