#include "output/pcx_writer.h"

#include <gtest/gtest.h>

#include "writer_support.h"

namespace kvx {
namespace {

using namespace test;

TEST(PcxWriter, RowRuns) {
    struct Row {
        const char* why;
        std::vector<uint8_t> row;
        std::vector<uint8_t> encoded;
    } rows[] = {
        {"all white 32 pixels", {0xFF, 0xFF, 0xFF, 0xFF}, {0xC4, 0xFF}},
        {"a single byte is a run too", {0xAA, 0xAA, 0x0F}, {0xC2, 0xAA, 0xC1, 0x0F}},
        {"a byte that looks like a count", {0xC5}, {0xC1, 0xC5}},
        {"runs stop at 63", std::vector<uint8_t>(130, 0x00), {0xFF, 0x00, 0xFF, 0x00, 0xC4, 0x00}},
    };
    for (const auto& r : rows) {
        std::vector<uint8_t> out;
        EncodePcxRow(r.row.data(), r.row.size(), out);
        EXPECT_EQ(out, r.encoded) << r.why;
    }
}

TEST(PcxWriter, HeaderAndRowsFromTheTop) {
    ScratchDir dir;
    // 32 x 2: top row all white, bottom row black then white.
    const auto dib = MakeMonoDib(32, 2, [](uint32_t x, uint32_t y) { return y == 0 || x >= 8; }, 0x0000FF, 0x00FFFF00);
    const std::string path = dir.file("a.pcx");
    ASSERT_EQ(WritePcx(path.c_str(), dib.data(), dib.size(), 600, 300, 508, 286, {0x0000FF, 0x00FFFF00}), -1);
    const auto f = ReadBytes(path);
    ASSERT_EQ(f.size(), 128u + 2 + 4);
    EXPECT_EQ(f[0], 10);
    EXPECT_EQ(f[1], 5);
    EXPECT_EQ(f[2], 1);
    EXPECT_EQ(f[3], 1);
    EXPECT_EQ(Le32(f, 4), 0u);
    EXPECT_EQ(Le16(f, 8), 31);
    EXPECT_EQ(Le16(f, 10), 1);
    EXPECT_EQ(Le16(f, 12), 600);
    EXPECT_EQ(Le16(f, 14), 300);
    const std::vector<uint8_t> palette(f.begin() + 16, f.begin() + 22);
    EXPECT_EQ(palette, (std::vector<uint8_t>{0xFF, 0x00, 0x00, 0x00, 0xFF, 0xFF}));  // bar red first
    for (size_t i = 22; i < 64; ++i) EXPECT_EQ(f[i], 0) << i;
    EXPECT_EQ(f[64], 0);
    EXPECT_EQ(f[65], 1);
    EXPECT_EQ(Le16(f, 66), 4);
    EXPECT_EQ(Le16(f, 68), 1);
    EXPECT_EQ(Le16(f, 70), 508 * 600 / 96);
    EXPECT_EQ(Le16(f, 72), 286 * 300 / 96);
    for (size_t i = 74; i < 128; ++i) EXPECT_EQ(f[i], 0) << i;
    const std::vector<uint8_t> body(f.begin() + 128, f.end());
    EXPECT_EQ(body, (std::vector<uint8_t>{0xC4, 0xFF, 0xC1, 0x00, 0xC3, 0xFF}));
    EXPECT_EQ(kvxtest::FileShowsPicture(path, PictureOf(32, 2, [](uint32_t x, uint32_t y) { return y == 0 || x >= 8; }),
                                        0x0000FF, 0x00FFFF00),
              "");
}

// ZSoft's rule: every scan line holds an even number of bytes, the whole bytes of the row and
// one more where their count is odd; Xmax gives the exact width. The bits after the width are
// the background's, so that a reader that draws whole lines shows no bar there.
TEST(PcxWriter, LinesOfAnEvenByteCount) {
    struct Row {
        uint32_t width;
        int bar;  // the one row all bar (0) or all background (1)
        uint16_t bytesPerLine;
        std::vector<uint8_t> encoded;
    } rows[] = {
        {1, 0, 2, {0xC1, 0x7F, 0xC1, 0xFF}},
        {8, 0, 2, {0xC1, 0x00, 0xC1, 0xFF}},
        {9, 0, 2, {0xC1, 0x00, 0xC1, 0x7F}},
        {16, 0, 2, {0xC2, 0x00}},
        {17, 0, 4, {0xC2, 0x00, 0xC1, 0x7F, 0xC1, 0xFF}},
        {32, 1, 4, {0xC4, 0xFF}},  // 32 pixels: 4 bytes, all white 0xC4 0xFF
        {33, 1, 6, {0xC6, 0xFF}},
    };
    ScratchDir dir;
    for (const auto& r : rows) {
        const auto dib = MakeMonoDib(r.width, 1, [&](uint32_t, uint32_t) { return r.bar; });
        const std::string path = dir.file("l.pcx");
        ASSERT_EQ(WritePcx(path.c_str(), dib.data(), dib.size(), 600, 600, 0, 0, {0, 0xFFFFFF}), -1) << r.width;
        const auto f = ReadBytes(path);
        ASSERT_GT(f.size(), 128u) << r.width;
        EXPECT_EQ(Le16(f, 8), r.width - 1) << r.width;
        EXPECT_EQ(Le16(f, 66), r.bytesPerLine) << r.width;
        EXPECT_EQ(std::vector<uint8_t>(f.begin() + 128, f.end()), r.encoded) << r.width;
        EXPECT_EQ(kvxtest::FileShowsPicture(path, PictureOf(r.width, 1, [&](uint32_t, uint32_t) { return r.bar; }), 0,
                                            0xFFFFFF),
                  "")
            << r.width;
    }
}

TEST(PcxWriter, OnlyCompleteOneBitImages) {
    ScratchDir dir;
    auto colour = MakeMonoDib(32, 2, [](uint32_t, uint32_t) { return 1; });
    colour[14] = 32;
    const auto good = MakeMonoDib(32, 2, [](uint32_t, uint32_t) { return 1; });
    const std::string path = dir.file("b.pcx");
    EXPECT_EQ(WritePcx(path.c_str(), colour.data(), colour.size(), 600, 600, 0, 0, {}), 0);
    EXPECT_EQ(WritePcx(path.c_str(), good.data(), good.size() - 4, 600, 600, 0, 0, {}), 0);
    EXPECT_EQ(WritePcx(path.c_str(), nullptr, 0, 600, 600, 0, 0, {}), 0);
    EXPECT_TRUE(dir.entries().empty());
}

TEST(PcxWriter, ImageMagickReadsThePixels) {
    KVX_REQUIRE_TOOL("convert");
    ScratchDir dir;
    // 1000 pixels make runs longer than 63 bytes; 36 is no multiple of 8, its last byte is partial.
    struct Row {
        uint32_t width, height;
    } sizes[] = {{1000, 3}, {200, 4}, {36, 2}};
    for (const auto& s : sizes) {
        auto pixel = [](uint32_t x, uint32_t y) { return x < 600 ? 1 : int((x / 5 + y) % 2); };
        const auto dib = MakeMonoDib(s.width, s.height, pixel);
        const std::string path = dir.file("c.pcx");
        ASSERT_EQ(WritePcx(path.c_str(), dib.data(), dib.size(), 600, 600, 508, 286, {0, 0xFFFFFF}), -1);
        EXPECT_EQ(kvxtest::FileShowsPicture(path, PictureOf(s.width, s.height, pixel), 0, 0xFFFFFF), "") << s.width;
        auto id = RunCommand("identify '" + path + "'");
        EXPECT_EQ(id.status, 0) << id.output;
        EXPECT_NE(id.output.find("PCX " + std::to_string(s.width) + "x" + std::to_string(s.height)), std::string::npos)
            << id.output;
        const auto grey = ConvertToGrey(path, dir.file("c.pgm"));
        ASSERT_EQ(grey.width, s.width);
        ASSERT_EQ(grey.height, s.height);
        // ImageMagick shows one-bit PCX files with set bits black whatever the palette says;
        // the rows must still come out whole, in either polarity.
        size_t same = 0, inverted = 0;
        for (uint32_t y = 0; y < s.height; ++y)
            for (uint32_t x = 0; x < s.width; ++x) {
                const int want = pixel(x, y) ? 255 : 0;
                same += grey.pixels[y * s.width + x] == want;
                inverted += grey.pixels[y * s.width + x] == 255 - want;
            }
        EXPECT_TRUE(same == grey.pixels.size() || inverted == grey.pixels.size())
            << s.width << ": " << same << " equal, " << inverted << " inverted of " << grey.pixels.size();
    }
}

}  // namespace
}  // namespace kvx
