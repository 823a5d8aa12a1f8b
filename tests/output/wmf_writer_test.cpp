#include "output/wmf_writer.h"

#include <gtest/gtest.h>

#include "support/image_readers.h"
#include "writer_support.h"

namespace kvx {
namespace {

using namespace test;

// A small memory metafile: header, window, one rectangle, end record.
std::vector<uint8_t> SmallMetafile() {
    std::vector<uint16_t> words = {
        1, 9, 0x0300, 0, 0, 0, 0, 0, 0,  // header: size and largest record filled in below
        5, 0, 0x020B, 0, 0,              // SetWindowOrg (0, 0)
        5, 0, 0x020C, 500, 1500,         // SetWindowExt (1500, 500)
        7, 0, 0x041B, 400, 300, 100, 100,  // Rectangle (100, 100, 300, 400)
        3, 0, 0,                         // end
    };
    words[3] = static_cast<uint16_t>(words.size());
    words[6] = 7;
    std::vector<uint8_t> bytes;
    for (uint16_t w : words) {
        bytes.push_back(static_cast<uint8_t>(w));
        bytes.push_back(static_cast<uint8_t>(w >> 8));
    }
    return bytes;
}

TEST(WmfWriter, PlaceableHeader) {
    struct Row {
        int32_t width, height;
        uint16_t right, bottom;
    } rows[] = {
        {3810, 1270, 1500, 500},
        {1271, 1272, 500, 501},  // 500.39 and 500.79 round to the nearest unit
        {0, 0, 0, 0},
    };
    for (const auto& r : rows) {
        const auto a = PlaceableWmfHeader(r.width, r.height);
        const std::vector<uint8_t> h(a.begin(), a.end());
        EXPECT_EQ(Le32(h, 0), 0x9AC6CDD7u);
        EXPECT_EQ(Le16(h, 4), 0);
        EXPECT_EQ(Le16(h, 6), 0);
        EXPECT_EQ(Le16(h, 8), 0);
        EXPECT_EQ(Le16(h, 10), r.right) << r.width;
        EXPECT_EQ(Le16(h, 12), r.bottom) << r.height;
        EXPECT_EQ(Le16(h, 14), 1000);
        EXPECT_EQ(Le32(h, 16), 0u);
        uint16_t sum = 0;
        for (size_t i = 0; i < 20; i += 2) sum ^= Le16(h, i);
        EXPECT_EQ(Le16(h, 20), sum);
    }
    const auto a = PlaceableWmfHeader(3810, 1270);
    EXPECT_EQ(Le16(std::vector<uint8_t>(a.begin(), a.end()), 20), 0x50D1);
}

TEST(WmfWriter, HeaderThenTheMetafileBytesItsHeaderCounts) {
    ScratchDir dir;
    auto mf = SmallMetafile();
    const size_t counted = mf.size();
    mf.resize(mf.size() + 10, 0xEE);  // bytes past the counted size are not part of the metafile
    const std::string path = dir.file("a.wmf");
    ASSERT_EQ(WritePlaceableWmf(path.c_str(), mf.data(), mf.size(), 3810, 1270), -1);
    const auto f = ReadBytes(path);
    ASSERT_EQ(f.size(), 22 + counted);
    EXPECT_EQ(Le16(f, 10), 1500);
    EXPECT_TRUE(std::equal(f.begin() + 22, f.end(), mf.begin()));
    EXPECT_EQ(kvxtest::CheckWmf(f), "");
}

TEST(WmfWriter, MetafileShorterThanItsHeaderSaysWritesNothing) {
    ScratchDir dir;
    const auto mf = SmallMetafile();
    const std::string path = dir.file("b.wmf");
    EXPECT_EQ(WritePlaceableWmf(path.c_str(), mf.data(), mf.size() - 2, 100, 100), 0);
    EXPECT_EQ(WritePlaceableWmf(path.c_str(), mf.data(), 10, 100, 100), 0);
    EXPECT_EQ(WritePlaceableWmf(path.c_str(), nullptr, 0, 100, 100), 0);
    EXPECT_TRUE(dir.entries().empty());
}

TEST(WmfWriter, LibwmfRendersTheFile) {
    KVX_REQUIRE_TOOL("wmf2svg");
    ScratchDir dir;
    const auto mf = SmallMetafile();
    const std::string path = dir.file("c.wmf");
    ASSERT_EQ(WritePlaceableWmf(path.c_str(), mf.data(), mf.size(), 3810, 1270), -1);
    auto r = RunCommand("wmf2svg -o '" + dir.file("c.svg") + "' '" + path + "'");
    EXPECT_EQ(r.status, 0) << r.output;
    const std::string svg = ReadText(dir.file("c.svg"));
    EXPECT_NE(svg.find("<svg"), std::string::npos) << svg;
    EXPECT_NE(svg.find("rect"), std::string::npos) << svg;
}

}  // namespace
}  // namespace kvx
