#include "output/row_deflate.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "korvexa.h"
#include "korvexa_platform.h"
#include "writer_support.h"

namespace kvx {
namespace {

// What zlib makes of the stream: the filtered rows, or empty when it refuses the stream (a bad
// code, a distance before the start, a wrong checksum, bytes left over).
std::vector<uint8_t> Inflate(const uint8_t* data, size_t size, size_t expected) {
    std::vector<uint8_t> out(expected + 64);
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return {};
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&z, Z_FINISH);
    const bool whole = status == Z_STREAM_END && z.avail_in == 0;
    out.resize(z.total_out);
    inflateEnd(&z);
    return whole ? out : std::vector<uint8_t>{};
}

// The rows back from the filtered stream: None (0) and Up (2) only.
std::vector<uint8_t> Unfilter(const std::vector<uint8_t>& raw, size_t rowBytes, std::vector<int>& filters) {
    std::vector<uint8_t> rows;
    for (size_t at = 0; at + rowBytes + 1 <= raw.size(); at += rowBytes + 1) {
        filters.push_back(raw[at]);
        if (raw[at] != 0 && raw[at] != 2) return {};
        for (size_t i = 0; i < rowBytes; ++i) {
            const uint8_t above = rows.size() >= rowBytes ? rows[rows.size() - rowBytes] : 0;
            rows.push_back(static_cast<uint8_t>(raw[at + 1 + i] + (raw[at] == 2 ? above : 0)));
        }
    }
    return rows;
}

using Maker = void (*)(std::vector<uint8_t>& rows, size_t rowBytes, size_t height, std::mt19937& random);

void Noise(std::vector<uint8_t>& rows, size_t, size_t, std::mt19937& random) {
    for (auto& b : rows) b = static_cast<uint8_t>(random());
}
// Upright bars: one row of runs, repeated, then rows of text that differ.
void BarsThenText(std::vector<uint8_t>& rows, size_t rowBytes, size_t height, std::mt19937& random) {
    for (size_t i = 0; i < rowBytes; ++i) rows[i] = (i / 3) % 2 ? 0xFF : (i % 5 ? 0x00 : 0x3C);
    const size_t bars = height * 3 / 4;
    for (size_t y = 1; y < bars; ++y) std::memcpy(&rows[y * rowBytes], &rows[0], rowBytes);
    for (size_t y = bars; y < height; ++y)
        for (size_t i = 0; i < rowBytes; ++i) rows[y * rowBytes + i] = random() % 4 ? 0x00 : static_cast<uint8_t>(random());
}
// Turned bars: every row one colour, in bands, so runs reach across whole rows.
void Bands(std::vector<uint8_t>& rows, size_t rowBytes, size_t height, std::mt19937&) {
    for (size_t y = 0; y < height; ++y) std::memset(&rows[y * rowBytes], (y / 3) % 2 ? 0xFF : 0x00, rowBytes);
}
// One row of noise, then the same row again and again.
void Repeated(std::vector<uint8_t>& rows, size_t rowBytes, size_t height, std::mt19937& random) {
    for (size_t i = 0; i < rowBytes; ++i) rows[i] = static_cast<uint8_t>(random());
    for (size_t y = 1; y < height; ++y) std::memcpy(&rows[y * rowBytes], &rows[0], rowBytes);
}
// Groups of equal rows of every length, each group unlike the one before.
void Groups(std::vector<uint8_t>& rows, size_t rowBytes, size_t height, std::mt19937& random) {
    size_t y = 0;
    for (size_t group = 1; y < height; ++group) {
        std::vector<uint8_t> row(rowBytes);
        for (auto& b : row) b = random() % 3 ? static_cast<uint8_t>(group) : static_cast<uint8_t>(random());
        for (size_t r = 0; r < group % 5 && y < height; ++r, ++y) std::memcpy(&rows[y * rowBytes], row.data(), rowBytes);
    }
}

// Bytes whose counts grow as the Fibonacci numbers, shuffled: their Huffman code would be deeper
// than the 15 bits deflate allows.
void Skewed(std::vector<uint8_t>& rows, size_t, size_t, std::mt19937& random) {
    std::vector<uint8_t> bytes;
    for (size_t k = 0, a = 1, b = 1; k < 26; ++k, b = a + b, a = b - a) bytes.insert(bytes.end(), a, static_cast<uint8_t>(k * 9 + 1));
    bytes.resize(rows.size(), 0xEE);
    std::shuffle(bytes.begin(), bytes.end(), random);
    rows = bytes;
}

constexpr int kFixed = 1, kHuffman = 2, kEither = 0;  // the block type expected

TEST(RowDeflate, ZlibReadsBackEveryRow) {
    struct Case {
        const char* what;
        Maker make;
        size_t rowBytes, height;
        int blockType = kEither;
    } cases[] = {
        {"one byte: the fixed codes take fewer bits than a header", Noise, 1, 1, kFixed},
        {"one row of noise", Noise, 60, 1},
        {"noise", Noise, 61, 40},
        {"a Code 128 at 300 dpi", BarsThenText, 60, 177, kHuffman},
        {"an EAN-13 at 600 dpi", BarsThenText, 116, 637, kHuffman},
        {"skewed byte counts in one row: a code limited to 15 bits", Skewed, 318000, 1, kHuffman},
        {"rows of 258 bytes: copies of 259 bytes split as 256 and 3", BarsThenText, 258, 12},
        {"rows of 259 bytes", BarsThenText, 259, 12},
        {"rows of 257 bytes", Groups, 257, 60},
        {"turned bars, runs across rows", Bands, 13, 90},
        {"turned bars, runs longer than a match", Bands, 700, 9},
        {"groups of equal rows", Groups, 7, 200},
        {"groups of equal rows, wide", Groups, 1000, 60},
        {"the widest PNG row, 65535 pixels", BarsThenText, 8192, 6},
        {"the row above 32768 bytes back, as far as a copy reaches", BarsThenText, 32767, 5},
        {"the row above one byte farther", BarsThenText, 32768, 5},
        {"rows beyond the window: no copies of the row above", Groups, 40000, 9},
        {"more repeated rows than the checksum's modulus, 65521", Repeated, 1, 70000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::mt19937 random(static_cast<unsigned>(c.rowBytes * 31 + c.height));
        // Rows with padding after each, which the stream must leave out.
        const size_t stride = c.rowBytes + 3;
        std::vector<uint8_t> rows(c.rowBytes * c.height);
        c.make(rows, c.rowBytes, c.height, random);
        std::vector<uint8_t> padded(stride * c.height, 0xA5);
        for (size_t y = 0; y < c.height; ++y) std::memcpy(&padded[y * stride], &rows[y * c.rowBytes], c.rowBytes);

        RowDeflateBuffers buffers;
        const size_t size = DeflateRows(static_cast<int32_t>(c.height), c.rowBytes, static_cast<int32_t>(stride),
                                        padded.data(), buffers);
        ASSERT_GT(size, 2u);
        if (c.blockType != kEither) EXPECT_EQ((buffers.out[2] >> 1) & 3, c.blockType);
        const auto raw = Inflate(buffers.out.data(), size, c.height * (c.rowBytes + 1));
        ASSERT_EQ(raw.size(), c.height * (c.rowBytes + 1));
        std::vector<int> filters;
        EXPECT_EQ(Unfilter(raw, c.rowBytes, filters), rows);
        EXPECT_EQ(filters.at(0), 0) << "the first row has no row above";
        for (size_t y = 1; y < c.height; ++y) {
            if (std::memcmp(&rows[y * c.rowBytes], &rows[(y - 1) * c.rowBytes], c.rowBytes) != 0) continue;
            EXPECT_EQ(filters[y], 2) << "a repeated row is Up and zeros: row " << y;
        }
        // The same buffers for the next image, as a thread keeps them.
        const size_t again = DeflateRows(static_cast<int32_t>(c.height), c.rowBytes, static_cast<int32_t>(stride),
                                         padded.data(), buffers);
        EXPECT_EQ(again, size);
    }
}

TEST(RowDeflate, RepeatedRowsCostAlmostNothing) {
    // 10000 rows of bars: the first row's literals and runs, then copies of the row above.
    const size_t rowBytes = 60, height = 10000;
    std::vector<uint8_t> rows(rowBytes * height);
    std::mt19937 random(7);
    BarsThenText(rows, rowBytes, 4, random);
    for (size_t y = 1; y < height; ++y) std::memcpy(&rows[y * rowBytes], &rows[0], rowBytes);
    RowDeflateBuffers buffers;
    const size_t size = DeflateRows(static_cast<int32_t>(height), rowBytes, static_cast<int32_t>(rowBytes), rows.data(), buffers);
    EXPECT_LT(size, height * rowBytes / 100) << "610 kB of rows";
    EXPECT_EQ(Inflate(buffers.out.data(), size, height * (rowBytes + 1)).size(), height * (rowBytes + 1));
}

// Narrow rows (a filtered row of 2 or 3 bytes) in runs of equal rows: a repeated row's copy of
// the one above can be shorter than the three bytes a deflate match must have.
TEST(RowDeflate, NarrowRowsInRunsOfEqualRows) {
    for (size_t rowBytes = 1; rowBytes <= 16; ++rowBytes) {
        for (size_t run = 1; run <= 6; ++run) {
            SCOPED_TRACE("row of " + std::to_string(rowBytes) + " bytes, runs of " + std::to_string(run));
            // Groups of `run` equal rows, each group unlike the one before, then a lone row.
            std::vector<uint8_t> rows;
            std::mt19937 random(static_cast<unsigned>(rowBytes * 7 + run));
            for (int group = 0; group < 5; ++group) {
                std::vector<uint8_t> row(rowBytes);
                for (auto& b : row) b = static_cast<uint8_t>(random());
                row[0] = static_cast<uint8_t>(group * 37 + 1);  // unlike the group before
                for (size_t r = 0; r < run; ++r) rows.insert(rows.end(), row.begin(), row.end());
            }
            rows.insert(rows.end(), rowBytes, 0x5A);
            const size_t height = rows.size() / rowBytes;
            RowDeflateBuffers buffers;
            const size_t size = DeflateRows(static_cast<int32_t>(height), rowBytes, static_cast<int32_t>(rowBytes),
                                            rows.data(), buffers);
            const auto raw = Inflate(buffers.out.data(), size, height * (rowBytes + 1));
            ASSERT_EQ(raw.size(), height * (rowBytes + 1)) << "zlib refuses the stream";
            std::vector<int> filters;
            EXPECT_EQ(Unfilter(raw, rowBytes, filters), rows);
        }
    }
}

// PNG files of narrow drawings, read by libpng and compared pixel for pixel with the bitmap of the
// same drawing.
class NarrowPngFiles : public ::testing::Test {
protected:
    void SetUp() override {
        BarInit(&params_);
        std::memset(&font_, 0, sizeof font_);
        font_.lfHeight = 10;
        std::strcpy(font_.lfFaceName, "Arial");
    }
    // Pixels of the file, one byte each (0 black); empty when libpng cannot read it.
    static std::vector<uint8_t> ReadPng(const std::string& path, uint32_t& width, uint32_t& height) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
        image.format = PNG_FORMAT_GRAY;
        std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
            png_image_free(&image);
            return {};
        }
        width = image.width;
        height = image.height;
        return pixels;
    }
    BarParams params_{};
    LOGFONTA font_{};
    test::ScratchDir dir_;
};

TEST_F(NarrowPngFiles, LibpngReadsWhatTheBitmapShows) {
    struct Case {
        const char* data;
        int32_t orien;
        int32_t width, height;
        int32_t shtext = 1;
    } cases[] = {
        {"A", 1, 4, 100},  // Code 39 turned: a few rows per module, every row 1 byte
        {"A", 1, 1, 60, 0},
        {"A", 1, 8, 200},
        {"A", 2, 9, 150},
        {"AB", 1, 16, 300},
        {"A", 0, 3, 40, 0},  // upright and squeezed: the same row again and again
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.data) + " orientation " + std::to_string(c.orien) + ", " + std::to_string(c.width) +
                     " x " + std::to_string(c.height));
        params_.code = 8;
        std::strcpy(params_.data, c.data);
        params_.orien = c.orien;
        params_.shtext = c.shtext;
        params_.errcode = 0;
        RECT rect{0, 0, 1000, 3000};
        SIZE size{c.width, c.height};
        const std::string path = dir_.file("narrow.png");
        ASSERT_EQ(BarCodef2(nullptr, nullptr, &rect, &font_, &size, &params_, path.c_str()), 1);
        uint32_t w = 0, h = 0;
        const auto png = ReadPng(path, w, h);
        ASSERT_FALSE(png.empty()) << "libpng cannot read the file";
        ASSERT_EQ(w, static_cast<uint32_t>(c.width));
        ASSERT_EQ(h, static_cast<uint32_t>(c.height));

        HBITMAP bitmap = nullptr;
        rect = {0, 0, 1000, 3000};
        size = {c.width, c.height};
        params_.errcode = 0;
        ASSERT_NE(BarCodeb2(nullptr, nullptr, &rect, &font_, &size, &params_, &bitmap, nullptr), nullptr);
        BITMAP bm{};
        KvxGetObjectA(bitmap, sizeof bm, &bm);
        std::vector<uint8_t> bits(static_cast<size_t>(bm.bmWidthBytes) * static_cast<size_t>(bm.bmHeight));
        KvxGetBitmapBits(bitmap, static_cast<LONG>(bits.size()), bits.data());
        KvxDeleteObject(bitmap);
        ASSERT_EQ(bm.bmHeight, c.height);
        int differ = 0, dark = 0;
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                const bool white = (bits[y * static_cast<size_t>(bm.bmWidthBytes) + x / 8] >> (7 - x % 8)) & 1;
                differ += (png[y * w + x] != 0) != white;
                dark += !white;
            }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(dark, 0) << "the drawing has bars";
    }
}

TEST(RowDeflate, NoRowsNoStream) {
    RowDeflateBuffers buffers;
    const uint8_t row[1] = {0};
    EXPECT_EQ(DeflateRows(0, 1, 1, row, buffers), 0u);
    EXPECT_EQ(DeflateRows(1, 0, 1, row, buffers), 0u);
}

}  // namespace
}  // namespace kvx
