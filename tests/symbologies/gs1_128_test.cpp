// GS1-128 family: FNC1 separators, GS1 preparation and symbol values, EAN-14 and SSCC element
// strings, and random element strings read back with their separators.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "code128_helpers.h"
#include "korvexa.h"
#include "symbologies/linear/code128.h"
#include "symbologies/linear/gs1_128.h"

namespace kvx {
namespace {

using test::Code128Controls;
using test::PublishedPattern;
using test::PublishedStop;
using test::ReadValues;
using test::Tokens;
using test::ValueDump;

// FNC1 shown as "|" for separator tables.
std::string Show(std::string s) {
    std::string out;
    for (char c : s) out += static_cast<unsigned char>(c) == c128::kFnc1 ? std::string("|") : std::string(1, c);
    return out;
}

TEST(Gs1Separators, InsertedAfterVariableLengthFields) {
    const struct {
        const char* data;
        const char* expected;
        const char* why;
    } cases[] = {
        {"(01)12345678901231(10)ABC123(21)XYZ", "(01)12345678901231(10)ABC123|(21)XYZ", "only after the lot number"},
        {"(10)ABC(21)XYZ", "(10)ABC|(21)XYZ", "variable field before another"},
        {"(10)ABC", "(10)ABC", "never after the last field"},
        {"(17)261231(11)260101(10)X", "(17)261231(11)260101(10)X", "predefined-length fields"},
        {"(41)1234567890123(240)A(3103)000123", "(41)1234567890123(240)A|(3103)000123", "prefix 41 fixed, 24 variable"},
        {"(235)ABC(10)X", "(235)ABC|(10)X", "prefix 23: its AI (235) is of variable length"},
        {"(10)AB\xCC(21)CD", "(10)AB|(21)CD", "an FNC1 already there is not doubled"},
        {"(10)1(21", "(10)1(21", "missing ')': unchanged"},
        {"(10)AB(21)CD(30", "(10)AB(21)CD(30", "missing ')' later: earlier separators dropped too"},
        {"()", "()", "shorter than three characters"},
        {"(1)A(2)B", "(1)A|(2)B", "one-character identifier reads as variable length"},
        {"(21)1(21)2(21)3(21)4(21)5(21)6(21)7(21)8(21)9(21)A(21)B(21)C",
         "(21)1|(21)2|(21)3|(21)4|(21)5|(21)6|(21)7|(21)8|(21)9|(21)A|(21)B|(21)C",
         "twelve variable fields: every one but the last gets its separator"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::string s = c.data;
        InsertFnc1Separators(s);
        EXPECT_EQ(Show(s), c.expected);
    }
}

TEST(Gs1Separators, PredefinedLengthPrefixes) {
    std::string fixed;
    for (int n = 0; n < 100; ++n) {
        const char prefix[3] = {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10), 0};
        if (IsPredefinedLengthPrefix(prefix)) fixed += std::string(prefix) + " ";
    }
    EXPECT_EQ(fixed, "00 01 02 03 04 11 12 13 14 15 16 17 18 19 20 31 32 33 34 35 36 41 ");
}

class Gs1Prepare : public Code128Controls {};

TEST_F(Gs1Prepare, PreparedStringsAndValues) {
    const struct {
        const char* data;
        int32_t flags;
        const char* prepared;
        const char* values;  // with the FNC1 after the start; empty: not checked
        const char* why;
    } cases[] = {
        {"(01)12345678901231(10)ABC123(21)XYZ", 0,
         "StartC 01 12 34 56 78 90 12 31 10 CodeB A B C 1 2 3 FNC1 2 1 X Y Z", "", "FNC1 before (21) only"},
        {"(01)12345678901231", 0, "StartC 01 12 34 56 78 90 12 31", "105 102 1 12 34 56 78 90 12 31 | 74",
         "FNC1 counted at weight 1"},
        {"(10)1(21", 0, "StartC 10 12 CodeA 1", "", "unbalanced: parentheses deleted, no separator"},
        {"(10) A B", KVX_FLAG_EX1, "StartA 1 0 A B", "", "ex1 removes spaces in GS1 mode as well"},
        {"(10)ABC(3103)000123", 0, "StartA 1 0 A B C FNC1 CodeC 31 03 00 01 23", "",
         "FNC1 not passed over: set C right after it"},
        {"(10)abc(11)991231", 0, "StartB 1 0 a b c FNC1 CodeC 11 99 12 31", "", "set B, FNC1, set C"},
        {"(10)123(21)45", KVX_FLAG_EX2, "StartC 10 12 3 FNC1 21 45", "", "simple optimiser keeps set C over FNC1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::string s = c.data;
        PrepareCode128(s, 1, c.flags, Code128SlotsSnapshot());
        EXPECT_EQ(Tokens(s), c.prepared);
        if (*c.values) {
            int32_t err = 0;
            EXPECT_EQ(ValueDump(Code128Values(s, true, err)), c.values);
            EXPECT_EQ(err, 0);
        }
    }
}

TEST_F(Gs1Prepare, ModuleStringHasFnc1AfterStart) {
    std::string text;
    int32_t err = 0;
    const std::string m = EncodeGs1Family(10, "(01)12345678901231", 0, 0, Code128SlotsSnapshot(), text, err);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(text, "(01)12345678901231");
    EXPECT_EQ(m.substr(0, 23), std::string("0") + PublishedPattern(105) + "11110101110");
    EXPECT_EQ(m.size(), 1 + 11 * (1 + 1 + 8 + 1) + 13 + 1u);
}

TEST_F(Gs1Prepare, FixedLengthCodes) {
    const struct {
        int32_t code;
        const char* data;
        int32_t achk;
        int32_t flags;
        int32_t errcode;
        const char* text;
        const char* why;
    } cases[] = {
        {45, "1234567890123", 0, 0, 0, "(01)12345678901231", "EAN-14 check digit computed"},
        {45, "12345678901234", 0, 0, 0, "(01)12345678901231", "a 14th character is dropped"},
        {45, "12345678901234", 1, 0, 0, "(01)12345678901231", "... whatever achk says"},
        {45, "1234567890123", 0, KVX_FLAG_EX1, 0, "(02)12345678901231", "ex1: identifier 02"},
        {45, "123456789012", 0, 0, 1, "", "EAN-14 too short"},
        {45, "123456789012345", 0, 0, 1, "", "EAN-14 too long"},
        {45, "12345678901A3", 0, 0, 4, "", "EAN-14 digits only"},
        {50, "123456789012345678", 0, 0, 0, "(00)123456789012345678", "SSCC taken unchecked"},
        {50, "12345678901234567", 1, 0, 0, "(00)123456789012345675", "SSCC check digit appended"},
        {50, "12345678901234567", 0, 0, 1, "", "17 digits need achk"},
        {50, "123456789012345678", 1, 0, 1, "", "18 digits with achk"},
        {50, "1234567890123456X8", 0, 0, 4, "", "SSCC digits only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::string text;
        int32_t err = 0;
        const std::string m = EncodeGs1Family(c.code, c.data, c.achk, c.flags, Code128SlotsSnapshot(), text, err);
        EXPECT_EQ(err, c.errcode);
        if (c.errcode == 0) {
            EXPECT_EQ(text, c.text);
            EXPECT_FALSE(m.empty());
        } else {
            EXPECT_TRUE(m.empty());
        }
    }
}

// Random element strings: the symbol reads back as the identifiers and data with a GS after
// every variable-length field but the last.
TEST_F(Gs1Prepare, RandomElementStringsReadBack) {
    std::mt19937 rng(10);
    const char* const fixed[] = {"01", "02", "11", "17", "20", "00", "3103"};
    const int fixedLength[] = {14, 14, 6, 6, 2, 18, 6};
    const char* const variable[] = {"10", "21", "240", "8004", "400", "91"};
    const std::string alnum = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-./";
    for (int round = 0; round < 3000; ++round) {
        std::string data, expected;
        bool openField = false;
        while (true) {
            std::string ai, value;
            bool isVariable = rng() % 2;
            if (isVariable) {
                ai = variable[rng() % 6];
                const size_t n = 1 + rng() % 12;
                const bool digitsOnly = rng() % 2;
                for (size_t i = 0; i < n; ++i) value += digitsOnly ? char('0' + rng() % 10) : alnum[rng() % alnum.size()];
            } else {
                const size_t k = rng() % 7;
                ai = fixed[k];
                for (int i = 0; i < fixedLength[k]; ++i) value += char('0' + rng() % 10);
            }
            if (data.size() + ai.size() + value.size() + 2 > 80) break;
            if (openField) expected += '\x1D';
            data += "(" + ai + ")" + value;
            expected += ai + value;
            openField = isVariable;
        }
        if (data.empty()) continue;
        const int32_t flags = rng() % 4 == 0 ? KVX_FLAG_EX2 : 0;
        SCOPED_TRACE(data);
        std::string prepared = data;
        PrepareCode128(prepared, 1, flags, Code128SlotsSnapshot());
        int32_t err = 0;
        const std::vector<int> values = Code128Values(prepared, true, err);
        if (flags == KVX_FLAG_EX2 && err == KVX_ERR_CHAR) continue;  // lone digit before an FNC1 in set C
        ASSERT_EQ(err, 0) << Tokens(prepared);
        EXPECT_EQ(ReadValues(values), expected) << Tokens(prepared) << " / " << ValueDump(values);
    }
}

}  // namespace
}  // namespace kvx
