#include "output/dib.h"

#include <gtest/gtest.h>

#include "writer_support.h"

namespace kvx {
namespace {

TEST(DibReading, ColourCount) {
    struct Row {
        uint32_t headerSize;
        uint16_t bits;
        uint32_t used;
        uint32_t expected;
    } rows[] = {
        {12, 1, 0, 2},   {12, 4, 0, 16},   {12, 8, 0, 256}, {12, 24, 0, 0},
        {12, 1, 7, 2},   // a core header has no colours-used field
        {40, 1, 0, 2},   {40, 32, 0, 0},   {40, 32, 2, 2},  // colour bitmaps still carry two entries
        {40, 8, 16, 16},
    };
    for (const auto& r : rows)
        EXPECT_EQ(DibColourCount(r.headerSize, r.bits, r.used), r.expected)
            << r.headerSize << "/" << r.bits << "/" << r.used;
}

TEST(DibReading, ImageSizeRoundsRowsUpTo32Bits) {
    EXPECT_EQ(DibImageSize(1, 1, 1), 4u);
    EXPECT_EQ(DibImageSize(1, 32, 2), 8u);
    EXPECT_EQ(DibImageSize(1, 33, 2), 16u);
    EXPECT_EQ(DibImageSize(1, 832, 354), 104u * 354);
    EXPECT_EQ(DibImageSize(32, 3, 2), 24u);
}

TEST(DibReading, MonochromeRowsFromTheTop) {
    // Only the top row is dark: it is stored last.
    const auto dib = test::MakeMonoDib(8, 3, [](uint32_t, uint32_t y) { return y == 0 ? 0 : 1; }, 0x0000FF, 0x00FFFF00);
    auto image = MonoDib::From(dib.data(), dib.size());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 8u);
    EXPECT_EQ(image->height(), 3u);
    EXPECT_EQ(image->row(0)[0], 0x00);
    EXPECT_EQ(image->row(1)[0], 0xFF);
    EXPECT_EQ(image->row(0), dib.data() + 48 + 2 * 4);
    EXPECT_EQ(image->colour(0), 0x0000FFu);
    EXPECT_EQ(image->colour(1), 0x00FFFF00u);
}

TEST(DibReading, MonochromeRejectsWhatItCannotRead) {
    const auto good = test::MakeMonoDib(8, 3, [](uint32_t, uint32_t) { return 1; });
    auto colour = good;
    colour[14] = 32;
    auto compressed = good;
    compressed[16] = 1;
    auto noRows = good;
    noRows[8] = 0;
    EXPECT_FALSE(MonoDib::From(colour.data(), colour.size()));
    EXPECT_FALSE(MonoDib::From(compressed.data(), compressed.size()));
    EXPECT_FALSE(MonoDib::From(noRows.data(), noRows.size()));
    EXPECT_FALSE(MonoDib::From(good.data(), good.size() - 1));
    EXPECT_TRUE(MonoDib::From(good.data(), good.size()));
}

}  // namespace
}  // namespace kvx
