// Drawing pipeline through the exports: the 1000-unit fix, nominal sizes, the fixed module
// width with its measuring pass, the font height and what failures leave untouched.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/symbol_image.h"

namespace {

using kvxtest::Block;
using kvxtest::LiveHandleTest;

std::string Show(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

struct Outcome {
    RECT rect;
    int32_t errcode;
    std::string textOut;
    LONG lfHeight;
};

// BarCodem with a sentinel in textOut; the metafile is deleted.
Outcome Draw(BarParams& p, RECT rect, int points = 10) {
    LOGFONTA font = kvxtest::TestFont(points);
    std::string out(20000, '\0');
    std::strcpy(out.data(), "untouched");
    HMETAFILE mf = nullptr;
    BarCodem(nullptr, &rect, &font, &p, &mf, out.data());
    if (mf) KvxDeleteMetaFile(mf);
    out.resize(std::strlen(out.c_str()));
    return {rect, p.errcode, out, font.lfHeight};
}

std::string Pattern(BarParams p) {
    std::string out(16384, '\0');
    BarCodep(out.data(), &p);
    out.resize(std::strlen(out.c_str()));
    return out;
}

// Width of a module string in tenths of a narrow module at a ratio ("00"/"11" wide).
int64_t Tenths(const std::string& s, int ratio) {
    int64_t t = 0;
    for (size_t i = 0; i < s.size();) {
        if (i + 1 < s.size() && s[i] == s[i + 1]) {
            t += ratio;
            i += 2;
        } else {
            t += 10;
            ++i;
        }
    }
    return t;
}

class PipelineTest : public LiveHandleTest {};

TEST_F(PipelineTest, EmptyWidthBecomes1000Units) {
    const RECT rows[][2] = {
        {{100, 0, 100, 1000}, {100, 0, 1100, 1000}},
        {{500, 0, 100, 1000}, {500, 0, 1500, 1000}},
        {{0, 0, 1, 1000}, {0, 0, 1, 1000}},
    };
    for (const auto& r : rows) {
        BarParams p = Block(8, "A");
        p.ratio = 20;
        p.shtext = 0;
        const Outcome o = Draw(p, r[0]);
        EXPECT_TRUE(Same(o.rect, r[1])) << Show(r[0]) << " -> " << Show(o.rect);
        EXPECT_EQ(p.width, r[1].right - r[1].left);
    }
}

TEST_F(PipelineTest, NominalSize) {
    struct Row {
        int32_t code;
        const char* data;
        int32_t nompc;
        int32_t orien;
        RECT in, out;
    };
    const Row rows[] = {
        {0, "590123412345", 100, 0, {0, 0, 10, 10}, {0, 0, 3900, 2700}},
        {0, "590123412345", 100, 1, {0, 0, 10, 10}, {0, 0, 2700, 3900}},
        {67, "123456", 50, 0, {0, 0, 10, 10}, {0, 0, 1800, 800}},
        {67, "123456", 200, 2, {10, 20, 30, 40}, {10, 20, 3210, 7220}},
        {67, "123456", 11, 0, {0, 0, 10, 10}, {0, 0, 396, 176}},
        {67, "123456", 399, 0, {0, 0, 10, 10}, {0, 0, 14364, 6384}},
        {67, "123456", 10, 0, {0, 0, 4000, 2000}, {0, 0, 4000, 2000}},   // off below 11
        {67, "123456", 400, 0, {0, 0, 4000, 2000}, {0, 0, 4000, 2000}},  // and above 399
        {8, "CODE39", 50, 0, {0, 0, 4000, 2000}, {0, 0, 4000, 2000}},    // no nominal size
        // No nominal size, but vertical: the extents are still exchanged.
        {8, "CODE39", 50, 1, {0, 0, 2000, 4000}, {0, 0, 4000, 2000}},
        // A rectangle with y up keeps its direction (never a negative width).
        {8, "CODE39", 50, 1, {0, 4000, 2000, 0}, {0, 4000, 4000, 2000}},
        {60, "992230", 256, 2, {0, 2048, 0, 0}, {0, 2048, 2048, 1048}},  // and the 1000-unit width
    };
    for (const Row& r : rows) {
        BarParams p = Block(r.code, r.data);
        p.nompc = r.nompc;
        p.orien = r.orien;
        const Outcome o = Draw(p, r.in);
        EXPECT_TRUE(Same(o.rect, r.out)) << "code " << r.code << " nompc " << r.nompc << ": " << Show(o.rect);
    }
}

TEST_F(PipelineTest, NominalSizeSwitchesTheFixedModuleWidthOff) {
    BarParams pzn = Block(67, "123456");
    pzn.nompc = 100;
    pzn.xmils = 10;
    const Outcome o = Draw(pzn, {0, 0, 10, 10});
    EXPECT_EQ(pzn.xmils, 0);
    EXPECT_TRUE(Same(o.rect, {0, 0, 3600, 1600})) << Show(o.rect);
    // A code without a nominal width keeps the caller's module width; the measuring pass
    // clears nompc.
    BarParams c39 = Block(8, "A");
    c39.nompc = 50;
    c39.xmils = 10;
    c39.ratio = 20;
    const Outcome q = Draw(c39, {0, 0, 10000, 2000});
    EXPECT_EQ(c39.xmils, 10);
    EXPECT_EQ(c39.nompc, 0);
    EXPECT_EQ(q.rect.right, 40 * 25);
}

TEST_F(PipelineTest, FixedModuleWidth) {
    struct Row {
        const char* data;
        int32_t xmils;
        int32_t ratio;
        int32_t orien;
        int32_t msize;
    };
    const Row rows[] = {
        {"A", 10, 20, 0, 0},        {"ABCDEF", 10, 20, 0, 0},  {"ABCDEF", 15, 20, 0, 0},
        {"ABCDEF", 10, 25, 0, 0},   {"ABCDEF", 10, 30, 3, 0},  {"ABCDEF", 10, 0, 1, 0},
        {"ABCDEF", 7, 22, 2, 0},    {"ABCDE", 10, 20, 0, -4},   // 92 modules measured, 100 drawn
    };
    for (const Row& r : rows) {
        BarParams p = Block(8, r.data);
        p.xmils = r.xmils;
        p.ratio = r.ratio;
        p.orien = r.orien;
        p.msize = r.msize;
        BarParams bare = p;
        bare.msize = 0;
        const std::string modules = Pattern(bare);
        const int64_t x = int64_t{r.xmils} * 254 / 100;
        const int ratio = r.ratio == 0 ? 25 : r.ratio;
        const int64_t length = ratio > 20 ? Tenths(modules, ratio) * x / 10 : static_cast<int64_t>(modules.size()) * x;
        const Outcome o = Draw(p, {100, 200, 4000, 2200});
        ASSERT_EQ(o.errcode, 0);
        const bool vertical = r.orien == 1 || r.orien == 2;
        const RECT expected = vertical ? RECT{100, 200, 4000, static_cast<LONG>(200 + length)}
                                       : RECT{100, 200, static_cast<LONG>(100 + length), 2200};
        EXPECT_TRUE(Same(o.rect, expected)) << r.data << " xmils " << r.xmils << " ratio " << r.ratio << ": "
                                            << Show(o.rect) << " expected " << Show(expected);
        EXPECT_EQ(p.nmod, static_cast<int32_t>(modules.size()) - 2 * r.msize);
        EXPECT_EQ(p.nompc, 0);
    }
    // The example of 100 modules at 10 mils: 2500 units.
    BarParams p = Block(8, "ABCDE");
    p.ratio = 20;
    p.xmils = 10;
    p.msize = -4;
    BarParams hundred = p;
    hundred.xmils = 0;
    ASSERT_EQ(Pattern(hundred).size(), 100u);
}

TEST_F(PipelineTest, TheFontHeightIsRestoredOnEveryReturn) {
    struct Row {
        const char* why;
        int32_t code;
        const char* data;
        int32_t nompc;
        int32_t xmils;
        RECT rect;
        int32_t errcode;
    };
    const Row rows[] = {
        {"success", 8, "CODE39", 0, 0, {0, 0, 5000, 2000}, 0},
        {"fixed width", 8, "CODE39", 0, 10, {0, 0, 5000, 2000}, 0},
        {"nominal lookup fails", 72, "CODE39", 100, 0, {0, 0, 5000, 2000}, 2},
        {"measuring pass fails", 8, "abc", 0, 10, {0, 0, 5000, 2000}, 4},
        {"drawing pass fails", 8, "abc", 0, 0, {0, 0, 5000, 2000}, 4},
        {"rectangle too small", 8, "A", 0, 0, {0, 0, 5000, 1}, 6},
        {"empty data", 8, "", 0, 0, {0, 0, 5000, 2000}, 9},
    };
    for (const Row& r : rows) {
        BarParams p = Block(r.code, r.data);
        p.nompc = r.nompc;
        p.xmils = r.xmils;
        const Outcome o = Draw(p, r.rect, 12);
        EXPECT_EQ(o.errcode, r.errcode) << r.why;
        EXPECT_EQ(o.lfHeight, 12) << r.why;
    }
    BarParams tooLong = Block(8, "");
    std::memset(tooLong.data, 'A', 81);
    EXPECT_EQ(Draw(tooLong, {0, 0, 5000, 2000}, 12).lfHeight, 12);
}

TEST_F(PipelineTest, EarlyFailuresLeaveRectangleAndElementBufferUntouched) {
    struct Row {
        const char* why;
        int32_t code;
        const char* data;
        int32_t nompc;
        int32_t xmils;
        int32_t errcode;
    };
    const Row rows[] = {
        {"nominal lookup fails", 72, "CODE39", 100, 0, 2},
        {"nominal lookup fails for a negative code", -3, "CODE39", 50, 10, 2},
        {"measuring pass fails", 8, "abc", 0, 10, 4},
        {"measuring pass: empty data", 8, "", 0, 10, 9},
    };
    for (const Row& r : rows) {
        BarParams p = Block(r.code, r.data);
        p.nompc = r.nompc;
        p.xmils = r.xmils;
        const Outcome o = Draw(p, {5, 6, 5, 9});  // even the 1000-unit fix stays unseen
        EXPECT_EQ(o.errcode, r.errcode) << r.why;
        EXPECT_TRUE(Same(o.rect, {5, 6, 5, 9})) << r.why << ": " << Show(o.rect);
        EXPECT_EQ(o.textOut, "untouched") << r.why;
    }
}

TEST_F(PipelineTest, DrawingPassFailuresStillReport) {
    // The branch stops at 'a' after the start character.
    BarParams p = Block(8, "AaB");
    const Outcome o = Draw(p, {0, 0, 0, 1000});
    EXPECT_EQ(o.errcode, 4);
    EXPECT_TRUE(Same(o.rect, {0, 0, 1000, 1000})) << Show(o.rect);
    EXPECT_EQ(o.textOut, Pattern(Block(8, "A")).substr(0, 14 + 13)) << "what the element buffer holds";
    // An early failure of the frame in the drawing pass: an empty element string.
    BarParams q = Block(73, "A");
    const Outcome e = Draw(q, {0, 0, 0, 1000});
    EXPECT_EQ(e.errcode, 2);
    EXPECT_TRUE(Same(e.rect, {0, 0, 1000, 1000}));
    EXPECT_EQ(e.textOut, "");
}

TEST_F(PipelineTest, TheElementStringIsCopiedOut) {
    for (const char* data : {"A", "CODE39", "KORVEXA 2026"}) {
        BarParams p = Block(8, data);
        p.msize = -10;
        p.flags = KVX_FLAG_EX2;
        const std::string expected = Pattern(p);
        const Outcome o = Draw(p, {0, 0, 9000, 2000});
        EXPECT_EQ(o.textOut, expected);
        EXPECT_EQ(p.nmod, static_cast<int32_t>(expected.size()));
    }
}

TEST_F(PipelineTest, LongestElementStringsAreCopiedWhole) {
    // 80 characters of full ASCII double to 160 Code 39 characters, each with the wide gap,
    // and a quiet zone almost as long again on each side: too many modules to draw (error 6),
    // but the element buffer still holds them all and is copied out.
    BarParams bare = Block(18, std::string(80, '~'));
    bare.ratio = 20;
    bare.achk = 1;
    bare.flags = KVX_FLAG_EX2;
    const size_t n = 15 + 160 * 14 + 14 + 13;
    BarParams p = bare;
    p.msize = -static_cast<int32_t>(n - 1);
    const Outcome o = Draw(p, {0, 0, 100000, 2000});
    EXPECT_EQ(o.errcode, 6);
    EXPECT_EQ(o.textOut.size(), 3 * n - 2);
    EXPECT_EQ(o.textOut.substr(n - 1, n), Pattern(bare));
}

}  // namespace
