// Two-of-five family: element strings, check digits and texts of ITF-14, ITF-6, I-2/5, Deutsche
// Post, Poste Italiane 25, 2 of 5, IATA 2 of 5, Matrix 2/5 and China Postal; the ITF rectangle,
// ratio gaps and bearer box; I-2/5 and ITF-14 read back by ZXing and zbar, the bars-only and
// three-bar codes by a decoder of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "symbologies/linear/itf.h"
#include "symbologies/linear_symbols.h"

namespace {

using kvxtest::LiveHandleTest;
using lintest::Pattern;

// The two-of-five weights 1 2 4 7 0 of each digit, '1' a wide element.
const char* const kWeights[] = {"00110", "10001", "01001", "11000", "00101",
                                "10100", "01100", "00011", "10010", "01010"};

// The digit of five wide/narrow flags: the weights of the two wide elements (4 + 7 stands for 0);
// -1 unless exactly two are wide.
int DigitOfFlags(const std::vector<int>& flags, size_t at) {
    static const int kValue[] = {1, 2, 4, 7, 0};
    int sum = 0, wide = 0;
    for (size_t k = 0; k < 5; ++k)
        if (flags[at + k]) {
            sum += kValue[k];
            ++wide;
        }
    return wide == 2 ? sum % 11 : -1;
}

// Interleaved pairs as modules: bars from the first digit, spaces from the second.
std::string Interleaved(const std::string& digits) {
    std::string m;
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        for (size_t k = 0; k < 5; ++k) {
            m += kWeights[digits[i] - '0'][k] == '1' ? "11" : "1";
            m += kWeights[digits[i + 1] - '0'][k] == '1' ? "00" : "0";
        }
    return m;
}

// I-2/5 modulo 10: weights 3 and 1 from the rightmost digit.
char Mod10(const std::string& digits) {
    int sum = 0;
    for (size_t i = 0; i < digits.size(); ++i) sum += (digits[digits.size() - 1 - i] - '0') * (i % 2 == 0 ? 3 : 1);
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

class TwoOfFivePattern : public LiveHandleTest {};

TEST_F(TwoOfFivePattern, InterleavedCodes) {
    struct Row {
        int32_t code;
        const char* data;
        int32_t achk, flags;
        const char* encoded;  // the interleaved digits
        const char* text;
    };
    const int32_t ex1 = KVX_FLAG_EX1;
    const Row rows[] = {
        {12, "12345", 1, 0, "123457", "123457"},      // odd count: no prefix; O 6, E 9, 6 + 27 = 33
        {12, "12345", 1, ex1, "123450", "123450"},    // 9 x 6 + 4 x 9 = 90
        {43, "12345", 1, ex1, "123450", "123450"},    // Deutsche Post uses 4/9 with ex1
        {43, "12345", 1, 0, "123457", "123457"},
        {12, "1234", 1, 0, "012348", "12348"},        // even count: '0' first, then the check
        {12, "1234", 0, 0, "1234", "1234"},
        {12, "123", 0, 0, "0123", "123"},              // odd count without a check: '0' first
        {12, "12-3 4/5", 1, 0, "123457", "12-3 4/57"},  // only the digits are encoded
        {53, "12345678901", 0, 0, "123456789012", "12345678901-2"},  // O 26, E 20: 246, 12, 2
        {53, "12345678901", 0, ex1, "123456789012", "12345678901 2"},
        {53, "123456789019", 0, 0, "123456789019", "12345678901-9"},  // twelve digits as given
        {53, "1234 5678 901", 1, 0, "123456789012", "12345678901-2"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.data);
        BarParams p = lintest::Params(r.code, r.data, r.achk, r.flags);
        const lintest::Drawn d = Pattern(p);
        EXPECT_EQ(d.errcode, 0);
        EXPECT_EQ(d.elements, "01010" + Interleaved(r.encoded) + "11010");
        EXPECT_EQ(d.text, r.text);
    }
    BarParams noSchk = lintest::Params(12, "12345", 1);
    noSchk.schk = 0;
    EXPECT_EQ(Pattern(noSchk).text, "12345") << "the check digit is drawn, not shown";
}

TEST_F(TwoOfFivePattern, ItfCodes) {
    struct Row {
        int32_t code;
        const char* data;
        int32_t achk, flags;
        const char* encoded;
    };
    const Row rows[] = {
        {6, "1234567890123", 1, 0, "12345678901231"},  // GS1 check digit 1
        {6, "12345678901231", 0, 0, "12345678901231"},
        {7, "123456", 0, 0, "123456"},
        {7, "123456", 1, 0, "123456"},  // ITF-6 has no check digit
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.data);
        const lintest::Drawn d = Pattern(r.code, r.data, r.achk, r.flags);
        EXPECT_EQ(d.errcode, 0);
        EXPECT_EQ(d.elements, "0901010" + Interleaved(r.encoded) + "1101090");
        EXPECT_EQ(d.text, r.encoded);
    }
    // With ex2 ITF-14 has two more light modules at each end.
    EXPECT_EQ(Pattern(6, "1234567890123", 1, KVX_FLAG_EX2).elements,
              "000901010" + Interleaved("12345678901231") + "110109000");
    EXPECT_EQ(Pattern(7, "123456", 0, KVX_FLAG_EX2).elements, "0901010" + Interleaved("123456") + "1101090");
}

TEST_F(TwoOfFivePattern, BarsOnlyAndThreeBarCodes) {
    // Industrial 2 of 5 digits, bars only: narrow bar "10", wide bar "110".
    auto bars = [](const std::string& digits) {
        std::string m;
        for (char d : digits) {
            for (size_t k = 0; k < 5; ++k) m += kWeights[d - '0'][k] == '1' ? "110" : "10";
        }
        return m;
    };
    // Three-bar digits: bar, space, bar, space, bar and a light module.
    auto threeBar = [](const std::string& digits, int wide) {
        std::string m;
        for (char d : digits) {
            for (size_t k = 0; k < 5; ++k) m.append(kWeights[d - '0'][k] == '1' ? wide : 1, k % 2 ? '0' : '1');
            m += '0';
        }
        return m;
    };
    struct Row {
        int32_t code;
        const char* data;
        int32_t achk, flags;
        std::string elements;
        const char* text;
    };
    const Row rows[] = {
        {11, "12", 0, 0, "011011010" + bars("12") + "11010110", "12"},
        {11, "12", 0, KVX_FLAG_EX1, "01010" + bars("12") + "11010", "12"},
        {59, "0789", 0, 0, "01010" + bars("0789") + "11010", "0789"},  // no wide space before the stop
        {39, "1234", 0, 0, "01111101010" + threeBar("1234", 3) + "1111101010", "1234"},
        {39, "1234", 1, 0, "01111101010" + threeBar("12348", 3) + "1111101010", "12348"},  // 3 x 6 + 4 = 22
        {60, "1234", 1, 0, "001010" + threeBar("12348", 2) + "110100", "12348"},
        {60, "", 1, 0, "001010" + threeBar("0", 2) + "110100", "0"},  // codes from 31 on may be empty
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.code) + " " + r.data);
        const lintest::Drawn d = Pattern(r.code, r.data, r.achk, r.flags);
        EXPECT_EQ(d.errcode, 0);
        EXPECT_EQ(d.elements, r.elements);
        EXPECT_EQ(d.text, r.text);
    }
}

TEST_F(TwoOfFivePattern, Failures) {
    struct Row {
        int32_t code;
        const char* data;
        int32_t achk;
        int32_t errcode;
    };
    const Row rows[] = {
        {6, "123456789012", 1, 1},     // 12 digits for the check step
        {6, "12345678901231", 1, 1},   // 14 digits and a check step
        {6, "1234567890123", 0, 1},    // 13 digits, no check step
        {6, "123456789012A", 1, 4},    // the letter is refused by the encoder
        {7, "1234567", 0, 1},
        {7, "12345", 0, 1},
        {7, "12A456", 0, 4},
        {53, "12345678901234", 0, 1},  // 14 characters
        {53, "1234567890", 0, 1},      // 10 digits
        {53, "1234567890123", 0, 1},   // 13 digits
        {11, "12A", 0, 4},
        {59, "1 2", 0, 4},
        {39, "1A", 1, 4},
        {60, "1.2", 0, 4},
        {12, "", 0, 9},                // the frame refuses empty data below code 31
    };
    for (const Row& r : rows) EXPECT_EQ(Pattern(r.code, r.data, r.achk).errcode, r.errcode) << r.code << " " << r.data;
}

// ---- ITF-14 and ITF-6 on the page ----

class ItfDrawing : public LiveHandleTest {
protected:
    void TearDown() override {
        setMode(0, 0);
        LiveHandleTest::TearDown();
    }
};

TEST_F(ItfDrawing, RectangleGrowsForTheTextAndTheMarks) {
    // The 8-point font is doubled to 16: t = 16 x 1270 / 36 = 564; half of it on the text side.
    struct Row {
        int32_t code, orien, flags, tshift, shtext;
        RECT grown;
        bool yUp = false;  // the rectangle given with its bottom above its top
    };
    const RECT h{0, 0, 9000, 2000}, v{0, 0, 2000, 9000};
    const Row rows[] = {
        {6, 0, 0, 0, 1, {0, 0, 9000, 2282}},
        {6, 3, 0, 0, 1, {0, -282, 9000, 2000}},        // turned: the text is at the top
        {6, 1, 0, 0, 1, {-282, 0, 2000, 9000}},
        {6, 2, 0, 0, 1, {0, 0, 2282, 9000}},
        {6, 0, 0, 20, 1, {0, 0, 9000, 2226}},          // s = -564 x 20 / 100 = -112
        {6, 0, 0, 0, 0, {0, 0, 9000, 2000}},           // no text, no growth
        {6, 0, KVX_FLAG_EX2, 0, 0, {-150, 0, 9150, 2000}},
        {6, 1, KVX_FLAG_EX2, 0, 0, {0, -150, 2000, 9150}},
        {7, 0, KVX_FLAG_EX2, 0, 1, {0, 0, 9000, 2282}},  // ITF-6 has no marks
        // With y up the rectangle grows outwards too, the mirror of the rows above.
        {6, 0, 0, 0, 1, {0, 2000, 9000, -282}, true},
        {6, 3, 0, 0, 1, {0, 2282, 9000, 0}, true},
        {6, 1, KVX_FLAG_EX2, 0, 0, {0, 9150, 2000, -150}, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.code) + " orien " + std::to_string(r.orien));
        BarParams p = lintest::Params(r.code, r.code == 6 ? "1234567890123" : "123456", 1, r.flags);
        p.orien = r.orien;
        p.tshift = r.tshift;
        p.shtext = r.shtext;
        RECT rect = (r.orien == 1 || r.orien == 2) ? v : h;
        if (r.yUp) std::swap(rect.top, rect.bottom);
        LOGFONTA font = kvxtest::TestFont(8);
        HMETAFILE mf = nullptr;
        BarCodem(nullptr, &rect, &font, &p, &mf, nullptr);
        ASSERT_NE(mf, nullptr);
        KvxDeleteMetaFile(mf);
        EXPECT_EQ(rect.left, r.grown.left);
        EXPECT_EQ(rect.top, r.grown.top);
        EXPECT_EQ(rect.right, r.grown.right);
        EXPECT_EQ(rect.bottom, r.grown.bottom);
        EXPECT_EQ(font.lfHeight, 8);
    }
}

// The light runs at the two ends of an upright ITF symbol, in narrow modules.
std::pair<double, double> EndGaps(BarParams p) {
    p.shtext = 0;
    const lintest::GreyImage image = lintest::Upright(lintest::Draw(p, 12, 0), p.orien);
    const std::vector<int> widths = lintest::ScanWidths(image);
    const RECT box = kvxtest::BoundingBox(image, true);
    // The picture holds the symbol and its gaps; the first and last widths are the narrow bars.
    const int row = box.top + (box.bottom - box.top) / 3;
    int first = 0, last = image.width - 1;
    while (first < image.width && !image.dark(first, row)) ++first;
    while (last > 0 && !image.dark(last, row)) --last;
    // The mean narrow element, for a gap measured to a fraction of a module.
    const int narrowest = *std::min_element(widths.begin(), widths.end());
    double sum = 0;
    int count = 0;
    for (int w : widths)
        if (w < 1.5 * narrowest) {
            sum += w;
            ++count;
        }
    const double narrow = sum / count;
    return {first / narrow, (image.width - 1 - last) / narrow};
}

TEST_F(ItfDrawing, QuietGapsAreLightAtEveryRatio) {
    // 2.0:1 too: the gap mark is drawn as a light gap, not as a bar.
    for (int32_t ratio : {20, 25, 30}) {
        BarParams p = lintest::Params(6, "1234567890123", 1);
        p.ratio = ratio;
        const lintest::Drawn d = Pattern(p);
        ASSERT_EQ(d.errcode, 0);
        const auto [left, right] = EndGaps(p);
        // A light module, the gap of (ratio x 435 + 7500) / 122 tenths, a light module.
        const double gap = 2 + ((ratio * 435 + 7500) / 122) / 10.0;
        EXPECT_NEAR(left, gap, 0.6) << ratio;
        EXPECT_NEAR(right, gap, 0.6) << ratio;
        BarParams six = lintest::Params(7, "123456");
        six.ratio = ratio;
        const auto [left6, right6] = EndGaps(six);
        EXPECT_NEAR(left6, 2 + ((ratio + 20) * 195 / 56) / 10.0, 0.6) << ratio;
        EXPECT_NEAR(right6, left6, 0.6) << ratio;
    }
}

// The dark pixels of an upright ITF-14 symbol with a bearer box.
struct Boxed {
    lintest::GreyImage image;
    RECT box;  // of all dark pixels but the text
};

Boxed DrawBoxed(int32_t orien, int32_t flags) {
    BarParams p = lintest::Params(6, "1234567890123", 1, KVX_FLAG_HBEAR | flags);
    p.orien = orien;
    p.bsize = 120;
    p.shtext = 0;
    Boxed b{lintest::Upright(lintest::Draw(p, 6, 10), orien), {}};
    b.box = kvxtest::BoundingBox(b.image, true);
    return b;
}

int DarkInRow(const lintest::GreyImage& g, int y, int from, int to) {
    int n = 0;
    for (int x = from; x < to; ++x) n += g.dark(x, y);
    return n;
}

int DarkInColumn(const lintest::GreyImage& g, int x, int from, int to) {
    int n = 0;
    for (int y = from; y < to; ++y) n += g.dark(x, y);
    return n;
}

TEST_F(ItfDrawing, BearerBoxInEveryOrientation) {
    for (int32_t orien : {0, 1, 2, 3}) {
        SCOPED_TRACE(orien);
        const Boxed open = DrawBoxed(orien, 0);
        const Boxed closed = DrawBoxed(orien, KVX_FLAG_EX1);
        for (const Boxed* b : {&open, &closed}) {
            const RECT& r = b->box;
            const int width = r.right - r.left;
            // The long bearers run the whole length, one pixel in from their outer edge.
            EXPECT_EQ(DarkInRow(b->image, r.top + 1, r.left, r.right), width);
            EXPECT_EQ(DarkInRow(b->image, r.bottom - 2, r.left, r.right), width);
        }
        // With ex1 the ends close the box; without, the light gap reaches the bearers.
        const RECT& c = closed.box;
        const int height = c.bottom - c.top;
        EXPECT_EQ(DarkInColumn(closed.image, c.left + 1, c.top, c.bottom), height);
        EXPECT_EQ(DarkInColumn(closed.image, c.right - 2, c.top, c.bottom), height);
        const RECT& o = open.box;
        EXPECT_LT(DarkInColumn(open.image, o.left + 1, o.top, o.bottom), (o.bottom - o.top) / 2);
    }
}

// Columns of an end of the box that hold dark pixels between the bearers, from the outer edge.
std::vector<int> MarkColumns(const Boxed& b, bool leftEnd) {
    const RECT& r = b.box;
    const int inset = (r.bottom - r.top) / 8;  // clear of the bearers along the top and bottom
    std::vector<int> counts;
    for (int k = 0; k < (r.right - r.left) / 12; ++k) {
        const int x = leftEnd ? r.left + k : r.right - 1 - k;
        counts.push_back(DarkInColumn(b.image, x, r.top + inset, r.bottom - inset));
    }
    return counts;
}

TEST_F(ItfDrawing, HMarksInsideBothEndsWithEx1AndEx2) {
    for (int32_t orien : {0, 1, 2, 3}) {
        SCOPED_TRACE(orien);
        const Boxed marked = DrawBoxed(orien, KVX_FLAG_EX1 | KVX_FLAG_EX2);
        for (bool leftEnd : {true, false}) {
            // Past the end bearer: light, then an H (tall strokes with a short crossbar between
            // them), then light again before the first bar.
            const std::vector<int> cols = MarkColumns(marked, leftEnd);
            size_t k = 0;
            while (k < cols.size() && cols[k] > 0) ++k;  // the end bearer
            while (k < cols.size() && cols[k] == 0) ++k;
            std::vector<int> mark;
            while (k < cols.size() && cols[k] > 0) mark.push_back(cols[k++]);
            ASSERT_GE(mark.size(), 5u) << (leftEnd ? "left" : "right");
            const int tall = *std::max_element(mark.begin(), mark.end());
            const int middle = mark[mark.size() / 2];
            EXPECT_EQ(mark.front(), tall);
            EXPECT_EQ(mark.back(), tall);
            EXPECT_LT(middle * 4, tall) << "the crossbar is a seventh of the strokes";
            EXPECT_GT(middle, 0);
        }
        // Without ex2 there is no mark: the light gap runs from the end bearer to the first bar.
        const Boxed plain = DrawBoxed(orien, KVX_FLAG_EX1);
        const std::vector<int> cols = MarkColumns(plain, true);
        size_t k = 0;
        while (k < cols.size() && cols[k] > 0) ++k;
        while (k < cols.size() && cols[k] == 0) ++k;
        EXPECT_GT(k, cols.size() / 2) << "a mark without ex2";
    }
}

// The filled rectangles of a recording of the block.
size_t Fills(BarParams p) {
    RECT rect{0, 0, 9000, 2000};
    LOGFONTA font = kvxtest::TestFont(8);
    HMETAFILE mf = nullptr;
    BarCodem(nullptr, &rect, &font, &p, &mf, nullptr);
    if (!mf) return 0;
    const size_t n = kvxtest::FillRecords(mf).size();
    KvxDeleteMetaFile(mf);
    return n;
}

TEST_F(ItfDrawing, NoBoxWithoutHbearOrInTextOnlyMode) {
    BarParams p = lintest::Params(6, "1234567890123", 1);
    p.bsize = 120;
    p.shtext = 0;
    const lintest::GreyImage plain = lintest::Draw(p, 6, 10);
    const RECT r = kvxtest::BoundingBox(plain, true);
    // bsize alone: the bars only (ITF draws no general bearers), so the top row is broken.
    EXPECT_LT(DarkInRow(plain, r.top + 1, r.left, r.right), (r.right - r.left) * 3 / 4);

    BarParams boxed = p;
    boxed.flags = KVX_FLAG_HBEAR | KVX_FLAG_EX1 | KVX_FLAG_EX2;
    EXPECT_EQ(Fills(boxed), Fills(p) + 4 + 6) << "four bearers and two marks of three strokes";
    setMode(2, 0x0000FF);
    EXPECT_EQ(Fills(boxed), Fills(p)) << "text only: neither bars nor box";
    setMode(0, 0);
}

TEST_F(ItfDrawing, BoxUnitFollowsTheBarRectangle) {
    // m = extent along the symbol / 125 (ITF-14) or / 62 (ITF-6); the marks scale with it.
    kvx::ItfBox box{0, {0, 0, 5000, 1000}, 100, 20, 5000 / 125, true, true};
    const std::vector<RECT> rects = kvx::ItfBoxRectangles(box);
    ASSERT_EQ(rects.size(), 4u + 6u);
    // First mark at (L + t, (T - h + B) / 2) = (20, 450): strokes m wide and 7m tall.
    EXPECT_EQ(rects[4].left, 20 + 20);
    EXPECT_EQ(rects[4].right - rects[4].left, 40);
    EXPECT_EQ(rects[4].bottom - rects[4].top, 280);
    EXPECT_EQ((rects[4].top + rects[4].bottom) / 2, 450);
    EXPECT_EQ(rects[6].bottom - rects[6].top, 40) << "crossbar";
    // Second mark ends inside the far end bearer's edge.
    EXPECT_LT(rects[9].right, 5000 - 20);
}

// ---- read back ----

struct Variant {
    int32_t orien, ratio;
};
Variant VariantOf(size_t i) {
    static const int32_t kRatios[] = {20, 25, 30};
    return {static_cast<int32_t>(i % 4), kRatios[(i / 4) % 3]};
}

class InterleavedReading : public LiveHandleTest {
protected:
    // Each symbol in one of the twelve orientation and ratio pairs, read by ZXing; zbar reads
    // every third from a PNG file.
    void ReadAll(int32_t code, int32_t achk, int32_t flags, int32_t bsize, const std::vector<std::string>& data,
                 const std::vector<std::string>& expected) {
        if (!kvxtest::HaveDecoder()) GTEST_SKIP() << "built without ZXing";
        const bool zbar = lintest::HaveZbar();
        for (size_t i = 0; i < data.size(); ++i) {
            const Variant v = VariantOf(i);
            BarParams p = lintest::Params(code, data[i], achk, flags);
            p.orien = v.orien;
            p.ratio = v.ratio;
            p.bsize = bsize;
            p.msize = -10;
            const lintest::GreyImage image = lintest::Draw(p);
            ASSERT_FALSE(image.empty()) << "errcode " << p.errcode;
            EXPECT_EQ(lintest::ReadZxing(image, "ITF"), expected[i]) << i << " orien " << v.orien << " ratio " << v.ratio;
            if (zbar && i % 3 == 0) EXPECT_EQ(lintest::ReadZbar(image), expected[i]) << "zbar " << i;
        }
    }
};

TEST_F(InterleavedReading, WithoutCheckDigit) {
    lintest::Generator g(25);
    std::vector<std::string> data, expected;
    for (int i = 0; i < 48; ++i) {
        data.push_back(g.From("0123456789", 6 + 2 * g.Next(8)));
        expected.push_back(data.back());
    }
    ReadAll(12, 0, 0, 0, data, expected);
}

TEST_F(InterleavedReading, WithCheckDigit) {
    lintest::Generator g(12);
    std::vector<std::string> data, expected;
    for (int i = 0; i < 48; ++i) {
        data.push_back(g.From("0123456789", 5 + 2 * g.Next(8)));
        expected.push_back(data.back() + Mod10(data.back()));
    }
    ReadAll(12, 1, 0, 0, data, expected);
}

TEST_F(InterleavedReading, Itf14WithItsBearerBox) {
    lintest::Generator g(14);
    std::vector<std::string> data, expected;
    for (int i = 0; i < 48; ++i) {
        data.push_back(g.From("0123456789", 13));
        expected.push_back(data.back() + Mod10(data.back()));
    }
    ReadAll(6, 1, KVX_FLAG_HBEAR | KVX_FLAG_EX1 | KVX_FLAG_EX2, 100, data, expected);
}

// The bars-only and three-bar codes, read back from the pixels with the two-of-five weights.
struct OwnReading {
    int32_t code;
    int32_t flags;
    std::vector<int> start, stop;  // wide/narrow flags of the start and stop elements
    bool barsOnly;
};

// The digits between start and stop, or "?" where the elements do not make a symbol.
std::string ReadTwoOfFive(const std::vector<int>& widths, const OwnReading& r) {
    std::vector<int> flags;
    if (r.barsOnly) {
        // The bars carry the digits; every space is narrow.
        std::vector<int> bars, spaces;
        for (size_t i = 0; i < widths.size(); ++i) (i % 2 ? spaces : bars).push_back(widths[i]);
        for (int wide : lintest::WideNarrow(spaces))
            if (wide) return "?wide space";
        flags = lintest::WideNarrow(bars);
    } else {
        flags = lintest::WideNarrow(widths);
    }
    const size_t s = r.start.size(), e = r.stop.size();
    // Three-bar digits are five elements and a light gap; bars-only digits are five bars.
    const size_t step = r.barsOnly ? 5 : 6;
    const size_t lead = r.barsOnly ? s : s + 1;
    if (flags.size() < lead + e || (flags.size() - lead - e) % step != 0) return "?";
    if (!std::equal(r.start.begin(), r.start.end(), flags.begin())) return "?start";
    if (!std::equal(r.stop.begin(), r.stop.end(), flags.end() - static_cast<long>(e))) return "?stop";
    std::string digits;
    for (size_t at = lead; at + e < flags.size(); at += step) {
        const int d = DigitOfFlags(flags, at);
        if (d < 0) return digits + "?";
        digits += static_cast<char>('0' + d);
    }
    return digits;
}

class TwoOfFiveOwnReading : public LiveHandleTest, public ::testing::WithParamInterface<OwnReading> {};

TEST_P(TwoOfFiveOwnReading, DigitsAndCheckDigitFromThePixels) {
    const OwnReading& r = GetParam();
    const bool checked = r.code == 39 || r.code == 60;
    lintest::Generator g(static_cast<uint32_t>(r.code * 7 + r.flags));
    for (size_t i = 0; i < 24; ++i) {
        const Variant v = VariantOf(i);
        const std::string data = g.From("0123456789", 1 + g.Next(12));
        BarParams p = lintest::Params(r.code, data, checked && i % 2 == 0, r.flags);
        p.orien = v.orien;
        p.ratio = v.ratio;
        const lintest::GreyImage image = lintest::Upright(lintest::Draw(p, 8), v.orien);
        ASSERT_FALSE(image.empty()) << "errcode " << p.errcode;
        const std::string expected = p.achk ? data + Mod10(data) : data;
        EXPECT_EQ(ReadTwoOfFive(lintest::ScanWidths(image), r), expected)
            << data << " orien " << v.orien << " ratio " << v.ratio;
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, TwoOfFiveOwnReading,
                         ::testing::Values(
                             // Industrial: start wide wide narrow, stop wide narrow wide (bars).
                             OwnReading{11, 0, {1, 1, 0}, {1, 0, 1}, true},
                             // With ex1, and IATA: start narrow narrow, stop wide narrow.
                             OwnReading{11, KVX_FLAG_EX1, {0, 0}, {1, 0}, true},
                             OwnReading{59, 0, {0, 0}, {1, 0}, true},
                             // Matrix: a five-module bar, then narrow elements, at both ends.
                             OwnReading{39, 0, {1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, false},
                             // China Postal: two narrow bars to start, wide and narrow to stop.
                             OwnReading{60, 0, {0, 0, 0}, {1, 0, 0}, false}),
                         [](const ::testing::TestParamInfo<OwnReading>& info) {
                             return "code" + std::to_string(info.param.code) + (info.param.flags ? "_ex1" : "");
                         });

}  // namespace
