// Catalogue queries through BarInfo, and the nominal-width rules.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "korvexa.h"
#include "params/catalogue.h"
#include "params/pattern_tables.h"

namespace {

BarParams Fresh(const char* data = "", int32_t achk = 0, int32_t flags = 0) {
    BarParams p;
    BarInit(&p);
    std::strcpy(p.data, data);
    p.achk = achk;
    p.flags = flags;
    return p;
}

struct InfoRow {
    int32_t code;
    const char* name;  // as stored in the 16-byte field
    int32_t dlen, chkd, flag2, width, height, addon;
};

// Rows across every rule and family; names longer than 15 characters are cut.
const InfoRow kInfoRows[] = {
    {0, "EAN-13", 13, 1, 0, 3900, 2700, 0},
    {1, "EAN-8", 8, 1, 0, 2900, 2200, 0},
    {3, "EAN-13+5", 13, 1, 0, 5800, 2700, 5},
    {5, "UPC-E", 7, 1, 0, 2400, 2700, 0},
    {6, "ITF-14", 14, 1, 0, 15400, 4200, 0},
    {8, "Code 39", 0, 1, 1, 0, 0, 0},
    {9, "Code 128", 0, 0, 1, 0, 0, 0},
    {28, "PostNet-A", 5, 0, 0, 3714, 318, 0},
    {38, "ISBN", 9, 0, 0, 3900, 2700, 0},
    {42, "Swiss", 0, 0, 0, 1880, 2000, 0},
    {52, "Poste Italiane ", 13, 1, 1, 6800, 2000, 0},
    {53, "Poste Italiane ", 12, 1, 0, 3000, 2000, 0},
    {57, "ISSN+5", 0, 1, 0, 5800, 2700, 5},
    {61, "One Code", 0, 1, 1, 7500, 368, 0},
    {62, "Code 128 Subtyp", 0, 0, 1, 0, 0, 0},
    {66, "InfoMail A", 0, 1, 1, 5600, 520, 0},
    {67, "PZN", 6, 1, 0, 3600, 1600, 0},
    {68, "Databar Omnidir", 0, 0, 1, 3000, 1000, 0},
    {69, "Databar Truncat", 0, 0, 1, 3000, 1000, 0},  // height 2 x 200 + 600
    {70, "Databar Limited", 0, 0, 1, 2600, 1000, 0},
    {71, "Databar Expande", 0, 0, 1, 0, 0, 0},
};

TEST(BarInfo, ReportsCatalogueRows) {
    for (const InfoRow& row : kInfoRows) {
        SCOPED_TRACE("code " + std::to_string(row.code));
        BarParams p = Fresh();
        std::strcpy(p.text, "left over");
        ASSERT_EQ(BarInfo(nullptr, row.code, &p), row.code);
        EXPECT_EQ(p.code, row.code);
        EXPECT_STREQ(p.name, row.name);
        EXPECT_EQ(p.dlen, row.dlen);
        EXPECT_EQ(p.chkd, row.chkd);
        EXPECT_EQ(p.nmod, row.flag2);
        EXPECT_EQ(p.width, row.width);
        EXPECT_EQ(p.height, row.height);
        EXPECT_EQ(p.addon, row.addon);
        EXPECT_EQ(p.text[0], '\0');
        EXPECT_EQ(p.shtext, 1) << "a cut name must not spill into shtext";
    }
}

TEST(BarInfo, AnswersEveryCode) {
    for (int32_t code = 0; code < 72; ++code) {
        BarParams p = Fresh("123");
        EXPECT_EQ(BarInfo(nullptr, code, &p), code) << code;
        EXPECT_GT(std::strlen(p.name), 0u) << code;
        EXPECT_LT(std::strlen(p.name), 16u) << code;
    }
}

TEST(BarInfo, RefusesCodesOutOfRangeAndLeavesTheBlockUntouched) {
    const struct {
        int32_t code;
        int32_t result;
    } rows[] = {{-1, -1}, {-3, -1}, {INT32_MIN, -1}, {72, -2}, {1000, -2}};
    for (const auto& row : rows) {
        BarParams p;
        std::memset(&p, 0xA5, sizeof p);
        BarParams before = p;
        EXPECT_EQ(BarInfo(nullptr, row.code, &p), row.result) << row.code;
        EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0) << row.code;
    }
}

struct WidthRow {
    const char* why;
    int32_t code;
    const char* data;
    int32_t achk, flags, width;
};

const WidthRow kWidthRows[] = {
    {"four-state counts non-spaces plus the check", 34, "AB 12", 1, 0, (4 + 1) * 58 * 8},
    {"four-state without check", 35, "AB 12", 0, 0, 4 * 58 * 8},
    {"Australia Post plain", 41, "", 0, 0, 58 * 37},
    {"Australia Post ex1", 41, "", 0, KVX_FLAG_EX1, 58 * 52},
    {"Australia Post ex2", 41, "", 0, KVX_FLAG_EX2, 58 * 67},
    {"Australia Post both", 41, "", 0, KVX_FLAG_EX1 | KVX_FLAG_EX2, 58 * 37},
    {"Japan Post raised to 20", 58, "123-4567", 0, 0, (6 * 20 + 2) * 60},
    {"Japan Post letters count 2", 58, "ABCDEFGHIJK", 0, 0, (6 * 22 + 2) * 60},
    {"Japan Post hyphens 4th and 9th", 58, "123-4567-ABCDEFGHIJ", 0, 0, (6 * 27 + 2) * 60},
    {"Code 128 without a width unit", 9, "ABC", 0, 0, 0},
    {"GS1-128 single character", 10, "1", 0, 0, (11 * 1 + 24) * 50},
    {"GS1-128 capped", 10, "(01)12345678901231(10)ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGH", 0, 0, 16500},
};

TEST(NominalWidth, FollowsTheRuleOfEachCode) {
    for (const WidthRow& row : kWidthRows) {
        BarParams p = Fresh(row.data, row.achk, row.flags);
        ASSERT_EQ(BarInfo(nullptr, row.code, &p), row.code) << row.why;
        EXPECT_EQ(p.width, row.width) << row.why;
    }
}

TEST(LookupSymbology, MakesTheFamilyTableCurrent) {
    const struct {
        int32_t code, family;
    } rows[] = {{0, 0}, {6, 1}, {8, 2}, {25, 3}, {9, 4}, {14, 5}, {11, 6}, {15, 7}, {16, 8}, {28, 10}, {34, 11}, {36, 12}, {41, 13}};
    for (const auto& row : rows) {
        kvx::SymbologyDescriptor d;
        const kvx::PatternTable* table = nullptr;
        ASSERT_TRUE(kvx::LookupSymbology(nullptr, row.code, &d, &table)) << row.code;
        EXPECT_EQ(d.family, row.family);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table, kvx::GetPatternTable(row.family)) << row.code;
    }
    kvx::SymbologyDescriptor d;
    EXPECT_FALSE(kvx::LookupSymbology(nullptr, 72, &d));
    EXPECT_FALSE(kvx::LookupSymbology(nullptr, -1, &d));
}

TEST(SymbologyByName, FindsFullNamesWithoutRegardToCase) {
    EXPECT_EQ(kvx::SymbologyByName("code 39"), 8);
    EXPECT_EQ(kvx::SymbologyByName("POSTE ITALIANE 25"), 53);
    EXPECT_EQ(kvx::SymbologyByName("Databar Expanded"), 71);
    EXPECT_EQ(kvx::SymbologyByName("Code 40"), -1);
}

}  // namespace
