#include "output/png_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "support/image_readers.h"
#include "writer_support.h"

namespace kvx {
namespace {

using namespace test;

struct Chunk {
    std::string type;
    std::vector<uint8_t> data;
    uint32_t crc = 0;
};

std::vector<Chunk> Chunks(const std::vector<uint8_t>& f) {
    std::vector<Chunk> chunks;
    size_t at = 8;
    while (at + 12 <= f.size()) {
        const uint32_t len = Be32(f, at);
        Chunk c;
        c.type.assign(f.begin() + static_cast<long>(at + 4), f.begin() + static_cast<long>(at + 8));
        c.data.assign(f.begin() + static_cast<long>(at + 8), f.begin() + static_cast<long>(at + 8 + len));
        c.crc = Be32(f, at + 8 + len);
        chunks.push_back(c);
        at += 12 + len;
    }
    return chunks;
}

std::vector<uint8_t> Inflate(const std::vector<uint8_t>& data, size_t expected) {
    std::vector<uint8_t> out(expected + 16);
    uLongf size = out.size();
    if (uncompress(out.data(), &size, data.data(), data.size()) != Z_OK) return {};
    out.resize(size);
    return out;
}

// The image rows of inflated data (filter byte and rowBytes bytes each), with the filters undone:
// None (0) and Up (2), the two the writer uses. Empty for any other filter type.
std::vector<uint8_t> Unfilter(const std::vector<uint8_t>& raw, size_t rowBytes, std::vector<int>* filters = nullptr) {
    std::vector<uint8_t> rows;
    for (size_t at = 0; at + rowBytes + 1 <= raw.size(); at += rowBytes + 1) {
        const int filter = raw[at];
        if (filters != nullptr) filters->push_back(filter);
        if (filter != 0 && filter != 2) return {};
        for (size_t i = 0; i < rowBytes; ++i) {
            const uint8_t above = rows.size() >= rowBytes ? rows[rows.size() - rowBytes] : 0;
            rows.push_back(static_cast<uint8_t>(raw[at + 1 + i] + (filter == 2 ? above : 0)));
        }
    }
    return rows;
}

std::vector<std::string> Types(const std::vector<Chunk>& chunks) {
    std::vector<std::string> t;
    for (const auto& c : chunks) t.push_back(c.type);
    return t;
}

TEST(PngWriter, SixteenByTwoLayout) {
    ScratchDir dir;
    const std::vector<uint8_t> rows = {0x0F, 0xF0, 0xA5, 0x5A};
    const std::string path = dir.file("a.png");
    ASSERT_EQ(WritePngImage(path.c_str(), 16, 2, 2, rows.data(), {600, 600}), 1);
    const auto f = ReadBytes(path);
    ASSERT_GE(f.size(), 8u);
    EXPECT_EQ(std::vector<uint8_t>(f.begin(), f.begin() + 8), (std::vector<uint8_t>{137, 80, 78, 71, 13, 10, 26, 10}));
    const auto chunks = Chunks(f);
    EXPECT_EQ(Types(chunks), (std::vector<std::string>{"IHDR", "tEXt", "pHYs", "IDAT", "IEND"}));
    ASSERT_EQ(chunks.size(), 5u);
    EXPECT_EQ(chunks[0].data, (std::vector<uint8_t>{0, 0, 0, 16, 0, 0, 0, 2, 1, 0, 0, 0, 0}));
    EXPECT_EQ(std::string(chunks[1].data.begin(), chunks[1].data.end()), std::string("Software\0Quorix", 15));
    // The first row unfiltered, the next as its difference from the one above (Up).
    EXPECT_EQ(Inflate(chunks[3].data, 6), (std::vector<uint8_t>{0, 0x0F, 0xF0, 2, 0xA5 - 0x0F, 0x5A - 0xF0 + 0x100}));
    EXPECT_TRUE(chunks[4].data.empty());
    EXPECT_EQ(kvxtest::FileShowsPicture(path, PictureOf(16, 2, RowsPixel(rows, 2)), 0, 0xFFFFFF), "");
    for (const auto& c : chunks) {
        uLong crc = crc32(0, reinterpret_cast<const Bytef*>(c.type.data()), 4);
        if (!c.data.empty()) crc = crc32(crc, c.data.data(), static_cast<uInt>(c.data.size()));
        EXPECT_EQ(c.crc, crc) << c.type;
    }
}

TEST(PngWriter, PhysicalSizeIsTheResolutionUsed) {
    struct Row {
        int32_t dpiX, dpiY;
        uint32_t perMetreX, perMetreY;  // 0: no pHYs chunk
        const char* why;
    } rows[] = {
        {600, 600, 23622, 23622, "the default"},
        {96, 96, 3779, 3779, "the screen"},
        {200, 200, 7874, 7874, "the six round resolutions give the bytes they always gave"},
        {300, 300, 11811, 11811, ""},
        {1200, 1200, 47244, 47244, ""},
        {2400, 2400, 94488, 94488, ""},
        {150, 150, 5905, 5905, "a label printer: not 200 dpi, which would print at 75 %"},
        {203, 203, 7992, 7992, "a label printer"},
        {1799, 1799, 70826, 70826, "not rounded to 1200"},
        {300, 600, 11811, 23622, "each direction its own"},
        {300, 0, 11811, 11811, "no vertical resolution: the horizontal one"},
        {0, 600, 0, 0, "no resolution, no chunk"},
        {-5, -5, 0, 0, ""},
    };
    ScratchDir dir;
    const std::vector<uint8_t> pixels(4, 0xFF);
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.dpiX) + " x " + std::to_string(r.dpiY) + " " + r.why);
        const std::string path = dir.file("p.png");
        ASSERT_EQ(WritePngImage(path.c_str(), 16, 2, 2, pixels.data(), {r.dpiX, r.dpiY}), 1);
        EXPECT_EQ(kvxtest::FileShowsPicture(path, PictureOf(16, 2, RowsPixel(pixels, 2)), 0, 0xFFFFFF), "");
        const auto chunks = Chunks(ReadBytes(path));
        if (r.perMetreX == 0) {
            EXPECT_EQ(Types(chunks), (std::vector<std::string>{"IHDR", "tEXt", "IDAT", "IEND"}));
            continue;
        }
        ASSERT_EQ(chunks.size(), 5u);
        ASSERT_EQ(chunks[2].type, "pHYs");
        EXPECT_EQ(Be32(chunks[2].data, 0), r.perMetreX);
        EXPECT_EQ(Be32(chunks[2].data, 4), r.perMetreY);
        EXPECT_EQ(chunks[2].data.at(8), 1);
    }
}

TEST(PngWriter, ClearWhiteMarksTheWhitePixelsTransparent) {
    ScratchDir dir;
    const std::vector<uint8_t> pixels = {0x0F, 0xF0, 0xA5, 0x5A};
    const std::string path = dir.file("t.png");
    ASSERT_EQ(WritePngImage(path.c_str(), 16, 2, 2, pixels.data(), {600, 600, true}), 1);
    const auto chunks = Chunks(ReadBytes(path));
    EXPECT_EQ(Types(chunks), (std::vector<std::string>{"IHDR", "tEXt", "pHYs", "tRNS", "IDAT", "IEND"}));
    ASSERT_EQ(chunks.size(), 6u);
    EXPECT_EQ(chunks[3].data, (std::vector<uint8_t>{0, 1})) << "grey sample 1, white";
    EXPECT_EQ(kvxtest::FileShowsPicture(path, PictureOf(16, 2, RowsPixel(pixels, 2)), 0, 0xFFFFFF, true), "");
}

TEST(PngWriter, RowsCarryOnlyTheWidthsBytes) {
    // A bitmap 200 pixels wide has rows of 26 bytes (16-bit padding); the PNG rows hold 25.
    ScratchDir dir;
    std::vector<uint8_t> rows(26 * 3, 0xFF);
    for (size_t y = 0; y < 3; ++y) rows[y * 26 + 25] = 0x00;  // padding byte
    const std::string path = dir.file("w.png");
    ASSERT_EQ(WritePngImage(path.c_str(), 200, 3, 26, rows.data(), {600, 600}), 1);
    const auto chunks = Chunks(ReadBytes(path));
    const auto raw = Inflate(chunks.at(3).data, 3 * 26);
    ASSERT_EQ(raw.size(), 3u * 26);
    EXPECT_EQ(Unfilter(raw, 25), std::vector<uint8_t>(3 * 25, 0xFF));
    EXPECT_EQ(kvxtest::FileShowsPicture(path, PictureOf(200, 3, RowsPixel(rows, 26)), 0, 0xFFFFFF), "");
}

TEST(PngWriter, RowsAreFilteredForRunsOfTheSameRow) {
    // Bars: the rows repeat; text: rows that differ. The first row has no filter, a row like the
    // one above is Up and all zeros, the others Up or none; the pixels come back unchanged.
    ScratchDir dir;
    const uint32_t width = 100, height = 40, bytesPerRow = 14;
    auto pixel = [](uint32_t x, uint32_t y) { return y < 30 ? int(x / 3 % 2) : int((x * 7 + y * 3) % 5 == 0); };
    const auto rows = MakeRows(width, height, bytesPerRow, pixel);
    const std::string path = dir.file("f.png");
    ASSERT_EQ(WritePngImage(path.c_str(), width, height, bytesPerRow, rows.data(), {600, 600}), 1);
    const auto chunks = Chunks(ReadBytes(path));
    const size_t rowBytes = 13;
    const auto raw = Inflate(chunks.at(3).data, height * (rowBytes + 1));
    ASSERT_EQ(raw.size(), height * (rowBytes + 1));
    std::vector<int> filters;
    const auto back = Unfilter(raw, rowBytes, &filters);
    std::vector<uint8_t> want;
    for (uint32_t y = 0; y < height; ++y)
        want.insert(want.end(), rows.begin() + y * bytesPerRow, rows.begin() + y * bytesPerRow + rowBytes);
    EXPECT_EQ(back, want);
    EXPECT_EQ(kvxtest::FileShowsPicture(path, PictureOf(width, height, pixel), 0, 0xFFFFFF), "");
    ASSERT_EQ(filters.size(), height);
    EXPECT_EQ(filters[0], 0);
    for (uint32_t y = 1; y < 30; ++y) {
        EXPECT_EQ(filters[y], 2) << y;
        EXPECT_EQ(std::vector<uint8_t>(raw.begin() + y * 14 + 1, raw.begin() + y * 14 + 14), std::vector<uint8_t>(13, 0)) << y;
    }
    // The same writer on the next file of the thread starts a new stream.
    ASSERT_EQ(WritePngImage(path.c_str(), width, height, bytesPerRow, rows.data(), {600, 600}), 1);
    EXPECT_EQ(Unfilter(Inflate(Chunks(ReadBytes(path)).at(3).data, height * 14), rowBytes), want);
    EXPECT_EQ(kvxtest::FileShowsPicture(path, PictureOf(width, height, pixel), 0, 0xFFFFFF), "");
}

TEST(PngWriter, InputsThatMakeNoImage) {
    ScratchDir dir;
    const std::vector<uint8_t> rows(64, 0);
    const std::string path = dir.file("n.png");
    EXPECT_EQ(WritePngImage(path.c_str(), 16, 2, 0, rows.data(), {600, 600}), 0);   // no bytes per row
    EXPECT_EQ(WritePngImage(path.c_str(), 16, 2, 2, nullptr, {600, 600}), 0);
    EXPECT_EQ(WritePngImage(path.c_str(), 24, 2, 2, rows.data(), {600, 600}), 0);   // rows shorter than the width
    EXPECT_EQ(WritePngImage(path.c_str(), 16, 0, 2, rows.data(), {600, 600}), 0);
    EXPECT_EQ(WritePngImage(path.c_str(), 70000, 1, 8750, rows.data(), {600, 600}), 0);  // beyond 16 bits
    EXPECT_TRUE(dir.entries().empty());
}

TEST(PngWriter, PngcheckAndImageMagickAccept) {
    KVX_REQUIRE_TOOL("pngcheck");
    KVX_REQUIRE_TOOL("convert");
    ScratchDir dir;
    struct Row {
        uint32_t width, height, bytesPerRow;
    } sizes[] = {{16, 2, 2}, {832, 354, 104}, {200, 50, 26}, {1, 1, 2}};
    for (const auto& s : sizes) {
        auto pixel = [](uint32_t x, uint32_t y) { return int((x / 7 + y / 3) % 2); };
        const auto rows = MakeRows(s.width, s.height, s.bytesPerRow, pixel);
        const std::string path = dir.file("c.png");
        ASSERT_EQ(WritePngImage(path.c_str(), s.width, s.height, s.bytesPerRow, rows.data(), {600, 600}), 1);
        auto check = RunCommand("pngcheck -v '" + path + "'");
        EXPECT_EQ(check.status, 0) << check.output;
        EXPECT_NE(check.output.find("No errors"), std::string::npos) << check.output;
        const auto grey = ConvertToGrey(path, dir.file("c.pgm"));
        ASSERT_EQ(grey.width, s.width);
        ASSERT_EQ(grey.height, s.height);
        for (uint32_t y = 0; y < s.height; ++y)
            for (uint32_t x = 0; x < s.width; ++x)
                ASSERT_EQ(grey.pixels[y * s.width + x], pixel(x, y) ? 255 : 0) << s.width << ": " << x << "," << y;
    }
}

// libpng reads every image back as the rows give it, in black and white (greyscale) and in other
// colours (a palette of the two), with the background clear where asked.
TEST(PngWriter, LibpngReadsThePixelsInTheirColours) {
    struct Colours {
        ImageColours colours;
        bool clear;
        int colourType;
    } colourRows[] = {
        {{0x000000, 0xFFFFFF}, false, 0}, {{0x000000, 0xFFFFFF}, true, 0},
        {{0x0000C0, 0x80FFFF}, false, 3}, {{0xFFFFFF, 0x000000}, true, 3},
    };
    struct Size {
        uint32_t width, height, bytesPerRow;
    } sizes[] = {{16, 2, 2}, {832, 354, 104}, {200, 50, 26}, {1, 1, 2}};
    for (const auto& c : colourRows) {
        for (const auto& s : sizes) {
            SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + " colours " +
                         std::to_string(c.colours.bar) + "/" + std::to_string(c.colours.background));
            auto pixel = [](uint32_t x, uint32_t y) { return int((x / 7 + y / 3) % 2); };
            const auto rows = MakeRows(s.width, s.height, s.bytesPerRow, pixel);
            std::vector<uint8_t> bytes;
            ByteWriter out(bytes);
            ASSERT_TRUE(EncodePng(static_cast<int32_t>(s.width), static_cast<int32_t>(s.height),
                                  static_cast<int32_t>(s.bytesPerRow), rows.data(), {600, 600, c.clear, c.colours}, out));
            EXPECT_EQ(bytes.at(24), 1) << "one bit a pixel";
            EXPECT_EQ(bytes.at(25), c.colourType);
            EXPECT_EQ(kvxtest::ComparePixels(kvxtest::DecodePng(bytes), PictureOf(s.width, s.height, pixel), c.colours.bar,
                                             c.colours.background, c.clear),
                      "");
        }
    }
}

}  // namespace
}  // namespace kvx
