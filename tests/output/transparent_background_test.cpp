// A drawing without background (transp) into a new bitmap or image file: nothing lies beneath it,
// so the image starts as the background colour (transparent in a PNG) and the bars stand on it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "korvexa.h"
#include "korvexa_platform.h"
#include "support/image_readers.h"
#include "support/symbol_image.h"
#include "writer_support.h"

namespace {

using kvxtest::GreyImage;

// The pixels of a one-bit or 32-bit bitmap as 0x00RRGGBB (monochrome: black or white).
struct Pixels {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

Pixels ReadBitmap(HBITMAP bitmap) {
    BITMAP bm{};
    Pixels out;
    if (KvxGetObjectA(bitmap, sizeof bm, &bm) == 0) return out;
    std::vector<uint8_t> bits(static_cast<size_t>(bm.bmWidthBytes) * bm.bmHeight);
    KvxGetBitmapBits(bitmap, static_cast<LONG>(bits.size()), bits.data());
    out.width = bm.bmWidth;
    out.height = bm.bmHeight;
    for (int y = 0; y < bm.bmHeight; ++y)
        for (int x = 0; x < bm.bmWidth; ++x) {
            const uint8_t* row = bits.data() + static_cast<size_t>(y) * bm.bmWidthBytes;
            if (bm.bmBitsPixel == 1)
                out.rgb.push_back((row[x / 8] >> (7 - x % 8)) & 1 ? 0xFFFFFF : 0);
            else
                out.rgb.push_back(reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF);
        }
    return out;
}

GreyImage Grey(const Pixels& p, uint32_t bar) {
    GreyImage g;
    g.width = p.width;
    g.height = p.height;
    for (uint32_t c : p.rgb) g.pixels.push_back(c == bar ? 0 : 255);
    return kvxtest::Pad(g, 20);
}

class TransparentDrawing : public kvxtest::LiveHandleTest {
protected:
    BarParams Params(COLORREF bar, COLORREF background) const {
        BarParams p = kvxtest::Block(8, "CODE39");
        p.flags = KVX_FLAG_TRANSP;
        p.shtext = 0;  // anti-aliased text in a colour bitmap would bring shades of its own
        p.fcolour = bar;
        p.bcolour = background;
        return p;
    }
    LOGFONTA font_ = kvxtest::TestFont();
    RECT rect_{0, 0, 3500, 1500};
};

TEST_F(TransparentDrawing, BitmapsStartAsTheBackground) {
    if (!kvxtest::HaveDecoder()) GTEST_SKIP() << "ZXing-C++ not built in";
    enum class Export { kMonochrome, kColour, kSized };
    struct Row {
        const char* name;
        Export use;
        COLORREF bar, background;
        uint32_t wantBar, wantBackground;  // 0x00RRGGBB as the bitmap holds them
    } rows[] = {
        {"BarCodeb: black on white whatever the colours", Export::kMonochrome, 0x0000FF, 0x00FFFF00, 0x000000, 0xFFFFFF},
        {"BarCodebc: the block's colours", Export::kColour, 0x800000, 0x00C0FFFF, 0x000080, 0xFFFFC0},
        {"BarCodeb2: monochrome in the block's colours", Export::kSized, 0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BarParams p = Params(row.bar, row.background);
        RECT r = rect_;
        HBITMAP bitmap = nullptr;
        SIZE size{700, 300};
        switch (row.use) {
            case Export::kMonochrome: BarCodeb(nullptr, &r, &font_, &p, &bitmap, nullptr); break;
            case Export::kColour: BarCodebc(nullptr, &r, &font_, &p, &bitmap, nullptr); break;
            case Export::kSized: BarCodeb2(nullptr, nullptr, &r, &font_, &size, &p, &bitmap, nullptr); break;
        }
        ASSERT_NE(bitmap, nullptr);
        const Pixels pixels = ReadBitmap(bitmap);
        KvxDeleteObject(bitmap);
        ASSERT_GT(pixels.width, 0);
        size_t bars = 0, background = 0;
        for (uint32_t c : pixels.rgb) {
            bars += c == row.wantBar;
            background += c == row.wantBackground;
        }
        EXPECT_EQ(bars + background, pixels.rgb.size()) << "bar and background colours only";
        EXPECT_GT(background, pixels.rgb.size() / 3) << "the background was never painted";
        EXPECT_EQ(pixels.at(0, 0), row.wantBackground);
        const kvxtest::Decoded d = kvxtest::DecodeLinear(Grey(pixels, row.wantBar), "Code39");
        EXPECT_TRUE(d.ok);
        EXPECT_EQ(d.text, "CODE39");
    }
}

TEST_F(TransparentDrawing, DibOfTheBitmapHasTheBackgroundBits) {
    BarParams p = Params(0x000000, 0xFFFFFF);
    RECT r = rect_;
    HGLOBAL dib = nullptr;
    ASSERT_NE(BarCoded(nullptr, &r, &font_, &p, &dib, nullptr), nullptr);
    const auto* bytes = static_cast<const uint8_t*>(KvxGlobalLock(dib));
    const uint32_t imageSize = kvx::test::Le32(std::vector<uint8_t>(bytes, bytes + 48), 20);
    size_t white = 0;
    for (uint32_t i = 0; i < imageSize; ++i) white += __builtin_popcount(bytes[48 + i]);
    KvxGlobalUnlock(dib);
    KvxGlobalFree(dib);
    EXPECT_GT(white, imageSize * 8 / 3) << "background bits (1) beside the bars";
}

TEST_F(TransparentDrawing, FilesDecodeAndPngLeavesTheBackgroundClear) {
    KVX_REQUIRE_TOOL("zbarimg");
    KVX_REQUIRE_TOOL("pngcheck");
    kvx::test::ScratchDir dir;
    for (const char* name : {"t.png", "t.gif", "t.bmp"}) {
        SCOPED_TRACE(name);
        BarParams p = Params(0x000000, 0xFFFFFF);
        RECT r = rect_;
        const std::string path = dir.file(name);
        const kvxtest::FileDrawing drawing = kvxtest::BarCodefDrawing(r, font_, p);
        ASSERT_NE(BarCodef(nullptr, &r, &font_, &p, path.c_str()), 0);
        EXPECT_EQ(kvxtest::CheckDrawnFile(path, drawing), "");
        const auto read = kvx::test::RunCommand("(zbarimg -q --raw '" + path + "' 2>/dev/null)");
        EXPECT_EQ(read.output, "CODE39\n");
    }
    const std::string png = kvx::test::ReadText(dir.file("t.png"));
    EXPECT_NE(png.find(std::string("tRNS\0\1", 6)), std::string::npos) << "white, the background, is transparent";
    const auto check = kvx::test::RunCommand("pngcheck '" + dir.file("t.png") + "'");
    EXPECT_EQ(check.status, 0) << check.output;
    // With a background the PNG stays opaque.
    BarParams p = kvxtest::Block(8, "CODE39");
    RECT r = rect_;
    const kvxtest::FileDrawing opaque = kvxtest::BarCodefDrawing(r, font_, p);
    ASSERT_EQ(BarCodef(nullptr, &r, &font_, &p, dir.file("o.png").c_str()), 1);
    EXPECT_EQ(kvxtest::CheckDrawnFile(dir.file("o.png"), opaque), "");
    EXPECT_EQ(kvx::test::ReadText(dir.file("o.png")).find("tRNS"), std::string::npos);
}

}  // namespace
