#include "output/gif_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "support/image_readers.h"
#include "writer_support.h"

namespace kvx {
namespace {

using namespace test;

// A plain GIF LZW decoder with the usual code-width rule (the width grows when the next
// free code reaches it), independent of the writer; it counts the clear codes it meets.
struct Decoded {
    std::vector<uint8_t> pixels;
    int clears = 0;
    bool ended = false;
    std::string error;
};

Decoded DecodeGif(const std::vector<uint8_t>& f) {
    Decoded d;
    if (f.size() < 13 + 6 + 10 + 2) {
        d.error = "short file";
        return d;
    }
    size_t at = 13 + 6;  // header, screen descriptor, two colours
    if (f[at] != 0x2C) {
        d.error = "no image separator";
        return d;
    }
    at += 10;
    const int minSize = f[at++];
    std::vector<uint8_t> data;
    while (at < f.size() && f[at] != 0) {
        const size_t n = f[at++];
        data.insert(data.end(), f.begin() + static_cast<long>(at), f.begin() + static_cast<long>(at + n));
        at += n;
    }
    if (at + 2 != f.size() || f[at] != 0 || f[at + 1] != 0x3B) d.error = "bad terminator or trailer";

    const int clear = 1 << minSize, end = clear + 1;
    std::vector<int> prefix(4096), suffix(4096);
    std::vector<uint8_t> stack;
    int width = minSize + 1, next = clear + 2, prev = -1;
    size_t bit = 0;
    auto firstOf = [&](int code) {
        while (code >= clear) code = prefix[code];
        return code;
    };
    auto emit = [&](int code) {
        stack.clear();
        while (code >= clear) {
            stack.push_back(static_cast<uint8_t>(suffix[code]));
            code = prefix[code];
        }
        stack.push_back(static_cast<uint8_t>(code));
        d.pixels.insert(d.pixels.end(), stack.rbegin(), stack.rend());
    };
    while (bit + width <= data.size() * 8) {
        int code = 0;
        for (int i = 0; i < width; ++i, ++bit) code |= ((data[bit / 8] >> (bit % 8)) & 1) << i;
        if (code == clear) {
            ++d.clears;
            width = minSize + 1;
            next = clear + 2;
            prev = -1;
            continue;
        }
        if (code == end) {
            d.ended = true;
            break;
        }
        if (prev < 0) {
            if (code >= clear) {
                d.error = "first code is not a pixel";
                break;
            }
            emit(code);
            prev = code;
            continue;
        }
        if (code > next || (code == next && next >= 4096)) {
            d.error = "code " + std::to_string(code) + " beyond the table (" + std::to_string(next) + ")";
            break;
        }
        if (next < 4096) {
            prefix[next] = prev;
            suffix[next] = firstOf(code == next ? prev : code);
            ++next;
            if (next == (1 << width) && width < 12) ++width;
        }
        emit(code);
        prev = code;
    }
    if (!d.ended && d.error.empty()) d.error = "no end code";
    return d;
}

std::vector<uint8_t> ExpectedPixels(uint32_t w, uint32_t h, const PixelFn& pixel) {
    std::vector<uint8_t> p;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) p.push_back(static_cast<uint8_t>(pixel(x, y)));
    return p;
}

TEST(GifWriter, OnePixelFile) {
    ScratchDir dir;
    const auto dib = MakeMonoDib(1, 1, [](uint32_t, uint32_t) { return 1; });
    const std::string path = dir.file("one.gif");
    ASSERT_EQ(WriteGifDib(path.c_str(), dib.data(), dib.size(), 0x0000FF, 0x00FFFF00), 1);
    // Codes clear (4), pixel 1, end (5), three bits each: 100 001 101 -> bytes 0x4C 0x01.
    const std::vector<uint8_t> expected = {'G', 'I', 'F', '8', '7', 'a', 1, 0, 1, 0, 0x90, 0, 0,
                                           0xFF, 0x00, 0x00,  // bar colour red
                                           0x00, 0xFF, 0xFF,  // background 0x00FFFF00
                                           0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2,
                                           2, 0x4C, 0x01, 0, 0x3B};
    EXPECT_EQ(ReadBytes(path), expected);
    EXPECT_EQ(kvxtest::FileShowsPicture(path, PictureOf(1, 1, [](uint32_t, uint32_t) { return 1; }), 0x0000FF, 0x00FFFF00),
              "");
}

struct GifCase {
    const char* name;
    uint32_t width, height;
    PixelFn pixel;
    int minClears;
};

std::vector<GifCase> Cases() {
    // Bars of widths 1 to 4 modules drawn at 2 pixels per module, repeated down the rows:
    // the table fills and is cleared many times.
    auto bars = [](uint32_t seed) {
        auto widths = std::make_shared<std::vector<uint8_t>>();
        std::mt19937 rng(seed);
        for (int i = 0; i < 20000; ++i) widths->push_back(static_cast<uint8_t>(1 + rng() % 4));
        return [widths](uint32_t x, uint32_t) {
            uint32_t module = x / 2, i = 0, colour = 0;
            while (module >= (*widths)[i]) module -= (*widths)[i++], colour ^= 1;
            return int(colour);
        };
    };
    // Bars and gaps of 1 to 6 pixels; row y starts rowStep x y pixels into them.
    auto narrowBars = [](uint32_t seed, uint32_t rowStep) {
        auto colours = std::make_shared<std::vector<uint8_t>>();
        std::mt19937 rng(seed);
        for (uint8_t c = 0; colours->size() < 70000; c ^= 1) colours->insert(colours->end(), 1 + rng() % 6, c);
        return [colours, rowStep](uint32_t x, uint32_t y) { return int((*colours)[x + rowStep * y]); };
    };
    // One row of bars of 1 to 40 pixels (306 wide), shifted by 7 pixels from row to row.
    auto shiftedRows = [] {
        auto row = std::make_shared<std::vector<uint8_t>>();
        std::mt19937 rng(808);
        rng.discard(3);
        for (uint8_t c = 0; row->size() < 306; c ^= 1) row->insert(row->end(), 1 + rng() % 40, c);
        return [row](uint32_t x, uint32_t y) { return int((*row)[(x + 7 * y) % 306]); };
    };
    return {
        {"one pixel", 1, 1, [](uint32_t, uint32_t) { return 0; }, 0},
        {"all background", 2000, 300, [](uint32_t, uint32_t) { return 1; }, 0},
        {"wide alternating bars", 5000, 8, narrowBars(3, 1013), 1},
        // The store fills when the code after the pending pixel would already be one bit wider:
        // the clear code has to be written at that width.
        {"store full as the codes widen", 306, 190, shiftedRows(), 1},
        // The table is cleared on the very last pixel, which has then been written already.
        {"clear on the last pixel", 1973, 19, narrowBars(3, 1973), 1},
        {"wide barcode", 6000, 12, bars(7), 1},
        {"barcode-like", 832, 354, bars(11), 1},
        {"odd width", 37, 5, [](uint32_t x, uint32_t y) { return int((x + y) % 3 == 0); }, 0},
    };
}

TEST(GifWriter, StandardDecodersReadTheDibsPixels) {
    ScratchDir dir;
    for (const auto& c : Cases()) {
        const auto dib = MakeMonoDib(c.width, c.height, c.pixel);
        const std::string path = dir.file("g.gif");
        ASSERT_EQ(WriteGifDib(path.c_str(), dib.data(), dib.size(), 0x000000, 0xFFFFFF), 1) << c.name;
        const auto expected = ExpectedPixels(c.width, c.height, c.pixel);
        const auto d = DecodeGif(ReadBytes(path));
        EXPECT_EQ(d.error, "") << c.name;
        EXPECT_GE(d.clears, 1 + c.minClears) << c.name;  // the stream starts with one
        EXPECT_TRUE(d.pixels == expected) << c.name << ": " << d.pixels.size() << " pixels decoded";
        // giflib, the decoder most programs use, in the file's colours.
        kvxtest::MonoPicture picture{static_cast<int>(c.width), static_cast<int>(c.height), expected};
        EXPECT_EQ(kvxtest::ComparePixels(kvxtest::DecodeGif(ReadBytes(path)), picture, 0x000000, 0xFFFFFF), "")
            << c.name;
    }
}

TEST(GifWriter, ImageMagickReadsTheDibsPixels) {
    KVX_REQUIRE_TOOL("convert");
    ScratchDir dir;
    for (const auto& c : Cases()) {
        const auto dib = MakeMonoDib(c.width, c.height, c.pixel);
        const std::string path = dir.file("m.gif");
        ASSERT_EQ(WriteGifDib(path.c_str(), dib.data(), dib.size(), 0x000000, 0xFFFFFF), 1) << c.name;
        auto id = RunCommand("identify '" + path + "'");
        EXPECT_EQ(id.status, 0) << c.name << id.output;
        EXPECT_EQ(id.output.find("warning"), std::string::npos) << c.name << id.output;
        const auto grey = ConvertToGrey(path, dir.file("m.pgm"));
        ASSERT_EQ(grey.width, c.width) << c.name;
        ASSERT_EQ(grey.height, c.height) << c.name;
        size_t wrong = 0;
        for (uint32_t y = 0; y < c.height; ++y)
            for (uint32_t x = 0; x < c.width; ++x)
                wrong += grey.pixels[y * c.width + x] != (c.pixel(x, y) ? 255 : 0);
        EXPECT_EQ(wrong, 0u) << c.name;
    }
}

TEST(GifWriter, OnlyCompleteOneBitImages) {
    ScratchDir dir;
    auto colour = MakeMonoDib(16, 2, [](uint32_t, uint32_t) { return 1; });
    colour[14] = 32;
    const auto good = MakeMonoDib(16, 2, [](uint32_t, uint32_t) { return 1; });
    const std::string path = dir.file("x.gif");
    EXPECT_EQ(WriteGifDib(path.c_str(), colour.data(), colour.size(), 0, 0xFFFFFF), 0);
    EXPECT_EQ(WriteGifDib(path.c_str(), good.data(), good.size() - 1, 0, 0xFFFFFF), 0);
    EXPECT_EQ(WriteGifDib(path.c_str(), nullptr, 0, 0, 0xFFFFFF), 0);
    EXPECT_TRUE(dir.entries().empty());
}

}  // namespace
}  // namespace kvx
