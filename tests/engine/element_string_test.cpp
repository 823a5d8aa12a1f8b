// The element-string export and the measuring pass of a fixed module width work the symbol out
// without drawing it. What they report must be what the same drawing reports: the element
// string, the errcode and every result field of the block, for every branch and the options
// that move the rectangle (book-number line, ITF bearer box, nominal size, turns).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/symbol_image.h"

namespace {

struct Row {
    const char* why;
    int32_t code;
    const char* data;
    int32_t achk = 0;
    int32_t orien = 0;
    int32_t flags = 0;
    int32_t nompc = 0;
    int32_t xmils = 0;
    int32_t shtext = 1;
    int32_t bsize = 0;
    int32_t msize = 0;
    int32_t mode = 0;
};

// clang-format off
const Row kRows[] = {
    {"EAN-13 with its check digit added", 0, "590123412345", 1},
    {"EAN-13 with a wrong check digit: errcode, no string", 0, "5901234123458"},
    {"EAN-13+5 add-on text stored after the main digits", 3, "59012341234586104", 1},
    {"UPC-E turned by 180 degrees", 5, "425261", 1, 3},
    {"ISBN: the number line above moves the rectangle's top", 38, "0-306-40615-2"},
    {"ISBN turned: the line moves the right edge", 38, "0-306-40615-2", 0, 1},
    {"ISBN+5 at its nominal size", 55, "9780306406157 51234", 0, 0, 0, 100},
    {"ITF-14 widens the rectangle for its bearer box", 6, "1540014128876", 1, 0, 0, 0, 0, 1, 160},
    {"Code 39 in the ratio mode with bearers", 8, "KORVEXA", 1, 0, KVX_FLAG_HBEAR, 0, 0, 1, 80},
    {"Code 39 with a fixed module width: the measuring pass", 8, "X10", 0, 0, 0, 0, 10},
    {"Code 39 fixed width with a quiet zone only in the drawing pass", 8, "X10", 0, 0, 0, 0, 10, 1, 0, -5},
    {"Code 39 with a character it has not", 8, "lower"},
    {"Code 128 of 20 characters", 9, "KORVEXA-0123456789AB"},
    {"Code 128 turned, fixed width", 9, "12345678AB", 0, 2, 0, 0, 8},
    {"GS1-128 at its nominal size", 10, "(01)09501101530003(17)250101(10)AB12", 0, 0, 0, 100},
    {"Codabar without text", 16, "A40156B", 0, 0, 0, 0, 0, 0},
    {"Telepen", 25, "ABC-123", 1},
    {"PostNet, height-modulated", 28, "12345"},
    {"RM4SCC, four-state", 34, "SN34RD1A", 1},
    {"Australia Post", 41, "39987520"},
    {"One Code", 61, "0123456709498765432101234567891"},
    {"DataBar Expanded", 71, "(01)98898765432106(3202)012345(15)991231"},
    {"empty data below code 31", 8, ""},
    {"no text drawn in mode 1: the block's text stays", 8, "MODE1", 0, 0, 0, 0, 0, 1, 0, 0, 1},
};
// clang-format on

struct Report {
    std::string elements;
    int32_t length, errcode, width, height, nmod, dlen, achk;
    std::string text;
};

BarParams BlockOf(const Row& r) {
    BarParams p = kvxtest::Block(r.code, r.data);
    p.achk = r.achk;
    p.orien = r.orien;
    p.flags = r.flags;
    p.nompc = r.nompc;
    p.xmils = r.xmils;
    p.shtext = r.shtext;
    p.bsize = r.bsize;
    p.msize = r.msize;
    std::strcpy(p.text, "before");  // to see whether the drawing writes it
    return p;
}

Report From(const BarParams& p, const char* elements, int32_t length) {
    return {elements, length, p.errcode, p.width, p.height, p.nmod, p.dlen, p.achk, p.text};
}

void ExpectSame(const Report& got, const Report& drawn, const char* why) {
    EXPECT_EQ(got.elements, drawn.elements) << why;
    EXPECT_EQ(got.length, drawn.length) << why;
    EXPECT_EQ(got.errcode, drawn.errcode) << why;
    EXPECT_EQ(got.width, drawn.width) << why;
    EXPECT_EQ(got.height, drawn.height) << why;
    EXPECT_EQ(got.nmod, drawn.nmod) << why;
    EXPECT_EQ(got.dlen, drawn.dlen) << why;
    EXPECT_EQ(got.achk, drawn.achk) << why;
    EXPECT_EQ(got.text, drawn.text) << why;
}

class ElementStringTest : public kvxtest::LiveHandleTest {
protected:
    void TearDown() override {
        setMode(0, 0);
        LiveHandleTest::TearDown();
    }
};

TEST_F(ElementStringTest, BarCodepReportsWhatTheDrawingReports) {
    for (const Row& r : kRows) {
        setMode(r.mode, 0);
        // BarCodep's own drawing: 10000 x 5000, Arial of height 0.
        LOGFONTA font{};
        std::strcpy(font.lfFaceName, "Arial");
        BarParams drawnBlock = BlockOf(r);
        RECT rect{0, 0, 10000, 5000};
        HMETAFILE mf = nullptr;
        std::vector<char> drawnElements(16384, '\0');
        BarCodem(nullptr, &rect, &font, &drawnBlock, &mf, drawnElements.data());
        if (mf) KvxDeleteMetaFile(mf);
        const Report drawn = From(drawnBlock, drawnElements.data(), static_cast<int32_t>(std::strlen(drawnElements.data())));

        BarParams block = BlockOf(r);
        std::vector<char> elements(16384, '\0');
        const int32_t length = BarCodep(elements.data(), &block);
        ExpectSame(From(block, elements.data(), length), drawn, r.why);
        if (drawn.errcode == 0) EXPECT_FALSE(drawn.elements.empty()) << r.why;  // not two empty reports
    }
}

// The measuring pass of a fixed module width draws nothing, but still finds bars too narrow for
// its rectangle: error 6, and the rectangle and the element string untouched.
TEST_F(ElementStringTest, MeasuringPassStillRefusesBarsTooNarrow) {
    BarParams p = kvxtest::Block(8, "KORVEXA-0123456789");  // 20 characters: over 300 modules
    p.xmils = 10;
    LOGFONTA font = kvxtest::TestFont();
    RECT rect{0, 0, 50, 1500};  // a window 166 units wide
    HMETAFILE mf = reinterpret_cast<HMETAFILE>(1);
    char elements[64] = "untouched";
    EXPECT_EQ(BarCodem(nullptr, &rect, &font, &p, &mf, elements), &mf);
    EXPECT_EQ(mf, nullptr);
    EXPECT_EQ(p.errcode, KVX_ERR_LINEWIDTH);
    EXPECT_EQ(rect.right, 50);
    EXPECT_STREQ(elements, "untouched");
}

}  // namespace
