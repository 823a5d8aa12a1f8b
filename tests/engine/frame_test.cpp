// Engine frame through the exports: validation, drawing space, border, text height and font,
// background, quiet zone, bearers, drawing modes and the reported sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/dispatch.h"
#include "support/symbol_image.h"

namespace {

using kvxtest::Block;
using kvxtest::LiveHandleTest;

// BarCodem's recording of a block in a rectangle (0.01 mm); deleted with the object.
class Recorded {
public:
    Recorded(BarParams& p, RECT rect, int points = 10) : font_(kvxtest::TestFont(points)), rect_(rect) {
        BarCodem(nullptr, &rect_, &font_, &p, &mf_, nullptr);
    }
    ~Recorded() {
        if (mf_) KvxDeleteMetaFile(mf_);
    }
    Recorded(const Recorded&) = delete;
    Recorded& operator=(const Recorded&) = delete;
    HMETAFILE mf() const { return mf_; }
    const RECT& rect() const { return rect_; }

    // Filled rectangles in engine units, in drawing order.
    std::vector<RECT> Fills() const { return kvxtest::FillRecords(mf_); }
    // The font records: (height, escapement).
    std::vector<std::pair<int, int>> Fonts() const {
        std::vector<std::pair<int, int>> fonts;
        for (const kvxtest::MetaRecord& r : kvxtest::MetaRecords(mf_))
            if (r.function == 0x02FB && r.words.size() >= 3) fonts.emplace_back(r.at(0), r.at(2));
        return fonts;
    }

private:
    LOGFONTA font_;
    RECT rect_;
    HMETAFILE mf_ = nullptr;
};

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Show(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// BarCodep asked for the length alone; the block keeps the errcode.
int32_t PatternLength(BarParams& p) {
    p.units = -1;
    return BarCodep(nullptr, &p);
}

std::string Pattern(BarParams p) {
    std::string out(16384, '\0');
    BarCodep(out.data(), &p);
    out.resize(std::strlen(out.c_str()));
    return out;
}

class FrameTest : public LiveHandleTest {
protected:
    void TearDown() override {
        setMode(0, 0);
        LiveHandleTest::TearDown();
    }
};

TEST_F(FrameTest, DataLength) {
    BarParams p = Block(8, std::string(80, 'A'));
    p.ratio = 20;
    EXPECT_GT(PatternLength(p), 0);
    EXPECT_EQ(p.errcode, 0) << "80 characters are accepted";
    p = Block(8, "");
    std::memset(p.data, 'A', 81);
    PatternLength(p);
    EXPECT_EQ(p.errcode, 1);
    std::memset(p.data, 'A', sizeof p.data);  // no terminator in the field at all
    EXPECT_EQ(BarCodep(nullptr, &p), 0);
    EXPECT_EQ(p.errcode, 1);
}

TEST_F(FrameTest, EmptyData) {
    struct Row {
        int32_t code;
        int32_t errcode;
    };
    // Codes below 31 refuse empty data; from 31 on the branch decides (PZN and Poste
    // Italiane 39 by their length rules).
    const Row rows[] = {{8, 9}, {13, 9}, {18, 9}, {30, 9}, {0, 9}, {67, 1}, {52, 1}};
    for (const Row& r : rows) {
        BarParams p = Block(r.code, "");
        PatternLength(p);
        EXPECT_EQ(p.errcode, r.errcode) << "code " << r.code;
    }
    BarParams fim = Block(31, "");
    PatternLength(fim);
    EXPECT_NE(fim.errcode, 9) << "FIM A needs no data";
}

TEST_F(FrameTest, EveryCatalogueCodeHasABranchRow) {
    for (int32_t code = 0; code < 72; ++code) {
        BarParams info;
        ASSERT_GE(BarInfo(nullptr, code, &info), 0) << code;
        EXPECT_TRUE(kvx::HasBranchRow(code)) << "code " << code;
    }
}

TEST_F(FrameTest, CodesWithoutAnEncoderReportError2AndDrawNothing) {
    for (int32_t code = 0; code < 72; ++code) {
        if (kvx::BranchFor(code) != nullptr || !kvx::HasBranchRow(code)) continue;
        BarParams p = Block(code, "1234567");
        Recorded r(p, {0, 0, 5000, 2000});
        if (p.errcode == 1 || p.errcode == 9) continue;  // refused before the branch
        EXPECT_EQ(p.errcode, 2) << "code " << code;
        EXPECT_EQ(r.mf(), nullptr) << "code " << code;
    }
}

TEST_F(FrameTest, CodesOutsideTheCatalogue) {
    for (int32_t code : {72, -1, 1000}) {
        BarParams p = Block(code, "12345");
        p.width = p.height = p.nmod = 77;
        Recorded r(p, {0, 0, 5000, 2000});
        EXPECT_EQ(p.errcode, 2) << code;
        EXPECT_EQ(r.mf(), nullptr);
        EXPECT_EQ(p.width, 77) << "an early failure reports no sizes";
        EXPECT_EQ(p.height, 77);
        EXPECT_EQ(p.nmod, 77);
    }
}

TEST_F(FrameTest, RectangleTooSmall) {
    struct Row {
        RECT rect;
        int32_t errcode;
    };
    const Row rows[] = {
        {{0, 0, 1000, 1}, 6}, {{0, 5, 1000, 4}, 6}, {{0, 0, 1000, 2}, 0},
        {{0, 10, 1000, 0}, 0},  // bottom above top counts by its size
    };
    for (const Row& r : rows) {
        BarParams p = Block(8, "A");
        p.shtext = 0;
        p.ratio = 20;
        HMETAFILE mf = nullptr;
        RECT rect = r.rect;
        LOGFONTA font = kvxtest::TestFont();
        BarCodem(nullptr, &rect, &font, &p, &mf, nullptr);
        // Tiny rectangles still have 5000 engine units along the bars, so only the check fails.
        EXPECT_EQ(p.errcode, r.errcode) << Show(r.rect);
        if (mf) KvxDeleteMetaFile(mf);
    }
}

TEST_F(FrameTest, DrawingSpace) {
    struct Row {
        RECT rect;
        int32_t orien;
        kvxtest::WindowSetup window;
    };
    const Row rows[] = {
        {{0, 0, 10000, 2000}, 0, {5000, 1000, 0, 0, 8}},
        {{0, 0, 2000, 10000}, 0, {1000, 5000, 0, 0, 8}},
        {{0, 0, 3000, 7000}, 0, {2142, 5000, 0, 0, 8}},
        {{0, 2000, 10000, 0}, 0, {5000, 1000, 0, 0, 8}},
        {{0, 0, 10000, 2000}, 3, {-5000, -1000, 5000, 1000, 8}},  // turned by 180 degrees
        {{0, 0, 10000, 2000}, 7, {-5000, -1000, 5000, 1000, 8}},
        {{0, 0, 10000, 2000}, -1, {-5000, -1000, 5000, 1000, 8}},  // the engine's own value for the turn
        {{0, 0, 10000, 2000}, -5, {5000, 1000, 0, 0, 8}},          // other negative values: horizontal
        {{0, 0, 2000, 10000}, 1, {1000, 5000, 0, 0, 8}},
        {{0, 0, 2000, 10000}, 2, {1000, 5000, 0, 0, 8}},
        {{0, 0, 10000, 2000}, 2, {5000, 1000, 0, 0, 8}},
        {{0, 0, 10000, 10000}, 1, {5000, 5000, 0, 0, 8}},
    };
    for (const Row& r : rows) {
        BarParams p = Block(8, "A");
        p.orien = r.orien;
        Recorded rec(p, r.rect);
        ASSERT_NE(rec.mf(), nullptr) << Show(r.rect) << " errcode " << p.errcode;
        const kvxtest::WindowSetup w = kvxtest::RecordedWindow(rec.mf());
        EXPECT_EQ(w.mapMode, r.window.mapMode);
        EXPECT_EQ(w.extX, r.window.extX) << Show(r.rect) << " orien " << r.orien;
        EXPECT_EQ(w.extY, r.window.extY) << Show(r.rect) << " orien " << r.orien;
        EXPECT_EQ(w.orgX, r.window.orgX) << Show(r.rect) << " orien " << r.orien;
        EXPECT_EQ(w.orgY, r.window.orgY) << Show(r.rect) << " orien " << r.orien;
    }
}

TEST_F(FrameTest, BackgroundBorderAndBars) {
    struct Row {
        int32_t brdr;
        int32_t flags;
        bool background;
        RECT firstBar;
    };
    // "A": 40 modules; window 5000 x 1000; no text.
    const Row rows[] = {
        {0, 0, true, {125, 0, 250, 1000}},
        {5, 0, true, {172, 50, 295, 950}},  // 5 x 1000 x 20 / 2000 = 50 units of border
        {0, KVX_FLAG_TRANSP, false, {125, 0, 250, 1000}},
    };
    for (const Row& r : rows) {
        BarParams p = Block(8, "A");
        p.shtext = 0;
        p.ratio = 20;
        p.brdr = r.brdr;
        p.flags = r.flags;
        Recorded rec(p, {0, 0, 10000, 2000});
        const std::vector<RECT> fills = rec.Fills();
        ASSERT_GE(fills.size(), 2u);
        size_t bar = 0;
        if (r.background) {
            EXPECT_TRUE(Same(fills[0], {0, 0, 5000, 1000})) << "the whole window: " << Show(fills[0]);
            bar = 1;
        }
        EXPECT_TRUE(Same(fills[bar], r.firstBar)) << "brdr " << r.brdr << ": " << Show(fills[bar]);
        // The bars of "A": the start character, 'A' and the stop, 15 bars.
        EXPECT_EQ(fills.size() - bar, 15u);
    }
}

TEST_F(FrameTest, TextHeightAndFont) {
    struct Row {
        RECT rect;
        int32_t orien;
        int points;
        int height;
        int escapement;
    };
    const Row rows[] = {
        {{0, 0, 10000, 2000}, 0, 10, 200, 0},  // 400 rectangle units of text for 10 points
        {{0, 0, 10000, 2000}, 0, 5, 100, 0},
        {{0, 0, 10000, 2000}, 3, 10, 200, 1800},
        {{0, 0, 2000, 10000}, 1, 10, 200, 2700},
        {{0, 0, 2000, 10000}, 2, 10, 200, 900},
        {{0, 0, 20000, 2000}, 0, 10, 100, 0},
    };
    for (const Row& r : rows) {
        BarParams p = Block(8, "A");
        p.orien = r.orien;
        Recorded rec(p, r.rect, r.points);
        ASSERT_NE(rec.mf(), nullptr);
        const auto fonts = rec.Fonts();  // the symbol's font, then the context's own selected back
        ASSERT_GE(fonts.size(), 1u);
        EXPECT_EQ(fonts[0].first, r.height) << Show(r.rect) << " " << r.points << " pt";
        EXPECT_EQ(fonts[0].second, r.escapement) << "orien " << r.orien;
    }
    // Without text the font is made with height 0 and the bars take the whole height.
    BarParams p = Block(8, "A");
    p.shtext = 0;
    Recorded rec(p, {0, 0, 10000, 2000});
    ASSERT_GE(rec.Fonts().size(), 1u);
    EXPECT_EQ(rec.Fonts()[0].first, 0);
    EXPECT_EQ(rec.Fills().back().bottom, 1000);
    BarParams q = Block(8, "A");
    Recorded withText(q, {0, 0, 10000, 2000});
    EXPECT_EQ(withText.Fills().back().bottom, 800);
}

TEST_F(FrameTest, NegativeFontHeightCountsByItsSize) {
    BarParams p = Block(8, "A");
    LOGFONTA font = kvxtest::TestFont(-10);
    RECT rect{0, 0, 10000, 2000};
    HMETAFILE mf = nullptr;
    BarCodem(nullptr, &rect, &font, &p, &mf, nullptr);
    ASSERT_NE(mf, nullptr);
    for (const kvxtest::MetaRecord& r : kvxtest::MetaRecords(mf))
        if (r.function == 0x02FB) {
            EXPECT_EQ(r.at(0), 200);
            break;
        }
    EXPECT_EQ(font.lfHeight, -10);
    KvxDeleteMetaFile(mf);
}

TEST_F(FrameTest, QuietZone) {
    struct Row {
        const char* data;
        int32_t msize;
        int32_t orien;
        size_t zone;  // light modules added on each side
    };
    // BarCodep draws into 10000 x 5000; "A" has 40 modules, "ABCDEF" 105.
    const Row rows[] = {
        {"A", -10, 0, 10}, {"A", -39, 0, 39}, {"A", -40, 0, 0}, {"A", -100, 0, 0},
        {"ABCDEF", 500, 0, 6},    // 500 x 105 / 9500 + 1
        {"A", 500, 0, 3},         // 500 x 40 / 9500 + 1
        {"ABCDEF", 500, 1, 12},   // along the height: 500 x 105 / 4500 + 1
        {"A", 10000, 0, 0},       // the margin is not smaller than the rectangle
        {"A", 9999, 0, 0},        // 9999 x 40 / 1 + 1 modules is more than the string
    };
    for (const Row& r : rows) {
        BarParams plain = Block(8, r.data);
        plain.ratio = 20;
        const std::string bare = Pattern(plain);
        BarParams p = plain;
        p.msize = r.msize;
        p.orien = r.orien;
        const std::string zoned = Pattern(p);
        EXPECT_EQ(p.errcode, 0);
        EXPECT_EQ(zoned, std::string(r.zone, '0') + bare + std::string(r.zone, '0')) << r.data << " msize " << r.msize;
    }
}

TEST_F(FrameTest, Bearers) {
    struct Row {
        int32_t orien;
        int32_t flags;
        std::vector<RECT> bearers;
    };
    // "A" (one light module at each end), bsize 100 of a 10000-unit length: 50 engine units;
    // text 200 units; insets 5000 x 1 / 40 = 125.
    const std::vector<Row> rows = {
        {0, 0, {{125, 0, 4875, 50}}},
        {0, KVX_FLAG_HBEAR, {{125, 0, 4875, 50}, {125, 750, 4875, 800}}},
        {0, KVX_FLAG_EBEAR, {{0, 0, 5000, 50}}},
        {3, 0, {{125, 0, 4875, 50}}},  // the window turns it to the bottom
        {1, 0, {{950, 125, 1000, 4875}}},
        {1, KVX_FLAG_HBEAR, {{950, 125, 1000, 4875}, {200, 125, 250, 4875}}},
        {2, 0, {{0, 125, 50, 4875}}},
        {2, KVX_FLAG_HBEAR | KVX_FLAG_EBEAR, {{0, 0, 50, 5000}, {751, 0, 801, 5000}}},
    };
    for (const Row& r : rows) {
        BarParams p = Block(8, "A");
        p.ratio = 20;
        p.bsize = 100;
        p.orien = r.orien;
        p.flags = r.flags;
        const bool vertical = r.orien == 1 || r.orien == 2;
        Recorded rec(p, vertical ? RECT{0, 0, 2000, 10000} : RECT{0, 0, 10000, 2000});
        std::vector<RECT> bearers;
        for (const RECT& f : rec.Fills()) {
            const int along = vertical ? f.bottom - f.top : f.right - f.left;
            const int across = vertical ? f.right - f.left : f.bottom - f.top;
            if (along > 1000 && across < 100) bearers.push_back(f);
        }
        ASSERT_EQ(bearers.size(), r.bearers.size()) << "orien " << r.orien << " flags " << r.flags;
        for (size_t i = 0; i < bearers.size(); ++i)
            EXPECT_TRUE(Same(bearers[i], r.bearers[i])) << "orien " << r.orien << ": " << Show(bearers[i]);
    }
}

TEST_F(FrameTest, DrawingModes) {
    BarParams p = Block(8, "A");
    p.bsize = 100;
    Recorded normal(p, {0, 0, 10000, 2000});
    const size_t normalFills = normal.Fills().size();
    EXPECT_EQ(kvxtest::TextRecords(normal.mf()).size(), 1u);

    setMode(2, 0x0000FF);  // no bars or bearers; the text in the mode colour
    BarParams q = Block(8, "A");
    q.bsize = 100;
    Recorded noBars(q, {0, 0, 10000, 2000});
    EXPECT_EQ(noBars.Fills().size(), 1u) << "only the background";
    EXPECT_EQ(kvxtest::TextRecords(noBars.mf()).size(), 1u);
    bool red = false;
    for (const kvxtest::MetaRecord& r : kvxtest::MetaRecords(noBars.mf()))
        if (r.function == 0x0209 && r.words.size() >= 2) red = r.words[0] == 0x00FF && r.words[1] == 0;
    EXPECT_TRUE(red) << "text colour 0x0000FF";

    setMode(1, 0);  // no text, the text field left alone
    BarParams s = Block(8, "A");
    s.bsize = 100;
    std::strcpy(s.text, "untouched");
    Recorded noText(s, {0, 0, 10000, 2000});
    EXPECT_EQ(noText.Fills().size(), normalFills);
    EXPECT_TRUE(kvxtest::TextRecords(noText.mf()).empty());
    EXPECT_STREQ(s.text, "untouched");

    setMode(0, 0);
    BarParams t = Block(8, "A");
    t.bsize = 100;
    Recorded again(t, {0, 0, 10000, 2000});
    EXPECT_EQ(again.Fills().size(), normalFills);
}

TEST_F(FrameTest, PensBrushesAndColours) {
    struct Row {
        int32_t flags;
        int32_t mode;
        bool background;
        uint32_t textColour;
    };
    const Row rows[] = {
        {0, 0, true, 0x112233}, {KVX_FLAG_TRANSP, 0, false, 0x112233},
        {0, 3, true, 0x0000FF}, {0, -4, true, 0x112233},
    };
    for (const Row& r : rows) {
        setMode(r.mode, 0x0000FF);
        BarParams p = Block(8, "A");
        p.fcolour = 0x112233;
        p.bcolour = 0x445566;
        p.flags = r.flags;
        Recorded rec(p, {0, 0, 10000, 2000});
        setMode(0, 0);
        ASSERT_NE(rec.mf(), nullptr);
        std::vector<std::pair<int, uint32_t>> pens, brushes;
        std::vector<int> bkModes;
        std::vector<uint32_t> textColours, bkColours;
        for (const kvxtest::MetaRecord& m : kvxtest::MetaRecords(rec.mf())) {
            auto colour = [&m](size_t at) { return uint32_t{m.words[at]} | (uint32_t{m.words[at + 1]} << 16); };
            if (m.function == 0x02FA && m.words.size() >= 5) pens.emplace_back(m.words[0], colour(3));
            if (m.function == 0x02FC && m.words.size() >= 3) brushes.emplace_back(m.words[0], colour(1));
            if (m.function == 0x0102) bkModes.push_back(m.words[0]);
            if (m.function == 0x0209) textColours.push_back(colour(0));
            if (m.function == 0x0201) bkColours.push_back(colour(0));
        }
        auto has = [](const std::vector<std::pair<int, uint32_t>>& v, int style, uint32_t c) {
            return std::find(v.begin(), v.end(), std::make_pair(style, c)) != v.end();
        };
        EXPECT_TRUE(has(pens, 6, 0x112233)) << "the inside-frame bar pen";
        EXPECT_TRUE(has(brushes, 0, 0x112233)) << "the bar brush";
        EXPECT_EQ(has(pens, 5, 0x445566), r.background) << "the null pen of the background";
        EXPECT_EQ(has(brushes, 0, 0x445566), r.background) << "the background brush";
        ASSERT_FALSE(bkModes.empty());
        EXPECT_EQ(bkModes.front(), r.background ? OPAQUE : TRANSPARENT);
        ASSERT_FALSE(textColours.empty());
        EXPECT_EQ(textColours.front(), r.textColour) << "mode " << r.mode;
        ASSERT_FALSE(bkColours.empty());
        EXPECT_EQ(bkColours.front(), 0x445566u);
    }
}

TEST_F(FrameTest, ReportedSizes) {
    BarParams p = Block(8, "AB");
    p.msize = -5;
    Recorded rec(p, {100, 3000, 5100, 1000});
    ASSERT_NE(rec.mf(), nullptr);
    EXPECT_EQ(p.width, 5000);
    EXPECT_EQ(p.height, 2000);
    EXPECT_EQ(p.nmod, 53 + 10);
    EXPECT_EQ(p.dlen, 0) << "variable length";
    EXPECT_STREQ(p.text, "AB");
    BarParams pzn = Block(67, "123456");
    pzn.achk = 1;
    Recorded r2(pzn, {0, 0, 5000, 2000});
    EXPECT_EQ(pzn.dlen, 5) << "six digits, less one for the check digit flag with achk";
}

TEST_F(FrameTest, OptionsOutsideTheirRangesActAsTheirLimits) {
    struct Row {
        int32_t field;  // 0 ratio, 1 nompc, 2 flags
        int32_t value, same;
    };
    const Row rows[] = {{0, 0, 25}, {0, 35, 30}, {0, 15, 20}, {1, 10, 0}, {1, 400, 0}, {2, 0x7FC0, 0}, {2, -64, 0}};
    for (const Row& r : rows) {
        BarParams a = Block(8, "CODE39");
        BarParams b = a;
        int32_t* fa = r.field == 0 ? &a.ratio : r.field == 1 ? &a.nompc : &a.flags;
        int32_t* fb = r.field == 0 ? &b.ratio : r.field == 1 ? &b.nompc : &b.flags;
        *fa = r.value;
        *fb = r.same;
        Recorded ra(a, {0, 0, 9000, 2000});
        Recorded rb(b, {0, 0, 9000, 2000});
        ASSERT_NE(ra.mf(), nullptr);
        EXPECT_EQ(kvxtest::MetaBytes(ra.mf()), kvxtest::MetaBytes(rb.mf())) << "field " << r.field << " value " << r.value;
    }
}

TEST_F(FrameTest, NullDeviceContext) {
    BarParams p = Block(8, "A");
    p.width = 77;
    RECT rect{0, 0, 4000, 1000};
    LOGFONTA font = kvxtest::TestFont();
    char out[64] = "untouched";
    EXPECT_EQ(BarCodeh(nullptr, nullptr, &rect, &font, &p, out), 0);
    EXPECT_EQ(p.errcode, 8);
    EXPECT_EQ(p.width, 77);
    EXPECT_STREQ(out, "") << "the drawing pass's element buffer, empty";
    EXPECT_EQ(font.lfHeight, 10);
}

}  // namespace
