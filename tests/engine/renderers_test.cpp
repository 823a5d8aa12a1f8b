// Bar and text renderers on a recording device context: the rectangles and text outputs they
// record, in engine units.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/bar_renderer.h"
#include "engine/draw_context.h"
#include "engine/text_renderer.h"
#include "platform/win.h"
#include "support/symbol_image.h"

namespace {

namespace win = kvx::win;
using kvxtest::LiveHandleTest;

// A recording context; Close() gives its records.
class Recording {
public:
    Recording() : dc_(win::CreateMetaFileA(nullptr)) {}
    ~Recording() {
        if (dc_) win::DeleteMetaFile(win::CloseMetaFile(dc_));
        if (mf_) win::DeleteMetaFile(mf_);
    }
    HDC dc() const { return dc_; }
    HMETAFILE Close() {
        mf_ = win::CloseMetaFile(dc_);
        dc_ = nullptr;
        return mf_;
    }

private:
    HDC dc_;
    HMETAFILE mf_ = nullptr;
};

std::vector<RECT> Fills(HMETAFILE mf) { return kvxtest::FillRecords(mf); }

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Show(const std::vector<RECT>& rects) {
    std::string s;
    for (const RECT& r : rects)
        s += "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
             std::to_string(r.bottom) + ") ";
    return s;
}

class RendererTest : public LiveHandleTest {
protected:
    void SetUp() override {
        LiveHandleTest::SetUp();
        ctx.library.drawingMode = 0;
        std::memset(&p, 0, sizeof p);
        BarInit(&p);
    }

    std::vector<RECT> Bars(const std::string& modules, RECT rect, int32_t reserve = 0, int* result = nullptr) {
        Recording rec;
        const int r = kvx::RenderBars(ctx, rec.dc(), &p, rect, modules.size(), modules.data(), reserve);
        if (result) *result = r;
        return Fills(rec.Close());
    }

    std::vector<kvxtest::TextRecord> Texts(RECT rect, const std::string& text, bool dropLast = false) {
        Recording rec;
        kvx::RenderText(ctx, rec.dc(), &p, rect, text, dropLast);
        return kvxtest::TextRecords(rec.Close());
    }

    kvx::DrawContext ctx;  // the drawing the renderers draw for
    BarParams p;
};

// ---- bar renderer ----

TEST_F(RendererTest, ModulesSpreadEvenlyOverTheRectangle) {
    struct Row {
        const char* modules;
        RECT rect;
        int32_t orientation;
        int32_t reserve;
        std::vector<RECT> bars;
    };
    const std::vector<Row> rows = {
        {"0110", {0, 0, 400, 50}, 0, 0, {{100, 0, 300, 50}}},
        {"0110", {0, 0, 400, 50}, -1, 0, {{100, 0, 300, 50}}},  // the window mapping turns it
        {"0110", {0, 0, 400, 50}, 0, 20, {{100, 0, 300, 30}}},  // text reserve below
        {"10101", {10, 5, 510, 55}, 0, 0, {{10, 5, 110, 55}, {210, 5, 310, 55}, {410, 5, 510, 55}}},
        {"1911", {0, 0, 400, 50}, 0, 0, {{0, 0, 100, 50}, {100, 0, 400, 50}}},  // any other character starts a bar
        // vertical: the bars run across, the reserve is at the left (1) or the right (2)
        {"0110", {0, 0, 50, 400}, 1, 10, {{10, 100, 50, 300}}},
        {"0100", {0, 0, 50, 400}, 2, 10, {{0, 200, 41, 300}}},  // read from the bottom up
    };
    for (const Row& r : rows) {
        ctx.engine.orientation = r.orientation;
        const std::vector<RECT> bars = Bars(r.modules, r.rect, r.reserve);
        ASSERT_EQ(bars.size(), r.bars.size()) << r.modules << " " << Show(bars);
        for (size_t i = 0; i < bars.size(); ++i)
            EXPECT_TRUE(Same(bars[i], r.bars[i])) << r.modules << " orientation " << r.orientation << ": " << Show(bars);
    }
}

TEST_F(RendererTest, BarAreaLeavesTheReserveFree) {
    struct Row {
        int32_t orientation;
        RECT area;
    };
    const Row rows[] = {{0, {0, 0, 400, 40}}, {-1, {0, 0, 400, 40}}, {1, {10, 0, 400, 50}}, {2, {0, 0, 391, 50}}};
    for (const Row& r : rows) {
        ctx.engine.orientation = r.orientation;
        Bars("0110", {0, 0, 400, 50}, 10);
        EXPECT_TRUE(Same(ctx.engine.barArea, r.area)) << r.orientation << ": " << Show({ctx.engine.barArea});
    }
}

TEST_F(RendererTest, RatioModeDrawsInTenthsOfANarrowModule) {
    kvx::EngineState& e = ctx.engine;
    e.ratioMode = true;
    e.ratio = 25;
    const std::vector<RECT> bars = Bars("11011", {0, 0, 600, 50});
    EXPECT_EQ(e.tenthsCount, 60);
    ASSERT_EQ(bars.size(), 2u) << Show(bars);
    EXPECT_TRUE(Same(bars[0], {0, 0, 250, 50})) << Show(bars);
    EXPECT_TRUE(Same(bars[1], {350, 0, 600, 50})) << Show(bars);
}

TEST_F(RendererTest, RatioConversion) {
    struct Row {
        const char* modules;
        int32_t ratio;
        int32_t code;
        size_t zeros, ones;
    };
    const Row rows[] = {
        {"9", 25, 8, 156, 0},  {"9", 25, 6, 150, 0},  {"9", 20, 8, 139, 0}, {"9", 30, 8, 174, 0},
        {"9", 20, 6, 132, 0},  {"9", 30, 6, 168, 0},  {"00", 30, 8, 30, 0}, {"000", 20, 8, 30, 0},
        {"0", 25, 8, 10, 0},   {"111", 22, 8, 0, 32}, {"2", 25, 8, 0, 10},
    };
    for (const Row& r : rows) {
        const std::string s = kvx::ConvertRatio(r.modules, r.ratio, r.code);
        EXPECT_EQ(static_cast<size_t>(std::count(s.begin(), s.end(), '0')), r.zeros) << r.modules << " " << r.ratio;
        EXPECT_EQ(static_cast<size_t>(std::count(s.begin(), s.end(), '1')), r.ones) << r.modules << " " << r.ratio;
    }
    EXPECT_EQ(kvx::ConvertRatio("1001", 25, 8), std::string(10, '1') + std::string(25, '0') + std::string(10, '1'));
}

TEST_F(RendererTest, Reduction) {
    struct Row {
        int32_t reduc;
        bool ratioMode;
        std::vector<RECT> bars;
    };
    // Modules of 10 units: "0110100" in 70 units.
    const std::vector<Row> rows = {
        {0, false, {{10, 0, 30, 50}, {40, 0, 50, 50}}},
        {10, false, {{11, 0, 29, 50}, {40, 0, 49, 50}}},   // 0.5 unit per module of the bar, each side
        {-10, false, {{10, 0, 29, 50}, {40, 0, 49, 50}}},  // 0.5 unit off each side of every bar
        {-40, false, {{12, 0, 28, 50}, {42, 0, 48, 50}}},
        {40, false, {{14, 0, 26, 50}, {42, 0, 48, 50}}},
    };
    for (const Row& r : rows) {
        kvx::EngineState& e = ctx.engine;
        e.reductionOn = r.reduc > 0;
        e.reduction = r.reduc < 0 ? -r.reduc : r.reduc;
        const std::vector<RECT> bars = Bars("0110100", {0, 0, 70, 50});
        ASSERT_EQ(bars.size(), r.bars.size());
        for (size_t i = 0; i < bars.size(); ++i)
            EXPECT_TRUE(Same(bars[i], r.bars[i])) << "reduc " << r.reduc << ": " << Show(bars);
    }
}

TEST_F(RendererTest, NegativeReductionInRatioModeIsAShareOfTheNarrowModule) {
    kvx::EngineState& e = ctx.engine;
    e.ratioMode = true;
    e.ratio = 20;
    e.reduction = 10;  // reduc -10: 10 % of the narrow module (ten tenths), half off each side
    const std::vector<RECT> bars = Bars("010", {0, 0, 300, 50});  // 30 tenths of 10 units
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_TRUE(Same(bars[0], {105, 0, 195, 50})) << Show(bars);  // 5 units off each side
}

TEST_F(RendererTest, ModulesBelowTheMinimumFailAndDrawNothing) {
    struct Row {
        std::string modules;
        int32_t width;
        bool ratioMode;
        int32_t errcode;
    };
    std::string tenSingles;
    for (int i = 0; i < 5; ++i) tenSingles += "10";
    const Row rows[] = {
        {std::string(100, '1'), 99, false, 6}, {std::string(100, '1'), 100, false, 0},
        {tenSingles, 29, true, 6},  // 100 tenths: 0.29 per tenth
        {tenSingles, 30, true, 0},
    };
    for (const Row& r : rows) {
        p.errcode = 0;
        ctx.engine.ratioMode = r.ratioMode;
        ctx.engine.ratio = 25;
        int result = -1;
        const std::vector<RECT> bars = Bars(r.modules, {0, 0, r.width, 50}, 0, &result);
        EXPECT_EQ(p.errcode, r.errcode) << r.modules.size() << " modules in " << r.width;
        EXPECT_EQ(result, r.errcode ? 1 : 0);
        EXPECT_EQ(bars.empty(), r.errcode != 0);
    }
}

TEST_F(RendererTest, AnEarlierErrorDrawsNothing) {
    p.errcode = 4;
    int result = 0;
    EXPECT_TRUE(Bars("0110", {0, 0, 400, 50}, 0, &result).empty());
    EXPECT_EQ(result, 1);
    EXPECT_EQ(p.errcode, 4);
}

TEST_F(RendererTest, DrawingMode2FillsNothingButSetsTheBarArea) {
    ctx.library.drawingMode = 2;
    EXPECT_TRUE(Bars("0110", {0, 0, 400, 50}, 10).empty());
    EXPECT_TRUE(Same(ctx.engine.barArea, {0, 0, 400, 40}));
}

// ---- text renderer ----

class TextRendererTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        ctx.engine.textHeight = 100;
        ctx.engine.fontHeight = 100;
    }
};

TEST_F(TextRendererTest, OnlyPrintableCharactersAreReportedAndDrawn) {
    const auto texts = Texts({0, 0, 1000, 400}, "AB\tC");
    EXPECT_STREQ(p.text, "ABC");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "ABC");
    Texts({0, 0, 1000, 400}, "\x01\xe9x~\x7f");
    EXPECT_STREQ(p.text, "x~");
}

// The text field is filled eight characters at a time when every character is printable: the
// edges of the printable range in every place of a word, and texts that fill the field.
TEST_F(TextRendererTest, ReportedTextKeepsPrintableCharactersInLongTexts) {
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    struct Row {
        std::string text, reported;
        const char* why;
    } rows[] = {
        {letters, letters, "whole words of printable characters"},
        {" ~ ~ ~ ~ ~ ~ ~ ~ ~", " ~ ~ ~ ~ ~ ~ ~ ~ ~", "0x20 and 0x7E are printable"},
        {"ABCDEFG\x1fHIJKLMNOP", "ABCDEFGHIJKLMNOP", "0x1F at the end of the first word"},
        {"ABCDEFGHIJKLMN\x7fOPQ", "ABCDEFGHIJKLMNOPQ", "0x7F inside the second word"},
        {"\x80" "BCDEFGHIJ", "BCDEFGHIJ", "0x80 at the start"},
        {"~\xff~~~~~~~~~~", "~~~~~~~~~~~", "0xFF beside 0x7E"},
        {"ABCDEFGHIJKLMNO\t", "ABCDEFGHIJKLMNO", "a control character last, past the words"},
        {std::string(83, 'x'), std::string(83, 'x'), "a full field"},
        {std::string(90, 'y'), std::string(83, 'y'), "a longer text is cut to the field"},
        {std::string(10, '\x01') + std::string(80, 'z'), std::string(80, 'z'), "only printable characters count"},
    };
    for (const Row& r : rows) {
        Texts({0, 0, 1000, 400}, r.text);
        EXPECT_EQ(std::string(p.text), r.reported) << r.why;
    }
}

TEST_F(TextRendererTest, DropLastLeavesTheReportedTextWhole) {
    const auto texts = Texts({0, 0, 1000, 400}, "12345", true);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "1234");
    EXPECT_STREQ(p.text, "12345");
}

TEST_F(TextRendererTest, HorizontalPlacement) {
    struct Row {
        int32_t just;
        int32_t orientation;
        int32_t tshift;
        RECT rect;
        int x, y;
        unsigned align;
    };
    const Row rows[] = {
        {0, 0, 0, {0, 0, 1000, 400}, 500, 300, TA_CENTER},
        {1, 0, 0, {50, 0, 1000, 400}, 50, 300, TA_LEFT},
        {2, 0, 0, {0, 0, 1000, 400}, 1000, 300, TA_RIGHT},
        {7, 0, 0, {0, 0, 1000, 400}, 500, 300, TA_CENTER},  // any other value centres
        {1, 0, 0, {0, 0, 1000, 400}, 2, 300, TA_LEFT},      // x is at least 2
        {0, 0, 20, {0, 0, 1000, 400}, 500, 280, TA_CENTER}, // 20 % of the text height towards the bars
        {0, -1, 20, {0, 0, 1000, 400}, 500, 280, TA_CENTER},
        {0, 0, -50, {0, 0, 1000, 400}, 500, 350, TA_CENTER},
    };
    for (const Row& r : rows) {
        p.just = r.just;
        ctx.engine.orientation = r.orientation;
        ctx.engine.textShift = r.tshift;
        const auto texts = Texts(r.rect, "12345");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].x, r.x) << "just " << r.just << " tshift " << r.tshift;
        EXPECT_EQ(texts[0].y, r.y) << "just " << r.just << " tshift " << r.tshift;
        EXPECT_EQ(texts[0].align, r.align);
        EXPECT_TRUE(texts[0].dx.empty());
    }
}

TEST_F(TextRendererTest, VerticalPlacementHasNoShift) {
    struct Row {
        int32_t orientation;
        int32_t just;
        int x, y;
    };
    const Row rows[] = {
        {1, 0, 100, 500}, {1, 1, 100, 2}, {1, 2, 100, 1000},  // T is 0: raised to 2
        {2, 0, 900, 500}, {2, 1, 900, 1000}, {2, 2, 900, 2},
    };
    for (const Row& r : rows) {
        p.just = r.just;
        ctx.engine.orientation = r.orientation;
        ctx.engine.textShift = 50;
        const auto texts = Texts({0, 0, 1000, 1000}, "12345");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].x, r.x) << r.orientation << " just " << r.just;
        EXPECT_EQ(texts[0].y, r.y) << r.orientation << " just " << r.just;
    }
}

TEST_F(TextRendererTest, SpacingGivesEveryCharacterTheSameAdvance) {
    ctx.engine.spacing = 50;
    ctx.engine.fontHeight = 100;
    const auto texts = Texts({0, 0, 1000, 400}, "12345");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].dx, std::vector<int>(5, 125));  // 1000 x 50 / 400
    EXPECT_EQ(texts[0].x, 500 + (125 - 50) / 2);
    // One character: no advance to spread over.
    const auto one = Texts({0, 0, 1000, 400}, "1");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].dx, std::vector<int>(1, 0));
    // Vertical: along the height; orientation 2 moves the other way.
    ctx.engine.orientation = 1;
    const auto down = Texts({0, 0, 400, 1000}, "12345");
    EXPECT_EQ(down[0].y, 500 + (125 - 50) / 2);
    ctx.engine.orientation = 2;
    const auto up = Texts({0, 0, 400, 1000}, "12345");
    EXPECT_EQ(up[0].y, 500 - (125 - 50) / 2);
}

TEST_F(TextRendererTest, MarginIndicators) {
    struct Row {
        int32_t just;
        std::vector<std::string> drawn;
    };
    const std::vector<Row> rows = {{1, {"12345", ">"}}, {2, {"12345", "<"}}, {0, {"12345", "<", ">"}}};
    ctx.engine.margi = true;
    for (const Row& r : rows) {
        p.just = r.just;
        const auto texts = Texts({0, 0, 1000, 400}, "12345");
        std::vector<std::string> drawn;
        for (const auto& t : texts) drawn.push_back(t.text);
        EXPECT_EQ(drawn, r.drawn) << "just " << r.just;
        for (const auto& t : texts) {
            if (t.text == "<") {
                EXPECT_EQ(t.x, 0);
                EXPECT_EQ(t.align, static_cast<unsigned>(TA_LEFT));
            }
            if (t.text == ">") {
                EXPECT_EQ(t.x, 1000);
                EXPECT_EQ(t.align, static_cast<unsigned>(TA_RIGHT));
            }
        }
    }
}

TEST_F(TextRendererTest, TransparentTextIsClippedToItsCell) {
    ctx.engine.transp = true;
    const auto texts = Texts({0, 0, 1000, 400}, "12345");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].options & ETO_CLIPPED, static_cast<unsigned>(ETO_CLIPPED));
}

TEST_F(TextRendererTest, NothingDrawnWithoutTextOrAfterAnError) {
    p.shtext = 0;
    EXPECT_TRUE(Texts({0, 0, 1000, 400}, "12345").empty());
    EXPECT_STREQ(p.text, "12345") << "the text is still reported";
    p.shtext = 1;
    p.errcode = 6;
    EXPECT_TRUE(Texts({0, 0, 1000, 400}, "ABC").empty());
    EXPECT_STREQ(p.text, "ABC");
}

TEST_F(TextRendererTest, DrawingMode1LeavesTheTextFieldAlone) {
    ctx.library.drawingMode = 1;
    std::strcpy(p.text, "before");
    EXPECT_TRUE(Texts({0, 0, 1000, 400}, "12345").empty());
    EXPECT_STREQ(p.text, "before");
}

TEST_F(TextRendererTest, TheAlignmentIsRestored) {
    kvxtest::MemoryCanvas canvas(100, 40);
    win::SetTextAlign(canvas.dc(), TA_BASELINE);
    p.just = 2;
    kvx::RenderText(ctx, canvas.dc(), &p, {0, 0, 1000, 400}, "12345", false);
    EXPECT_EQ(win::SetTextAlign(canvas.dc(), TA_LEFT), static_cast<UINT>(TA_BASELINE));
}

}  // namespace
