// Complete EAN/UPC and book-number symbols drawn through the exports: what the metafile holds
// (text items, bar rectangles, the publication line), failures, and read-back by real readers.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/draw_context.h"
#include "output/metafile_exports.h"
#include "korvexa.h"
#include "korvexa_platform.h"
#include "support/symbol_image.h"
#include "support/text_items.h"

namespace {

using kvxtest::GreyImage;

BarParams Block(int32_t code, const char* data, int32_t achk = 1, int32_t orien = 0, int32_t flags = 0) {
    BarParams p;
    std::memset(&p, 0, sizeof p);
    BarInit(&p);
    p.code = code;
    p.achk = achk;
    p.orien = orien;
    p.flags = flags;
    p.brdr = 0;
    std::strncpy(p.data, data, sizeof p.data - 1);
    return p;
}

// ---- the records of a Windows metafile ---------------------------------------------------

struct TextItem {
    std::string text;
    int x, y;
    unsigned align;
    RECT clip;  // all 0 without ETO_CLIPPED
    std::vector<int> advances;
};

struct BarRecord {
    int left, top, right, bottom;
};

struct Recording {
    std::vector<TextItem> texts;
    std::vector<BarRecord> bars;  // filled rectangles inside the window: bars and bearers
};

// Edges in either order, as the recorder may write them.
BarRecord Ordered(int l, int t, int r, int b) {
    return {std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

// Texts with their clipping rectangles, and the fills (rectangles, or pattern copies) other
// than the background, which covers the whole window.
Recording Parse(HMETAFILE mf) {
    Recording r;
    unsigned align = 0;
    int extX = 0, extY = 0;
    for (const kvxtest::MetaRecord& m : kvxtest::MetaRecords(mf)) {
        const size_t n = m.words.size();
        if (m.function == 0x012E && n >= 1) {  // SetTextAlign
            align = m.words[0];
        } else if (m.function == 0x020C && n >= 2) {  // SetWindowExt: y, x
            extY = m.at(0);
            extX = m.at(1);
        } else if (m.function == 0x041B && n >= 4) {  // Rectangle: bottom, right, top, left
            const BarRecord b = Ordered(m.at(3), m.at(2), m.at(1), m.at(0));
            const bool background = b.left <= 0 && b.top <= 0 && b.right >= extX && b.bottom >= extY;
            if (!background) r.bars.push_back(b);
        } else if (m.function == 0x061D && n >= 6) {  // PatBlt: rop, h, w, y, x
            r.bars.push_back(Ordered(m.at(5), m.at(4), m.at(5) + m.at(3), m.at(4) + m.at(2)));
        } else if (m.function == 0x0A32 && n >= 4) {  // ExtTextOut: y, x, count, options, [clip], string, [dx]
            TextItem t{};
            t.y = m.at(0);
            t.x = m.at(1);
            const size_t count = static_cast<size_t>(m.at(2));
            const unsigned options = m.words[3];
            size_t at = 4;
            if (options & (ETO_CLIPPED | ETO_OPAQUE)) {
                t.clip = {m.at(4), m.at(5), m.at(6), m.at(7)};
                at = 8;
            }
            for (size_t i = 0; i < count && at + i / 2 < n; ++i) {
                const uint16_t w = m.words[at + i / 2];
                t.text += static_cast<char>(i % 2 == 0 ? (w & 0xFF) : (w >> 8));
            }
            for (size_t i = at + (count + 1) / 2; i < n; ++i) t.advances.push_back(m.at(i));
            t.align = align;
            r.texts.push_back(t);
        }
    }
    return r;
}

// BarCodem into a memory metafile; the records, or empty ones when nothing was made.
Recording Record(BarParams& p, RECT rect, int points = 10, RECT* reported = nullptr) {
    LOGFONTA font = kvxtest::TestFont(points);
    HMETAFILE mf = nullptr;
    BarCodem(nullptr, &rect, &font, &p, &mf, nullptr);
    if (reported) *reported = rect;
    if (!mf) return {};
    Recording r = Parse(mf);
    KvxDeleteMetaFile(mf);
    return r;
}

using kvxtest::ExpectedText;

void ExpectTexts(const std::vector<TextItem>& got, const std::vector<ExpectedText>& want) {
    kvxtest::ExpectTextItems(got, want);
}

constexpr unsigned kRight = TA_RIGHT | TA_TOP, kCentre = TA_CENTER | TA_TOP, kLeft = TA_LEFT | TA_TOP;

// A rectangle 2300 x 10000 gives a window of 1150 x 5000 engine units: for the 115 modules of
// EAN-13 and UPC-A 5 units per half-module; a 10-point font gives a text line of 200 units.
constexpr RECT kEan13Zone{0, 0, 2300, 10000};
// 3420 x 10000: a window 1710 wide, 10 units per module for the 171 modules of EAN-13+5.
constexpr RECT kEan13Plus5Zone{0, 0, 3420, 10000};

// Every drawing leaves the live-handle count as it found it.
class EanDrawnText : public kvxtest::LiveHandleTest {};
class EanDrawnBars : public kvxtest::LiveHandleTest {};
class EanDrawnPublication : public kvxtest::LiveHandleTest {};
class EanDrawFailures : public kvxtest::LiveHandleTest {};
class EanElementStrings : public kvxtest::LiveHandleTest {};

// ---- text positions -----------------------------------------------------------------------

TEST_F(EanDrawnText, Ean13DigitGroupsInAKnownZone) {
    BarParams p = Block(0, "590123412345", 1, 0, KVX_FLAG_MARGI);
    const Recording r = Record(p, kEan13Zone);
    EXPECT_EQ(p.errcode, 0);
    EXPECT_STREQ(p.text, "5901234123457");
    ExpectTexts(r.texts, {
                             {"5", 85, 4800, kRight, {0, 4800, 85, 5000}},
                             {"901234", 345, 4800, kCentre, {135, 4800, 555, 5000}},
                             {"123457", 805, 4800, kCentre, {595, 4800, 1015, 5000}},
                             {">", 1055, 4800, kLeft, {1055, 4800, 1150, 5000}},
                         });
}

TEST_F(EanDrawnText, TextShiftRaisesTheHorizontalDigits) {
    BarParams p = Block(4, "03600029145", 1, 0);
    p.tshift = 50;
    const Recording r = Record(p, kEan13Zone);
    ASSERT_EQ(r.texts.size(), 4u);  // number system, two groups, check digit
    for (const TextItem& t : r.texts) EXPECT_EQ(t.y, 4700) << t.text;
    EXPECT_EQ(r.texts[0].text, "0");
    EXPECT_EQ(r.texts[3].text, "2");
    EXPECT_EQ(r.texts[3].x, 1055);  // TA_LEFT at M - 9.5 modules
}

TEST_F(EanDrawnText, AddOnDigitsEndWithTheAddOnBarsAndTakeTheMarker) {
    BarParams p = Block(3, "59012341234586104", 1, 0, KVX_FLAG_MARGI);
    const Recording r = Record(p, kEan13Plus5Zone);
    EXPECT_EQ(p.errcode, 0);
    EXPECT_STREQ(p.text, "590123412345786104");
    // The main part is 115 of 171 modules (1150 units), the add-on region the last 66 (from 1050).
    ExpectTexts(r.texts, {
                             {"5", 85, 4800, kRight, {0, 4800, 85, 5000}},
                             {"901234", 345, 4800, kCentre, {135, 4800, 555, 5000}},
                             {"123457", 805, 4800, kCentre, {595, 4800, 1015, 5000}},
                             {"86104", 1610, -1, kRight, {1060, -1, 1620, 200}},
                             {">", 1620, -1, kLeft, {1620, -1, 1710, 200}},
                         });
}

TEST_F(EanDrawnText, VerticalUpcEShowsNumberSystemAndCheckDigit) {
    // Orientation 2 in 10000 x 1420: a window 5000 x 710, 5 units per half-module along y for
    // the 71 modules of UPC-E, read from the bottom up; the text zone is x 4800 to 5000.
    BarParams p = Block(5, "425261", 1, 2);
    const Recording r = Record(p, RECT{0, 0, 10000, 1420});
    EXPECT_EQ(p.errcode, 0);
    ExpectTexts(r.texts, {
                             {"0", 4800, 620, kRight, {4800, 620, 5000, 710}},
                             {"425261", 4800, 365, kCentre, {4800, 155, 5000, 575}},
                             {"4", 4800, 90, kLeft, {4800, 0, 5000, 90}},
                         });
    BarParams h = Block(5, "425261", 1, 0);
    const Recording horizontal = Record(h, kEan13Zone);
    ASSERT_EQ(horizontal.texts.size(), 1u) << "horizontally only the six digits without margin indicators";
    EXPECT_EQ(horizontal.texts[0].text, "425261");
}

TEST_F(EanDrawnText, OrientationOneReadsDownwardsWithTheAddOnDigitsBesideTheAddOnBarTops) {
    // Orientation 1 in 10000 x 3420: a window 5000 x 1710, 10 units per module along y from the
    // top; the text zone is x 0 to 200 at the left, the bars' top ends face the right edge. The
    // rotated glyphs hang from their reference point towards smaller x, so the digits are
    // anchored on the zone's right edge and the add-on digits on the region's right edge.
    BarParams p = Block(3, "59012341234586104", 1, 1);
    const Recording r = Record(p, RECT{0, 0, 10000, 3420});
    EXPECT_EQ(p.errcode, 0);
    ExpectTexts(r.texts, {
                             {"5", 200, 85, kRight, {0, 0, 200, 85}},
                             {"901234", 200, 345, kCentre, {0, 135, 200, 555}},
                             {"123457", 200, 805, kCentre, {0, 595, 200, 1015}},
                             {"86104", 5000, 1610, kRight, {4800, 1060, 5000, 1620}},
                         });
}

TEST_F(EanDrawnText, NoTextWithShtextClearButTheTextField) {
    BarParams p = Block(0, "590123412345");
    p.shtext = 0;
    const Recording r = Record(p, kEan13Zone);
    EXPECT_EQ(p.errcode, 0);
    EXPECT_TRUE(r.texts.empty());
    EXPECT_STREQ(p.text, "5901234123457");
    ASSERT_FALSE(r.bars.empty());
    for (const BarRecord& b : r.bars) EXPECT_EQ(b.bottom, 5000) << "no bar is shortened without text";
}

TEST_F(EanDrawnText, DrawingModesLeaveOutTextOrBars) {
    struct ModeReset {
        ~ModeReset() { setMode(0, 0); }
    } reset;
    setMode(1, 0);  // no text: neither drawn nor reported
    BarParams noText = Block(0, "590123412345");
    std::strcpy(noText.text, "untouched");
    const Recording a = Record(noText, kEan13Zone);
    EXPECT_EQ(noText.errcode, 0);
    EXPECT_TRUE(a.texts.empty());
    EXPECT_FALSE(a.bars.empty());
    EXPECT_STREQ(noText.text, "untouched");

    setMode(2, 0x0000FF);  // no bars, the digits still drawn
    BarParams noBars = Block(3, "59012341234586104");
    const Recording b = Record(noBars, kEan13Plus5Zone);
    EXPECT_EQ(noBars.errcode, 0);
    EXPECT_TRUE(b.bars.empty());
    EXPECT_EQ(b.texts.size(), 4u);  // leading digit, two groups, add-on digits
    EXPECT_STREQ(noBars.text, "590123412345786104");
}

TEST_F(EanDrawnText, FixedModuleWidthMeasuresTheWholeModuleString) {
    // xmils 13: 33 units (0.01 mm) a module; EAN-13+2 has 144 modules with its gaps and zones.
    BarParams p = Block(2, "59012341234512");
    p.xmils = 13;
    RECT reported{};
    Record(p, RECT{0, 0, 1000, 2700}, 10, &reported);
    EXPECT_EQ(p.errcode, 0);
    EXPECT_EQ(reported.right - reported.left, 144 * 33);
    EXPECT_EQ(p.nmod, 144);
}

// ---- bar lengths --------------------------------------------------------------------------

// Module index of a bar at 10 units per module (the EAN-13+5 zone; EAN-13 zone has 10 too).
int ModuleOf(const BarRecord& b) { return b.left / 10; }

TEST_F(EanDrawnBars, GuardsReachIntoTheTextDigitBarsEndAboveItAddOnBarsLeaveRoomForDigits) {
    BarParams p = Block(3, "59012341234586104");
    const Recording r = Record(p, kEan13Plus5Zone);
    ASSERT_EQ(p.errcode, 0);
    const int guards[] = {10, 12, 56, 58, 102, 104};
    int addOnBars = 0, guardBars = 0;
    for (const BarRecord& b : r.bars) {
        const int m = ModuleOf(b);
        SCOPED_TRACE(m);
        bool guard = false;
        for (int g : guards) guard = guard || g == m;
        if (m >= 114) {  // the add-on starts after 10 + 95 + 9 modules
            ++addOnBars;
            EXPECT_EQ(b.top, 200);
            EXPECT_EQ(b.bottom, 4900);
        } else if (guard) {
            ++guardBars;
            EXPECT_EQ(b.top, 0);
            EXPECT_EQ(b.bottom, 4900);  // half a text height into the text
        } else {
            EXPECT_EQ(b.top, 0);
            EXPECT_EQ(b.bottom, 4800);  // the top of the text line
        }
    }
    EXPECT_EQ(guardBars, 6);
    EXPECT_EQ(addOnBars, 16);  // "1011" start, five digits of two bars, four "01" separators
}

TEST_F(EanDrawnBars, UpcAOuterDigitBarsReachIntoTheText) {
    BarParams p = Block(4, "03600029145");
    const Recording r = Record(p, kEan13Zone);
    ASSERT_EQ(p.errcode, 0);
    for (const BarRecord& b : r.bars) {
        const int m = ModuleOf(b);
        const bool digitBar = (m >= 20 && m <= 55) || (m >= 59 && m <= 94);
        EXPECT_EQ(b.bottom, digitBar ? 4800 : 4900) << m;
    }
}

TEST_F(EanDrawnBars, BearerOnlyWithoutAddOn) {
    auto fullWidth = [](const Recording& r) {
        int n = 0;
        for (const BarRecord& b : r.bars) n += (b.right - b.left) > 500;
        return n;
    };
    BarParams plain = Block(0, "590123412345");
    plain.bsize = 100;
    const Recording withBearer = Record(plain, kEan13Zone);
    ASSERT_EQ(plain.errcode, 0);
    EXPECT_EQ(fullWidth(withBearer), 1) << "the bearer away from the text";
    BarParams addOn = Block(2, "59012341234512");
    addOn.bsize = 100;
    const Recording noBearer = Record(addOn, kEan13Plus5Zone);
    ASSERT_EQ(addOn.errcode, 0);
    EXPECT_EQ(fullWidth(noBearer), 0);
}

// ---- publication numbers ------------------------------------------------------------------

TEST_F(EanDrawnPublication, LineCentredAboveTheLoweredSymbol) {
    BarParams p = Block(38, "0-306-40615-2", 0);
    RECT reported{};
    const Recording r = Record(p, kEan13Zone, 10, &reported);
    ASSERT_EQ(p.errcode, 0);
    EXPECT_EQ(p.achk, 1);
    EXPECT_EQ(p.dlen, 12);
    EXPECT_STREQ(p.text, "9780306406157");
    // The book-number text line is 200 x 5000 / 5200 = 192 units; the symbol starts 8/10 of
    // that lower and the line, in a font of 144 units, is centred at the top.
    ASSERT_FALSE(r.texts.empty());
    const TextItem& line = r.texts.back();
    EXPECT_EQ(line.text, "ISBN 978-0-306-40615-7");
    EXPECT_EQ(line.x, 575);
    EXPECT_EQ(line.y, 0);
    EXPECT_EQ(line.align, kCentre);
    for (const BarRecord& b : r.bars) EXPECT_EQ(b.top, 153);
    // Half the line (72 units, 144 in the caller's 0.01 mm) is added on top of the rectangle.
    EXPECT_EQ(reported.top, -144);
    EXPECT_EQ(p.height, 10144);
}

TEST_F(EanDrawnPublication, VerticalLineBesideTheBarTops) {
    // 10000 x 2300 turned: a window 5000 x 1150, the bars run across x. Orientation 1 has its
    // bar tops (and so the line) at the right, orientation 2 at the left; the text line of 192
    // units makes the symbol give up 153 units there.
    struct Case {
        int32_t orien;
        int lineX;
        int barTopEdge;  // the bars' right (orientation 1) or left (2) edge
        LONG reportedEdge;
    } cases[] = {{1, 5000, 4847, 10144}, {2, 0, 153, -144}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orien);
        BarParams p = Block(38, "0-306-40615-2", 0, c.orien);
        RECT reported{};
        const Recording r = Record(p, RECT{0, 0, 10000, 2300}, 10, &reported);
        ASSERT_EQ(p.errcode, 0);
        ASSERT_FALSE(r.texts.empty());
        const TextItem& line = r.texts.back();
        EXPECT_EQ(line.text, "ISBN 978-0-306-40615-7");
        EXPECT_EQ(line.x, c.lineX);
        EXPECT_EQ(line.y, 575);
        ASSERT_FALSE(r.bars.empty());
        for (const BarRecord& b : r.bars) EXPECT_EQ(c.orien == 1 ? b.right : b.left, c.barTopEdge);
        EXPECT_EQ(c.orien == 1 ? reported.right : reported.left, c.reportedEdge);
    }
}

TEST_F(EanDrawnPublication, CharacterSpacingSpreadsTheLineOverTheSymbolWidth) {
    BarParams p = Block(49, "M-2306-7118-7", 0);
    p.cspace = 50;
    const Recording r = Record(p, kEan13Zone);
    ASSERT_EQ(p.errcode, 0);
    ASSERT_FALSE(r.texts.empty());
    const TextItem& line = r.texts.back();
    EXPECT_EQ(line.text, "ISMN M-2306-7118-7");
    // 1150 x 50 / (18 x 100) per character.
    ASSERT_EQ(line.advances.size(), line.text.size());
    for (int a : line.advances) EXPECT_EQ(a, 31);
    for (size_t i = 0; i + 1 < r.texts.size(); ++i) EXPECT_TRUE(r.texts[i].advances.empty()) << "digits are not spread";
}

TEST_F(EanDrawnPublication, NoLineWithoutTextButTheSymbolStillMovesDown) {
    BarParams p = Block(48, "0317-8471", 0);
    p.shtext = 0;
    const Recording r = Record(p, kEan13Zone);
    ASSERT_EQ(p.errcode, 0);
    EXPECT_TRUE(r.texts.empty());
    ASSERT_FALSE(r.bars.empty());
    for (const BarRecord& b : r.bars) EXPECT_EQ(b.top, 153);  // 8/10 of the 192-unit font height
}

TEST_F(EanDrawnPublication, PostScriptOfTheDigitsAndTheLine) {
    // A drawing whose context records PostScript, as the vector EPS writer draws.
    kvx::DrawContext ctx;
    ctx.postscript.mode = true;
    BarParams p = Block(38, "0-306-40615-2", 0);
    RECT rect = kEan13Zone;
    const LOGFONTA font = kvxtest::TestFont(10);
    KvxDeleteMetaFile(kvx::MemoryMetafileDrawing(ctx, nullptr, &rect, &font, &p, static_cast<char*>(nullptr)));
    ASSERT_EQ(p.errcode, 0);
    const std::string& ps = ctx.postscript.buffer;
    EXPECT_NE(ps.find("(9) "), std::string::npos);
    EXPECT_NE(ps.find("(780306) "), std::string::npos);
    EXPECT_NE(ps.find("(406157) "), std::string::npos);
    const size_t save = ps.find("gsave\r");
    const size_t line = ps.find("(ISBN 978-0-306-40615-7) ");
    const size_t restore = ps.find("grestore\r");
    ASSERT_NE(save, std::string::npos);
    ASSERT_NE(line, std::string::npos);
    ASSERT_NE(restore, std::string::npos);
    EXPECT_LT(save, line);
    EXPECT_LT(line, restore);
    EXPECT_NE(ps.find(" findfont", save), std::string::npos);
    // "(text) x y CS": the baseline lies below the top edge, inside the band above the bars.
    double x = 0, y = 0;
    ASSERT_EQ(std::sscanf(ps.c_str() + line + std::strlen("(ISBN 978-0-306-40615-7) "), "%lf %lf CS", &x, &y), 2);
    EXPECT_GT(y, 0.0);
}

// ---- failures -----------------------------------------------------------------------------

TEST_F(EanDrawFailures, ErrcodesAndNothingDrawn) {
    struct Case {
        int32_t code;
        const char* data;
        int32_t achk;
        int32_t errcode;
        const char* why;
    } cases[] = {
        {0, "5901234123458", 0, KVX_ERR_DATA, "wrong check digit"},
        {0, "590123412345", 0, KVX_ERR_LENGTH, "check digit missing"},
        {0, "59012341234", 1, KVX_ERR_LENGTH, "one digit short"},
        {4, "0360002914", 1, KVX_ERR_LENGTH, "UPC-A one digit short"},
        {5, "4252615", 0, KVX_ERR_DATA, "UPC-E wrong check digit"},
        {5, "461406", 1, KVX_ERR_DATA, "UPC-E digits that are no zero suppression (04614000006 is 461464)"},
        {24, "46140686104", 1, KVX_ERR_DATA, "the same with an add-on"},
        {5, "4614067", 0, KVX_ERR_DATA, "the same with its right check digit given"},
        {64, "142100005264", 0, KVX_ERR_DATA, "UPC-E0 with number system 1"},
        {65, "042100005264", 0, KVX_ERR_DATA, "UPC-E1 with number system 0"},
        {64, "012345678905", 0, KVX_ERR_DATA, "cannot be zero-suppressed"},
        {1, "1234:67", 1, KVX_ERR_CHAR, "a colon reaches the digit encoder"},
        {0, "59012341234A", 1, KVX_ERR_CHAR, "a letter"},
        {2, "5901234123451", 1, KVX_ERR_LENGTH, "add-on code with one character short"},
        {3, "590123412345861", 1, KVX_ERR_LENGTH, "five-digit add-on given as three"},
        {48, "12345", 0, KVX_ERR_LENGTH, "ISSN with too few digits"},
        {38, "0-306-40615-2/1234", 0, KVX_ERR_LENGTH, "ISBN add-on of four digits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        BarParams p = Block(c.code, c.data, c.achk);
        const Recording r = Record(p, kEan13Zone);
        EXPECT_EQ(p.errcode, c.errcode);
        EXPECT_TRUE(r.bars.empty());
        EXPECT_TRUE(r.texts.empty());
    }
}

TEST_F(EanDrawFailures, BookNumberFailureLeavesAchkAndDlenChanged) {
    BarParams p = Block(48, "12345", 0);
    Record(p, kEan13Zone);
    EXPECT_EQ(p.errcode, KVX_ERR_LENGTH);
    EXPECT_EQ(p.achk, 1);
    EXPECT_EQ(p.dlen, 12);
}

// ---- module strings through the element-string export --------------------------------------

std::string Elements(int32_t code, const char* data, int32_t achk, int32_t flags = 0) {
    BarParams p = Block(code, data, achk, 0, flags);
    char out[512] = {};
    const int32_t n = BarCodep(out, &p);
    if (p.errcode != 0 || n <= 0) return "errcode " + std::to_string(p.errcode);
    return std::string(out, static_cast<size_t>(n));
}

TEST_F(EanElementStrings, ModuleCountsAndEquivalentForms) {
    struct Case {
        int32_t code;
        const char* data;
        int32_t achk;
        size_t modules;
    } counts[] = {
        {0, "590123412345", 1, 115},  {1, "9638507", 1, 87},           {2, "59012341234512", 1, 144},
        {3, "59012341234586104", 1, 171}, {4, "03600029145", 1, 115}, {5, "425261", 1, 71},
        {24, "42526186104", 1, 127},  {38, "0-306-40615-2", 0, 115},   {55, "9780306406157 51234", 0, 171},
    };
    for (const Case& c : counts) EXPECT_EQ(Elements(c.code, c.data, c.achk).size(), c.modules) << c.data;

    EXPECT_EQ(Elements(64, "042100005264", 0), Elements(5, "4252614", 0));
    EXPECT_EQ(Elements(64, "04210000526", 1), Elements(5, "425261", 1));
    EXPECT_EQ(Elements(38, "0-306-40615-2", 0), Elements(0, "9780306406157", 0));
    EXPECT_EQ(Elements(38, "9780306406157", 0), Elements(0, "9780306406157", 0));
    EXPECT_EQ(Elements(38, "0-306-40615-2/12", 0), Elements(2, "97803064061512", 1));
    EXPECT_EQ(Elements(48, "0317-8471", 0), Elements(0, "9770317847001", 0));
    EXPECT_EQ(Elements(48, "03178479", 0), Elements(0, "9770317847001", 0));
    EXPECT_EQ(Elements(49, "M-2306-7118-7", 0), Elements(0, "9790230671187", 0));
    // UPC-E with number system 1: the check digit over 14210000526 and inverted parities.
    EXPECT_EQ(Elements(5, "425261", 1, KVX_FLAG_EX1), Elements(65, "14210000526", 1));
    EXPECT_NE(Elements(5, "425261", 1, KVX_FLAG_EX1), Elements(5, "425261", 1));
}

// ---- read back by real readers, in all four orientations ----------------------------------

// 3900 x 2700 (0.01 mm, 6000 x 2700 with an add-on) at 5 pixels per 0.1 mm, turned for the
// vertical orientations.
GreyImage Draw(BarParams& p, bool wide) {
    LOGFONTA font = kvxtest::TestFont(8);
    const int w = wide ? 6000 : 3900, h = 2700;
    const bool vertical = p.orien == 1 || p.orien == 2;
    const RECT rect = vertical ? RECT{0, 0, h, w} : RECT{0, 0, w, h};
    return kvxtest::RenderSymbol(p, font, rect, (vertical ? h : w) / 5, (vertical ? w : h) / 5, 20);
}

TEST(EanReadBack, ZxingDecodesTheFullNumberInEveryOrientation) {
    if (!kvxtest::HaveDecoder()) GTEST_SKIP() << "ZXing-C++ not built in";
    struct Case {
        int32_t code;
        const char* data;
        int32_t achk;
        const char* format;
        const char* expected;
    } cases[] = {
        {0, "590123412345", 1, "EAN-13", "5901234123457"},
        {1, "9638507", 1, "EAN-8", "96385074"},
        {4, "03600029145", 1, "UPC-A", "036000291452"},
        {5, "425261", 1, "UPC-E", "04252614"},
        {64, "042100005264", 0, "UPC-E", "04252614"},
        {65, "14210000526", 1, "UPC-E", "14252611"},
        {38, "0-306-40615-2", 0, "EAN-13", "9780306406157"},
        {48, "0317-8471", 0, "EAN-13", "9770317847001"},
        {49, "M-2306-7118-7", 0, "EAN-13", "9790230671187"},
    };
    for (const Case& c : cases) {
        for (int32_t orien = 0; orien <= 3; ++orien) {
            SCOPED_TRACE(std::string(c.data) + " orien " + std::to_string(orien));
            const int live = KvxLiveObjects();
            BarParams p = Block(c.code, c.data, c.achk, orien);
            const GreyImage image = Draw(p, false);
            EXPECT_EQ(KvxLiveObjects(), live);
            ASSERT_EQ(p.errcode, 0);
            ASSERT_FALSE(image.empty());
            const kvxtest::Decoded d = kvxtest::DecodeLinear(image, c.format);
            EXPECT_TRUE(d.ok);
            EXPECT_EQ(d.text, c.expected);
        }
    }
}

// zbarimg's lines for one image, with the two- and five-digit add-on readers switched on.
std::vector<std::string> Zbar(const GreyImage& image) {
    char path[] = "/tmp/kvx-ean-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return {};
    close(fd);
    const std::string pgm = std::string(path) + ".pgm";
    std::rename(path, pgm.c_str());
    std::vector<std::string> lines;
    if (kvxtest::WritePgm(image, pgm)) {
        const std::string cmd = "zbarimg -q -Sean2.enable -Sean5.enable '" + pgm + "' 2>/dev/null";
        if (FILE* f = popen(cmd.c_str(), "r")) {
            char buf[256];
            while (std::fgets(buf, sizeof buf, f)) {
                std::string s(buf);
                while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
                lines.push_back(s);
            }
            pclose(f);
        }
    }
    std::remove(pgm.c_str());
    return lines;
}

bool HaveZbar() { return std::system("command -v zbarimg >/dev/null 2>&1") == 0; }

bool Contains(const std::vector<std::string>& lines, const std::string& want) {
    for (const std::string& l : lines)
        if (l == want) return true;
    return false;
}

TEST(EanReadBack, ZbarDecodesMainSymbolAndAddOnInEveryOrientation) {
    if (!HaveZbar()) GTEST_SKIP() << "zbarimg not installed";
    // zbarimg reports the add-on as a symbol of its own (EAN-2, EAN-5), UPC-A and UPC-E as
    // EAN-13 (UPC-E expanded to its UPC-A number).
    struct Case {
        int32_t code;
        const char* data;
        int32_t achk;
        const char* main;
        const char* addOn;
    } cases[] = {
        {2, "59012341234512", 1, "EAN-13:5901234123457", "EAN-2:12"},
        {3, "59012341234586104", 1, "EAN-13:5901234123457", "EAN-5:86104"},
        {19, "0360002914507", 1, "EAN-13:0036000291452", "EAN-2:07"},
        {20, "0360002914586104", 1, "EAN-13:0036000291452", "EAN-5:86104"},
        {21, "963850712", 1, "EAN-8:96385074", "EAN-2:12"},
        {22, "963850786104", 1, "EAN-8:96385074", "EAN-5:86104"},
        {23, "42526112", 1, "EAN-13:0042100005264", "EAN-2:12"},
        {24, "42526186104", 1, "EAN-13:0042100005264", "EAN-5:86104"},
        {38, "0-306-40615-2/12", 0, "EAN-13:9780306406157", "EAN-2:12"},
        {55, "9780306406157 51234", 0, "EAN-13:9780306406157", "EAN-5:51234"},
        {56, "0317-8471 05", 0, "EAN-13:9770317847001", "EAN-2:05"},
    };
    for (const Case& c : cases) {
        for (int32_t orien = 0; orien <= 3; ++orien) {
            SCOPED_TRACE(std::string(c.data) + " orien " + std::to_string(orien));
            const int live = KvxLiveObjects();
            BarParams p = Block(c.code, c.data, c.achk, orien);
            const GreyImage image = Draw(p, true);
            EXPECT_EQ(KvxLiveObjects(), live);
            ASSERT_EQ(p.errcode, 0);
            ASSERT_FALSE(image.empty());
            const std::vector<std::string> lines = Zbar(image);
            EXPECT_TRUE(Contains(lines, c.main)) << (lines.empty() ? "nothing read" : lines[0]);
            EXPECT_TRUE(Contains(lines, c.addOn)) << (lines.empty() ? "nothing read" : lines.back());
        }
    }
}

}  // namespace
