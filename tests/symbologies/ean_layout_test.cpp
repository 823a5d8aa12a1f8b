// Placement of the EAN/UPC human-readable digits and the bar lengths that leave room for them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/text_items.h"
#include "symbologies/linear/ean_layout.h"

namespace kvx {
namespace {

using Expected = kvxtest::ExpectedText;

void ExpectItems(const std::vector<EanTextItem>& got, const std::vector<Expected>& want) {
    kvxtest::ExpectTextItems(got, want);
}

// A symbol rectangle from x 100 to 1250 (1150 units) with a text line of 50 units: five units
// per half-module for M = 115, the text zone from y 450 to 500.
EanTextFrame Horizontal(EanLayout layout, int modules, bool margins) {
    EanTextFrame f;
    f.layout = layout;
    f.modules = modules;
    f.symbol = {100, 0, 100 + 10 * modules, 500};
    f.textHeight = 50;
    f.margins = margins;
    return f;
}

constexpr UINT kRight = TA_RIGHT | TA_TOP, kCentre = TA_CENTER | TA_TOP, kLeft = TA_LEFT | TA_TOP;

TEST(EanTextLayout, Ean13InAKnownZone) {
    ExpectItems(LayoutEanText(Horizontal(EanLayout::kEan13, 115, true), "5901234123457"),
                {
                    {"5", 185, 450, kRight, {100, 450, 185, 500}},          // L + 85
                    {"901234", 445, 450, kCentre, {235, 450, 655, 500}},    // [L + 135, L + 555]
                    {"123457", 905, 450, kCentre, {695, 450, 1115, 500}},   // [L + 595, L + 1015]
                    {">", 1155, 450, kLeft, {1155, 450, 1250, 500}},        // L + 1055
                });
}

TEST(EanTextLayout, OtherHorizontalLayouts) {
    // UPC-A: number system and check digit outside the guards, five digits per half.
    ExpectItems(LayoutEanText(Horizontal(EanLayout::kUpcA, 115, true), "036000291452"),
                {
                    {"0", 185, 450, kRight, {100, 450, 185, 500}},
                    {"36000", 480, 450, kCentre, {305, 450, 655, 500}},  // [20.5, 55.5] modules
                    {"29145", 870, 450, kCentre, {695, 450, 1045, 500}},  // [59.5, 94.5]
                    {"2", 1155, 450, kLeft, {1155, 450, 1250, 500}},     // at 105.5
                });
    // EAN-8 (M 87): "<" and ">" only with margin indicators.
    ExpectItems(LayoutEanText(Horizontal(EanLayout::kEan8, 87, true), "96385074"),
                {
                    {"<", 190, 450, kRight, {100, 450, 190, 500}},        // 9 modules
                    {"9638", 375, 450, kCentre, {235, 450, 515, 500}},    // [13.5, 41.5]
                    {"5074", 695, 450, kCentre, {555, 450, 835, 500}},    // [45.5, 73.5]
                    {">", 880, 450, kLeft, {880, 450, 970, 500}},         // 78 modules
                });
    ExpectItems(LayoutEanText(Horizontal(EanLayout::kEan8, 87, false), "96385074"),
                {
                    {"9638", 375, 450, kCentre, {235, 450, 515, 500}},
                    {"5074", 695, 450, kCentre, {555, 450, 835, 500}},
                });
    // UPC-E (M 71): only the six digits unless margin indicators are on.
    ExpectItems(LayoutEanText(Horizontal(EanLayout::kUpcE, 71, false), "4252614"),
                {{"425261", 445, 450, kCentre, {235, 450, 655, 500}}});  // [13.5, 55.5]
    EanTextFrame e1 = Horizontal(EanLayout::kUpcE, 71, true);
    e1.numberSystem = '1';
    ExpectItems(LayoutEanText(e1, "4252611"),
                {
                    {"1", 190, 450, kRight, {100, 450, 190, 500}},
                    {"425261", 445, 450, kCentre, {235, 450, 655, 500}},
                    {"1", 720, 450, kLeft, {720, 450, 810, 500}},
                });
}

TEST(EanTextLayout, TextShiftRaisesHorizontalTextOnly) {
    EanTextFrame f = Horizontal(EanLayout::kEan13, 115, false);
    f.lift = 25;  // tshift 50 of a 50-unit text line
    for (const EanTextItem& item : LayoutEanText(f, "5901234123457")) {
        EXPECT_EQ(item.y, 425) << item.text;
        EXPECT_EQ(item.clip.top, 450) << item.text;
    }
    f.orientation = 2;
    f.symbol = {0, 100, 500, 1250};
    const auto vertical = LayoutEanText(f, "5901234123457");
    ASSERT_FALSE(vertical.empty());
    EXPECT_EQ(vertical[0].y, 1165);
    for (const EanTextItem& item : vertical) EXPECT_EQ(item.x, 450) << item.text;
}

TEST(EanTextLayout, VerticalFollowsTheModules) {
    // Orientation 2: the first module at the bottom, text at the right reading upwards.
    EanTextFrame up = Horizontal(EanLayout::kEan13, 115, true);
    up.orientation = 2;
    up.symbol = {0, 100, 500, 1250};
    ExpectItems(LayoutEanText(up, "5901234123457"),
                {
                    {"5", 450, 1165, kRight, {450, 1165, 500, 1250}},
                    {"901234", 450, 905, kCentre, {450, 695, 500, 1115}},
                    {"123457", 450, 445, kCentre, {450, 235, 500, 655}},
                    {">", 450, 195, kLeft, {450, 100, 500, 195}},
                });
    // Orientation 1: the first module at the top, text at the left reading downwards.
    EanTextFrame down = up;
    down.orientation = 1;
    ExpectItems(LayoutEanText(down, "5901234123457"),
                {
                    {"5", 50, 185, kRight, {0, 100, 50, 185}},
                    {"901234", 50, 445, kCentre, {0, 235, 50, 655}},
                    {"123457", 50, 905, kCentre, {0, 695, 50, 1115}},
                    {">", 50, 1155, kLeft, {0, 1155, 50, 1250}},
                });
    // UPC-E shows number system and check digit vertically even without margin indicators.
    EanTextFrame upcE = Horizontal(EanLayout::kUpcE, 71, false);
    upcE.orientation = 2;
    upcE.symbol = {0, 0, 500, 710};
    const auto items = LayoutEanText(upcE, "4252614");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].text + items[1].text + items[2].text, "04252614");
}

TEST(EanTextLayout, AddOnDigitsAboveTheAddOnBars) {
    // Main part of EAN-13+5: no ">" after the main symbol.
    EXPECT_EQ(LayoutEanText(Horizontal(EanLayout::kEan13, 115, true), "5901234123457").size(), 4u);
    EanTextFrame main = Horizontal(EanLayout::kEan13, 115, true);
    main.mode = EanTextMode::kMainWithAddOn;
    EXPECT_EQ(LayoutEanText(main, "5901234123457").size(), 3u);
    // The add-on region of a five-digit add-on: M 66 (gap 9, add-on 47, quiet zone 10).
    EanTextFrame addOn = Horizontal(EanLayout::kEan13, 66, true);
    addOn.mode = EanTextMode::kAddOn;
    addOn.symbol = {1000, 20, 1660, 500};
    addOn.lift = 5;
    ExpectItems(LayoutEanText(addOn, "86104"),
                {
                    {"86104", 1560, 14, kRight, {1010, 19, 1570, 70}},  // ends 10 modules before the edge
                    {">", 1570, 14, kLeft, {1570, 19, 1660, 70}},       // 9 modules before it
                });
    // UPC-A has no ">" after its add-on.
    addOn.layout = EanLayout::kUpcA;
    EXPECT_EQ(LayoutEanText(addOn, "86104").size(), 1u);
}

TEST(EanBarLength, DigitBarsShortenedAddOnBarsLowered) {
    struct Case {
        int32_t code;
        int start;
        int shortening, topOffset;
    } cases[] = {
        {0, 10, 0, 0},    // EAN-13 left guard
        {0, 14, 20, 0},   // first left-half digit bar
        {0, 55, 20, 0},
        {0, 56, 0, 0},    // centre guard
        {0, 58, 0, 0},
        {0, 60, 20, 0},   // first right-half digit bar
        {0, 100, 20, 0},
        {0, 102, 0, 0},   // right guard
        {2, 114, 0, 40},  // add-on bar: one text height below the top
        {4, 14, 0, 0},    // UPC-A: the number-system digit keeps its long bars
        {4, 20, 20, 0},
        {4, 96, 0, 0},    // ... and so does the check digit
        {19, 106, 0, 40},
        {1, 41, 20, 0},   // EAN-8
        {1, 43, 0, 0},
        {21, 86, 0, 40},
        {5, 13, 20, 0},   // UPC-E: every digit bar, no centre guard
        {65, 54, 20, 0},
        {64, 56, 0, 0},   // UPC-E right guard
        {24, 70, 0, 40},
        {9, 20, 0, 0},    // Code 128: not an EAN/UPC code
    };
    for (const Case& c : cases) {
        const EanBarLength b = EanBarLengthAt(c.code, 20, c.start);
        EXPECT_EQ(b.shortening, c.shortening) << c.code << " at " << c.start;
        EXPECT_EQ(b.topOffset, c.topOffset) << c.code << " at " << c.start;
    }
}

}  // namespace
}  // namespace kvx

namespace kvx {
namespace {

TEST(PublicationLine, SymbolMovesAwayAndLineCentresOnIt) {
    const RECT outer{50, 50, 4950, 1950};
    struct Case {
        int orientation;
        RECT moved;
        int x, y;
    } cases[] = {
        {0, {50, 130, 4950, 1950}, 2500, 50},    // 8/10 of a 100-unit font: top 80 lower
        {-1, {50, 130, 4950, 1950}, 2500, 50},   // turned by the window mapping
        {1, {50, 50, 4870, 1950}, 4950, 1000},   // the symbol's top faces right
        {2, {130, 50, 4950, 1950}, 50, 1000},    // ... and left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        const RECT moved = MakeRoomForPublicationLine(outer, -100, c.orientation);
        EXPECT_TRUE(kvxtest::SameRect(moved, c.moved));
        const PublicationLinePlace at = PlacePublicationLine(moved, outer, c.orientation);
        EXPECT_EQ(at.x, c.x);
        EXPECT_EQ(at.y, c.y);
    }
    // With an add-on the line centres on the main symbol.
    const PublicationLinePlace main = PlacePublicationLine({50, 130, 3950, 1950}, outer, 0);
    EXPECT_EQ(main.x, 2000);
}

}  // namespace
}  // namespace kvx
