// The postal symbols as drawn: bitmaps at 600 dpi read back in every orientation (bar count,
// pitch, and each bar's extent: tall or short, tracker, ascender, descender or full), the
// minimum pitches, the bar width reduction, the no-bars drawing mode, the PostScript
// rectangles of the vector EPS output, and the rectangles the codes with a nominal size of
// their own report back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/draw_context.h"
#include "output/metafile_exports.h"
#include "support/element_widths.h"
#include "support/symbol_image.h"

namespace {

using kvxtest::BarSpan;
using kvxtest::Block;
using kvxtest::GreyImage;

constexpr int kDpi = 600;

int Pixels(int32_t units) { return static_cast<int>(static_cast<int64_t>(units) * kDpi / 2540); }

// How a bar string is drawn.
enum class Kind {
    kHeights,     // '1' tall, '0' short
    kPositions,   // '1' a full bar, '0' an empty position; the string runs right to left
    kFourState,   // '0' tracker, '1' descender, '2' ascender, '3' full
};

struct Symbol {
    const char* why;
    int32_t code;
    const char* data;
    int32_t achk, flags;
    RECT rect;  // horizontal, 0.01 mm
    Kind kind;
};

BarParams Params(const Symbol& s, int32_t orien) {
    BarParams p = Block(s.code, s.data);
    p.achk = s.achk;
    p.flags = s.flags;
    p.orien = orien;
    return p;
}

std::string Elements(BarParams p) {
    std::string out(4096, '\0');
    BarCodep(out.data(), &p);
    out.resize(std::strlen(out.c_str()));
    return out;
}

// The symbol drawn at 600 dpi in orientation o, turned back to its horizontal reading.
GreyImage DrawnHorizontal(const Symbol& s, int32_t orien) {
    BarParams p = Params(s, orien);
    LOGFONTA font = kvxtest::TestFont();
    const bool vertical = orien == 1 || orien == 2;
    const RECT rect = vertical ? RECT{0, 0, s.rect.bottom, s.rect.right} : s.rect;
    GreyImage image = kvxtest::RenderSymbol(p, font, rect, Pixels(rect.right), Pixels(rect.bottom));
    EXPECT_EQ(p.errcode, 0) << s.why;
    if (image.empty()) return image;
    switch (orien) {
        case 1: return kvxtest::Turn(image, true);    // bottom edge at the left, first bar at the top
        case 2: return kvxtest::Turn(image, false);   // bottom edge at the right, first bar at the bottom
        case 3: return kvxtest::Turn(kvxtest::Turn(image, false), false);
        default: return image;
    }
}

// The bar string read back from the pixels, one character per pitch along the symbol (an
// empty position of a position string is '0'). The window is 5000 units along the symbol and
// the bars stand at 5000 / count units; orientation 2 draws each bar at the start of its pitch
// counted from the top, so read back from the left the bars stand at the end of theirs.
std::string ReadBack(const GreyImage& image, const Symbol& s, int32_t orien, size_t count, double* pitch) {
    const std::vector<BarSpan> bars = kvxtest::Bars(image);
    if (bars.empty()) return {};
    int top = image.height, bottom = 0;
    for (const BarSpan& b : bars) {
        top = std::min(top, b.top);
        bottom = std::max(bottom, b.bottom);
    }
    const double scale = image.width / 5000.0;
    const int pitchUnits = 5000 / static_cast<int>(count);
    *pitch = pitchUnits * scale;
    double origin = 0;
    if (orien == 2) {
        const double width = bars.front().right - bars.front().left;
        origin = (5000 - static_cast<int>(count) * pitchUnits) * scale + *pitch - width;
    }
    std::string read(count, '0');
    for (const BarSpan& b : bars) {
        const double at = (b.left - origin) / *pitch;
        const long i = std::lround(at);
        EXPECT_NEAR(at, static_cast<double>(i), 0.15) << s.why << ": bar off its pitch at x " << b.left;
        if (i < 0 || static_cast<size_t>(i) >= count) return "bar outside the symbol";
        const bool reachesTop = b.top <= top + 1;
        const bool reachesBottom = b.bottom >= bottom - 1;
        char c = '?';
        switch (s.kind) {
            case Kind::kHeights:
                // A short bar stands on the baseline at 40 % of the height.
                if (reachesTop) c = '1';
                else if (reachesBottom && std::abs((b.bottom - b.top) - 0.4 * (bottom - top)) <= 2) c = '0';
                break;
            case Kind::kPositions:
                c = reachesTop && reachesBottom ? '1' : '?';
                break;
            case Kind::kFourState:
                c = static_cast<char>('0' + (reachesTop ? 2 : 0) + (reachesBottom ? 1 : 0));
                break;
        }
        read[static_cast<size_t>(i)] = c;
    }
    if (s.kind == Kind::kPositions) std::reverse(read.begin(), read.end());
    return read;
}

const Symbol kSymbols[] = {
    {"PostNet-A at its nominal size", 28, "12345", 0, 0, {0, 0, 3714, 318}, Kind::kHeights},
    {"PostNet-Cp", 30, "55555-1237-12", 0, 0, {0, 0, 7100, 318}, Kind::kHeights},
    {"Planet 14", 47, "0123456789012", 0, 0, {0, 0, 8776, 318}, Kind::kHeights},
    {"Korean", 51, "123456", 1, 0, {0, 0, 6972, 400}, Kind::kPositions},
    {"RM4SCC", 34, "SN34RD1A", 1, 0, {0, 0, 4640, 520}, Kind::kFourState},
    {"4-State", 35, "AB12C", 0, 0, {0, 0, 2320, 520}, Kind::kFourState},
    {"Japan Post", 58, "123-4567", 0, 0, {0, 0, 7320, 352}, Kind::kFourState},
    {"Australia Post", 41, "39987520", 0, 0, {0, 0, 4408, 520}, Kind::kFourState},
    {"Australia Post customer barcode 3", 41, "39987520AB12", 0, KVX_FLAG_EX2, {0, 0, 7888, 520}, Kind::kFourState},
    {"One Code", 61, "0123456709498765432101234567891", 0, 0, {0, 0, 7500, 368}, Kind::kFourState},
    {"InfoMail A", 66, "123456,42,2,1506,7,123456", 0, 0, {0, 0, 5600, 520}, Kind::kFourState},
};

class PostalDrawing : public kvxtest::LiveHandleTest {};

TEST_F(PostalDrawing, BitmapsReadBackInEveryOrientation) {
    for (const Symbol& s : kSymbols) {
        for (int32_t orien : {0, 1, 2, 3}) {
            SCOPED_TRACE(std::string(s.why) + ", orientation " + std::to_string(orien));
            const std::string elements = Elements(Params(s, orien));
            ASSERT_FALSE(elements.empty());
            const GreyImage image = DrawnHorizontal(s, orien);
            ASSERT_FALSE(image.empty());
            double pitch = 0;
            EXPECT_EQ(ReadBack(image, s, orien, elements.size(), &pitch), elements);
            const size_t expectedBars = s.kind == Kind::kPositions
                                            ? static_cast<size_t>(std::count(elements.begin(), elements.end(), '1'))
                                            : elements.size();
            EXPECT_EQ(kvxtest::Bars(image).size(), expectedBars);
            EXPECT_GT(pitch, 8.0) << "bars at least 8 pixels apart at 600 dpi";
        }
    }
}

TEST_F(PostalDrawing, MarksSpanTheWholeBarArea) {
    const struct {
        int32_t code, flags;
        size_t bars;
    } rows[] = {{31, 0, 5}, {32, 0, 6}, {33, 0, 6}, {42, 0, 9}, {42, KVX_FLAG_EX1, 8}};
    for (const auto& r : rows) {
        BarParams p = Block(r.code, "");
        p.flags = r.flags;
        LOGFONTA font = kvxtest::TestFont();
        const GreyImage image = kvxtest::RenderSymbol(p, font, {0, 0, 1272, 1588}, Pixels(1272), Pixels(1588));
        ASSERT_EQ(p.errcode, 0) << r.code;
        const std::vector<BarSpan> bars = kvxtest::Bars(image);
        EXPECT_EQ(bars.size(), r.bars) << r.code;
        for (const BarSpan& b : bars) {
            EXPECT_LE(b.top, 1) << r.code << ": no text reserve";
            EXPECT_GE(b.bottom, image.height - 1) << r.code;
        }
    }
}

// A drawing into a memory metafile with the drawing's own context: its fills (without the
// background, which a transparent block does not paint) and PostScript.
struct Recording {
    int32_t errcode = 0;
    std::string elements;
    std::vector<RECT> fills;
    std::string postscript;
    RECT rect{};
};

Recording Record(BarParams p, RECT rect, int32_t drawingMode = 0, bool postscript = false) {
    kvx::LibrarySnapshot library;
    library.drawingMode = drawingMode;
    kvx::DrawContext ctx(library);
    ctx.postscript.mode = postscript;
    p.flags |= KVX_FLAG_TRANSP;
    const LOGFONTA font = kvxtest::TestFont();
    Recording r;
    HMETAFILE mf = kvx::MemoryMetafileDrawing(ctx, nullptr, &rect, &font, &p, &r.elements);
    if (mf) {
        r.fills = kvxtest::FillRecords(mf);
        KvxDeleteMetaFile(mf);
    }
    r.errcode = p.errcode;
    r.postscript = ctx.postscript.buffer;
    r.rect = {0, 0, p.width, p.height};
    return r;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_F(PostalDrawing, PitchBelowTheMinimumIsError6AndDrawsNothing) {
    // With a rectangle 5000 units long the window is as long as the rectangle is wide, so
    // the width gives the pitch directly: along 20 bars of 4-State "AB12C", 40 units leave
    // 2 per bar, 60 leave 3.
    struct Row {
        const char* why;
        int32_t code;
        const char* data;
        int32_t orien;
        RECT rect;
        int32_t errcode;
    } rows[] = {
        {"four-state, 2 units a bar across", 35, "AB12C", 0, {0, 0, 40, 5000}, KVX_ERR_LINEWIDTH},
        {"four-state, 3 units a bar across", 35, "AB12C", 0, {0, 0, 60, 5000}, 0},
        {"four-state, 4 units a bar along a vertical symbol", 35, "AB12C", 1, {0, 0, 5000, 80}, KVX_ERR_LINEWIDTH},
        {"four-state, 5 units a bar along a vertical symbol", 35, "AB12C", 2, {0, 0, 5000, 100}, 0},
        {"PostNet-A, 4 units a bar", 28, "12345", 0, {0, 0, 128, 5000}, KVX_ERR_LINEWIDTH},
        {"PostNet-A, 5 units a bar", 28, "12345", 0, {0, 0, 160, 5000}, 0},
        {"PostNet-A vertical, 4 units a bar", 28, "12345", 1, {0, 0, 5000, 128}, KVX_ERR_LINEWIDTH},
        {"Korean, 4 units a position", 51, "1234567", 0, {0, 0, 168, 5000}, KVX_ERR_LINEWIDTH},
        {"Korean vertical, 5 units a position", 51, "1234567", 2, {0, 0, 5000, 210}, 0},
    };
    for (const Row& r : rows) {
        BarParams p = Block(r.code, r.data);
        p.orien = r.orien;
        const Recording rec = Record(p, r.rect);
        EXPECT_EQ(rec.errcode, r.errcode) << r.why;
        if (r.errcode != 0) EXPECT_TRUE(rec.fills.empty()) << r.why;
        else EXPECT_FALSE(rec.fills.empty()) << r.why;
    }
}

TEST_F(PostalDrawing, FailedEncodingsDrawNothing) {
    const struct {
        int32_t code;
        const char* data;
    } rows[] = {{34, "AB\tC"}, {35, "   "}, {41, "3998752A"}, {61, "0553456709498765432101234"}, {66, "1,0,0,0113,0,0"}};
    for (const auto& r : rows) {
        const Recording rec = Record(Block(r.code, r.data), {0, 0, 5000, 500});
        EXPECT_GT(rec.errcode, 0) << r.data;
        EXPECT_TRUE(rec.fills.empty()) << r.data;
    }
}

TEST_F(PostalDrawing, BarGeometryInEngineUnits) {
    // A rectangle of 10000 x 1000 gives a window of 5000 x 500.
    struct Row {
        const char* why;
        int32_t code;
        const char* data;
        int32_t reduc;
        int32_t width;           // of every bar
        int32_t firstLeft, secondLeft;
    } rows[] = {
        // 32 bars: pitch 156, bars 40 % of it.
        {"PostNet bar width", 28, "12345", 0, 62, 0, 156},
        {"PostNet reduced by half", 28, "12345", 50, 31, 0, 156},
        {"PostNet reduced by a negative value takes its size", 28, "12345", -50, 31, 0, 156},
        // 20 bars: pitch 250, bars 44 % of it.
        {"four-state bar width", 35, "AB12C", 0, 110, 0, 250},
        {"four-state reduced by 10 %", 35, "AB12C", 10, 99, 0, 250},
        // 42 positions: pitch 119, bars 30 % of it; 7654321 starts with the '1' of digit 7's "011101".
        {"Korean bar width across", 51, "1234567", 0, 35, 119, 238},
    };
    for (const Row& r : rows) {
        BarParams p = Block(r.code, r.data);
        p.reduc = r.reduc;
        const Recording rec = Record(p, {0, 0, 10000, 1000});
        ASSERT_EQ(rec.errcode, 0) << r.why;
        ASSERT_GE(rec.fills.size(), 2u) << r.why;
        for (const RECT& f : rec.fills) EXPECT_EQ(f.right - f.left, r.width) << r.why;
        EXPECT_EQ(rec.fills[0].left, r.firstLeft) << r.why;
        EXPECT_EQ(rec.fills[1].left, r.secondLeft) << r.why;
    }
    // Four-state bands of a 500-unit height: 36 % above and below the tracker.
    const Recording fs = Record(Block(35, "AB12C"), {0, 0, 10000, 1000});
    const std::string bars = fs.elements;
    ASSERT_EQ(fs.fills.size(), bars.size());
    for (size_t i = 0; i < bars.size(); ++i) {
        const bool up = bars[i] == '2' || bars[i] == '3';
        const bool down = bars[i] == '1' || bars[i] == '3';
        EXPECT_EQ(fs.fills[i].top, up ? 0 : 180) << i;
        EXPECT_EQ(fs.fills[i].bottom, down ? 500 : 320) << i;
    }
    // Japan Post: 33 % bands and bars half the pitch (67 bars: pitch 74).
    const Recording jp = Record(Block(58, "123-4567"), {0, 0, 10000, 1000});
    ASSERT_FALSE(jp.fills.empty());
    EXPECT_EQ(jp.fills[0].right - jp.fills[0].left, 37);
    EXPECT_EQ(jp.fills[0].top, 0);  // '3' full
    const std::string jpBars = jp.elements;
    EXPECT_EQ(jp.fills[1].bottom, jpBars[1] == '1' || jpBars[1] == '3' ? 500 : 500 - 165);
}

TEST_F(PostalDrawing, NoBarsDrawingModeFillsNothingButReportsTheBars) {
    for (int32_t code : {28, 51, 34, 61}) {
        const char* data = code == 61 ? "01234567094987654321" : code == 51 ? "1234567" : code == 34 ? "AB12C" : "12345";
        const Recording normal = Record(Block(code, data), {0, 0, 8000, 500});
        const Recording noBars = Record(Block(code, data), {0, 0, 8000, 500}, kvx::kModeNoBars);
        EXPECT_EQ(noBars.errcode, 0) << code;
        EXPECT_FALSE(normal.fills.empty()) << code;
        EXPECT_TRUE(noBars.fills.empty()) << code;
        EXPECT_EQ(noBars.elements, normal.elements) << code;
        const Recording noText = Record(Block(code, data), {0, 0, 8000, 500}, kvx::kModeNoText);
        EXPECT_EQ(noText.fills.size(), normal.fills.size()) << code << ": text-free mode still draws the bars";
    }
}

TEST_F(PostalDrawing, PostScriptRecordsEveryBar) {
    const struct {
        int32_t code;
        const char* data;
        int32_t orien;
    } rows[] = {{28, "12345", 0}, {46, "01234567890", 1}, {51, "1234567", 2}, {34, "SN34RD1A", 3},
                {58, "123-4567", 0}, {41, "39987520", 1}, {61, "01234567094987654321", 0}, {66, "1,0,0,0101,0,0", 2}};
    for (const auto& r : rows) {
        BarParams p = Block(r.code, r.data);
        p.orien = r.orien;  // the recording is always horizontal
        const Recording rec = Record(p, {0, 0, 8000, 600}, 0, true);
        ASSERT_EQ(rec.errcode, 0) << r.code;
        const size_t bars = r.code == 51 ? static_cast<size_t>(std::count(rec.elements.begin(), rec.elements.end(), '1'))
                                         : rec.elements.size();
        EXPECT_EQ(Count(rec.postscript, " rectfill\r\n"), bars) << r.code;
        EXPECT_EQ(rec.fills.size(), bars) << r.code;
    }
    // Nothing is recorded when the drawing records no PostScript.
    EXPECT_TRUE(Record(Block(28, "12345"), {0, 0, 8000, 600}).postscript.empty());
}

TEST_F(PostalDrawing, CodesWithTheirOwnNominalSizeReportIt) {
    // The drawing space follows the nominal size the pipeline computed; the rectangle
    // reported back is the code's own, whatever the percentage.
    struct Row {
        const char* why;
        int32_t code;
        const char* data;
        int32_t flags, orien, nompc;
        int32_t width, height;
    } rows[] = {
        {"Korean: twice the stored units", 51, "1234567", 0, 0, 50, 6972, 400},
        {"Korean vertical", 51, "1234567", 0, 1, 100, 400, 6972},
        {"One Code", 61, "01234567094987654321", 0, 0, 200, 7500, 368},
        {"InfoMail A", 66, "1,0,0,0101,0,0", 0, 2, 100, 520, 5600},
        {"Australia Post: 2 x 58 per bar and one more", 41, "39987520", 0, 0, 100, 2 * 58 * 38, 520},
        {"Australia Post ex1, 52 bars", 41, "3998752012345", KVX_FLAG_EX1, 0, 100, 2 * 58 * 53, 520},
        {"Korean without a nominal size keeps the rectangle", 51, "1234567", 0, 0, 0, 9000, 700},
        {"nompc 10 asks for no nominal size", 61, "01234567094987654321", 0, 0, 10, 9000, 700},
        {"nor does nompc 400", 41, "39987520", 0, 0, 400, 9000, 700},
        {"PostNet takes the catalogue's nominal size", 28, "12345", 0, 0, 100, 3714, 318},
    };
    for (const Row& r : rows) {
        BarParams p = Block(r.code, r.data);
        p.flags = r.flags;
        p.orien = r.orien;
        p.nompc = r.nompc;
        LOGFONTA font = kvxtest::TestFont();
        RECT rect{0, 0, 9000, 700};
        HMETAFILE mf = nullptr;
        BarCodem(nullptr, &rect, &font, &p, &mf, nullptr);
        ASSERT_NE(mf, nullptr) << r.why;
        KvxDeleteMetaFile(mf);
        EXPECT_EQ(p.errcode, 0) << r.why;
        EXPECT_EQ(p.width, r.width) << r.why;
        EXPECT_EQ(p.height, r.height) << r.why;
        EXPECT_EQ(rect.right - rect.left, r.width) << r.why;
    }
}

TEST_F(PostalDrawing, FixedModuleWidthMakesThePitchOneModule) {
    // xmils 20: a module of 50 (0.01 mm), one per bar.
    const struct {
        int32_t code;
        const char* data;
        int32_t bars;
    } rows[] = {{28, "12345", 32}, {51, "1234567", 42}, {61, "01234567094987654321", 65}, {35, "AB12C", 20}};
    for (const auto& r : rows) {
        BarParams p = Block(r.code, r.data);
        p.xmils = 20;
        LOGFONTA font = kvxtest::TestFont();
        RECT rect{0, 0, 1000, 400};
        HMETAFILE mf = nullptr;
        BarCodem(nullptr, &rect, &font, &p, &mf, nullptr);
        ASSERT_NE(mf, nullptr);
        KvxDeleteMetaFile(mf);
        EXPECT_EQ(p.errcode, 0) << r.code;
        EXPECT_EQ(p.width, r.bars * 50) << r.code;
        EXPECT_EQ(p.nmod, r.bars) << r.code;
    }
}

}  // namespace
