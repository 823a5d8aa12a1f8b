#include "engine/postscript.h"
#include "output/eps_writer.h"

#include <gtest/gtest.h>

#include <sstream>

#include "writer_support.h"

namespace kvx {
namespace {

using namespace test;

std::vector<std::string> Lines(const std::string& text, const std::string& end) {
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t next; (next = text.find(end, at)) != std::string::npos; at = next + end.size())
        lines.push_back(text.substr(at, next - at));
    if (at < text.size()) lines.push_back(text.substr(at));
    return lines;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(EpsNumbers, EightSignificantDigits) {
    struct Row {
        double value;
        const char* text;
    } rows[] = {
        {0, "0."},
        {42, "42."},
        {12, "12."},
        {0.5, "0.5"},
        {0.1, "0.1"},
        {0.05, "5.e-002"},           // decimal exponent -2: exponent form
        {0.0012345, "1.2345e-003"},
        {-3.25, "-3.25"},
        {EpsExtent(4000), "113.38583"},  // single-precision products
        {EpsExtent(1500), "42.519684"},
        {12345678, "12345678."},     // exponent 7 stays fixed
        {123456789, "1.2345679e+008"},
        {9.999999999, "10."},        // rounding moves the exponent
        {-0.05, "-5.e-002"},
        {1e-5, "1.e-005"},
    };
    for (const auto& r : rows) EXPECT_EQ(PsNumber(r.value), r.text) << r.value;
}

TEST(EpsVector, HeaderPrologAndBody) {
    ScratchDir dir;
    const std::string path = dir.file("v.eps");
    const std::string body = "56.692913 42.519684 28.346457 -42.519684 rectfill\r\n";
    ASSERT_EQ(WriteEpsVectorFile(path.c_str(), body, EpsExtent(4000), EpsExtent(1500), 0, {12, 22, 2026}), 1);
    const std::string text = ReadText(path);
    ASSERT_GE(text.size(), 7u);
    EXPECT_EQ(text.substr(text.size() - 7), "%%EOF\r\n");
    const auto lines = Lines(text, "\r\n");
    for (const auto& l : lines) EXPECT_EQ(l.find('\n'), std::string::npos) << "bare line feed in " << l;
    const std::vector<std::string> head(lines.begin(), lines.begin() + 6);
    EXPECT_EQ(head, (std::vector<std::string>{"%!PS-Adobe-3.0 EPSF-3.0", "%%BoundingBox: 0. 0. 113.38583 42.519684",
                                              "%%Creator: Bandwise ", "%%CreationDate: 12/22/26", "%%EndComments",
                                              "%%EndProlog"}));
    EXPECT_TRUE(Contains(lines, "/R { %def"));
    EXPECT_TRUE(Contains(lines, "/RW { %def"));
    EXPECT_TRUE(Contains(lines, "gsave moveto 1 index 0 rlineto 0 exch rlineto neg 0 rlineto closepath 1 setgray fill grestore"));
    EXPECT_FALSE(Contains(lines, "/SH { %def"));
    EXPECT_FALSE(Contains(lines, "/RS { %def"));
    EXPECT_FALSE(Contains(lines, "/CS { %def"));
    const std::vector<std::string> tail(lines.end() - 6, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"0 setlinewidth", "0 42.519684 translate", "1 -1 scale",
                                              "0. 0. 113.38583 42.519684 RW",
                                              "56.692913 42.519684 28.346457 -42.519684 rectfill", "%%EOF"}));
    EXPECT_EQ(kvxtest::ReadBackFile(path).error, "");
}

TEST(EpsVector, TextProceduresOnlyWithText) {
    ScratchDir dir;
    const std::string path = dir.file("t.eps");
    ASSERT_EQ(WriteEpsVectorFile(path.c_str(), "", 10, 10, 1, {1, 2, 2003}), 1);
    const auto lines = Lines(ReadText(path), "\r\n");
    EXPECT_TRUE(Contains(lines, "%%CreationDate: 01/02/03"));
    EXPECT_TRUE(Contains(lines, "/SH { %def"));
    EXPECT_TRUE(Contains(lines, "moveto dup stringwidth neg exch neg exch rmoveto show"));
    EXPECT_TRUE(Contains(lines, "moveto dup stringwidth 2 div neg exch 2 div neg exch rmoveto show"));
    EXPECT_EQ(lines.back(), "%%EOF");
    EXPECT_EQ(kvxtest::ReadBackFile(path).error, "");
}

TEST(EpsRaster, LinesForSixteenByTwo) {
    ScratchDir dir;
    const std::string path = dir.file("r.eps");
    const std::vector<uint8_t> rows = {0xFF, 0x0A, 0x00, 0xF0};
    ASSERT_EQ(WriteEpsRaster(path.c_str(), 2, 2, rows.data(), 4000, 1500), -1);
    const std::string text = ReadText(path);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(Lines(text, "\n"), (std::vector<std::string>{"%!PS-Adobe-2.0 EPSF-1.2", "%%Creator: Bandwise",
                                                         "%%CreationDate: ", "%%BoundingBox: 0 0 113 42",
                                                         "%%EndComments", "113 42 scale", "/picstr 2 string def",
                                                         "16 2 1 [16 0 0 -2 0 2]",
                                                         "{currentfile picstr readhexstring pop}", "image",
                                                         "ff0a00f0"}));
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find("%%EOF"), std::string::npos);
    EXPECT_EQ(kvxtest::FileShowsPicture(path, PictureOf(16, 2, RowsPixel(rows, 2)), 0, 0xFFFFFF), "");
}

TEST(EpsRaster, HexDataStaysOnOneLine) {
    ScratchDir dir;
    struct Row {
        size_t bytes;
    } rows[] = {{8}, {9}, {100}};  // exactly two pieces of 16 digits, a remainder, many pieces
    for (const auto& r : rows) {
        std::vector<uint8_t> data(r.bytes);
        for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 37);
        const std::string path = dir.file("h.eps");
        ASSERT_EQ(WriteEpsRaster(path.c_str(), static_cast<int32_t>(r.bytes), 1, data.data(), 100, 100), -1);
        const auto lines = Lines(ReadText(path), "\n");
        std::string expected;
        char hex[3];
        for (uint8_t b : data) {
            std::snprintf(hex, sizeof hex, "%02x", b);
            expected += hex;
        }
        EXPECT_EQ(lines.back(), expected) << r.bytes;
        EXPECT_EQ(lines.size(), 11u) << r.bytes;
        EXPECT_EQ(kvxtest::FileShowsPicture(path, PictureOf(8 * static_cast<uint32_t>(r.bytes), 1,
                                                            RowsPixel(data, static_cast<uint32_t>(r.bytes))),
                                            0, 0xFFFFFF),
                  "")
            << r.bytes;
    }
}

TEST(EpsRaster, NoRowsNoFile) {
    ScratchDir dir;
    const std::vector<uint8_t> rows(4, 0);
    EXPECT_EQ(WriteEpsRaster(dir.file("a.eps").c_str(), 0, 2, rows.data(), 100, 100), 0);
    EXPECT_EQ(WriteEpsRaster(dir.file("a.eps").c_str(), 2, 0, rows.data(), 100, 100), 0);
    EXPECT_EQ(WriteEpsRaster(dir.file("a.eps").c_str(), 2, 2, nullptr, 100, 100), 0);
    EXPECT_TRUE(dir.entries().empty());
}

// Renders an EPS at 72 dpi, cropped to its bounding box.
GreyImage Render(const ScratchDir& dir, const std::string& eps) {
    const std::string pgm = dir.file("render.pgm");
    auto r = RunCommand("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r72 -sDEVICE=pgmraw -sOutputFile='" + pgm + "' '" +
                        eps + "'");
    EXPECT_EQ(r.status, 0) << r.output;
    return ReadPgm(pgm);
}

TEST(EpsRendering, GhostscriptDrawsTheVectorFile) {
    KVX_REQUIRE_TOOL("gs");
    ScratchDir dir;
    const std::string path = dir.file("v.eps");
    // One bar from 56.7 to 85.0 points across the whole height, in the downward y of the body.
    const std::string body = "56.692913 42.519684 28.346457 -42.519684 rectfill\r\n";
    ASSERT_EQ(WriteEpsVectorFile(path.c_str(), body, EpsExtent(4000), EpsExtent(1500), 0, {12, 22, 2026}), 1);
    const auto img = Render(dir, path);
    ASSERT_EQ(img.width, 113u);
    ASSERT_EQ(img.height, 43u);
    for (uint32_t y = 2; y < 40; ++y) {
        EXPECT_EQ(img.pixels[y * img.width + 20], 255) << y;
        EXPECT_EQ(img.pixels[y * img.width + 70], 0) << y;
        EXPECT_EQ(img.pixels[y * img.width + 100], 255) << y;
    }
}

TEST(EpsRendering, TurnedRecordingLandsWhereTheTurnPutsIt) {
    KVX_REQUIRE_TOOL("gs");
    ScratchDir dir;
    // A 10-point block 10 points along the horizontal recording, at its top edge.
    const std::string body = "10. 10. 10. -10. rectfill\r\n";
    struct Row {
        EpsTurn turn;
        float w, h;        // the picture, in points
        uint32_t x, y;     // a pixel inside the block (72 dpi: one per point)
        uint32_t cx, cy;   // where the block would be without the turn, or turned the other way
        const char* why;
    } rows[] = {
        {EpsTurn::kNone, 100, 40, 15, 5, 15, 35, "at the top, 10 points from the left"},
        {EpsTurn::kClockwise, 40, 100, 35, 15, 5, 85, "the top edge turns to the right, the start to the top"},
        {EpsTurn::kAnticlockwise, 40, 100, 5, 85, 35, 15, "the top edge turns to the left, the start to the bottom"},
        {EpsTurn::kHalf, 100, 40, 85, 35, 15, 5, "the start at the right, the top at the bottom"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        const std::string path = dir.file("t.eps");
        ASSERT_EQ(WriteEpsVectorFile(path.c_str(), body, r.w, r.h, 0, {1, 1, 2026}, r.turn), 1);
        const auto img = Render(dir, path);
        ASSERT_EQ(img.width, static_cast<uint32_t>(r.w));
        ASSERT_EQ(img.height, static_cast<uint32_t>(r.h));
        EXPECT_EQ(img.pixels[r.y * img.width + r.x], 0);
        EXPECT_EQ(img.pixels[r.cy * img.width + r.cx], 255);
    }
    EXPECT_EQ(EpsTurnOf(0), EpsTurn::kNone);
    EXPECT_EQ(EpsTurnOf(1), EpsTurn::kClockwise);
    EXPECT_EQ(EpsTurnOf(2), EpsTurn::kAnticlockwise);
    EXPECT_EQ(EpsTurnOf(3), EpsTurn::kHalf);
    EXPECT_EQ(EpsTurnOf(-1), EpsTurn::kHalf) << "the engine's own value for the turn";
    EXPECT_EQ(EpsTurnOf(-2), EpsTurn::kNone) << "drawn horizontally";
}

TEST(EpsRendering, GhostscriptDrawsTheRasterFile) {
    KVX_REQUIRE_TOOL("gs");
    ScratchDir dir;
    const std::string path = dir.file("r.eps");
    // Top row: white left half, black right half; bottom row the other way round.
    const std::vector<uint8_t> rows = {0xFF, 0x00, 0x00, 0xFF};
    ASSERT_EQ(WriteEpsRaster(path.c_str(), 2, 2, rows.data(), 4000, 1500), -1);
    const auto img = Render(dir, path);
    ASSERT_EQ(img.width, 113u);
    ASSERT_EQ(img.height, 42u);
    auto at = [&](uint32_t x, uint32_t y) { return img.pixels[y * img.width + x]; };
    EXPECT_EQ(at(20, 5), 255);
    EXPECT_EQ(at(90, 5), 0);
    EXPECT_EQ(at(20, 35), 0);
    EXPECT_EQ(at(90, 35), 255);
}

}  // namespace
}  // namespace kvx
