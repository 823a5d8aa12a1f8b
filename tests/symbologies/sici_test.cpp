// SICI: the generated enumeration table, chronology and enumeration conversion, the check
// character and the conversion of whole identifiers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "code128_helpers.h"
#include "korvexa.h"
#include "symbologies/linear/gs1_128.h"
#include "symbologies/linear/sici.h"

namespace kvx {
namespace {

// Follows a serial identifier from its parts to its symbol. Chronology and enumeration are each
// turned into a pattern of field lengths plus the bare characters; the pattern is looked up in a
// table, and its position there becomes a code number in the output. ConvertSici joins these codes
// with the serial number, supplement and closing digit, and EncodeGs1Family draws the result as
// Code 128. The tests go in that order, so a wrong table entry shows up first here and then again
// in the whole identifiers.
TEST(SiciTables, EnumerationTableFromItsRule) {
    const auto& t = SiciEnumerationPatterns();
    // ASSERT rather than EXPECT, because the indexing and back() below need a filled table.
    ASSERT_EQ(t.size(), 4400u);
    EXPECT_EQ(t[0], "10000000");
    EXPECT_EQ(t[1], "10001000");
    EXPECT_EQ(t[2], "10002000");
    EXPECT_EQ(t[3], "11000000");
    EXPECT_EQ(t[4], "11000100");
    EXPECT_EQ(t.back(), "65326532");
    // adjacent_find with greater_equal looks for a neighbour that does not increase, so finding
    // none also rules out duplicates. The strings have equal length, so text order is numeric
    // order.
    EXPECT_TRUE(std::adjacent_find(t.begin(), t.end(), std::greater_equal<>()) == t.end()) << "strictly ascending";
    // Entry numbers count from 1, one more than the vector index, which leaves 0 free to mean that
    // the pattern is absent.
    EXPECT_EQ(SiciEnumerationEntry("10000000"), 1);
    EXPECT_EQ(SiciEnumerationEntry("20000000"), 766);  // the entry behind "12" in the examples
    EXPECT_EQ(SiciEnumerationEntry("65326532"), 4400);
    EXPECT_EQ(SiciEnumerationEntry("10100000"), 0);  // a non-zero length after a zero one
    EXPECT_EQ(SiciEnumerationEntry("11000010"), 0);  // second half past the first half's fields
    EXPECT_EQ(SiciEnumerationEntry("70000000"), 0);  // first field longer than 6
    // The chronology index counts from 0 and is added to 900 when an enumeration follows: index 1,
    // a lone year, gives the 901 in the whole identifiers below.
    EXPECT_EQ(SiciChronologyPatterns()[1], "400000");
    EXPECT_EQ(SiciChronologyPatterns()[49], "422422");
}

// The six pattern digits are the lengths of year, month and day, first for the date before the
// slash and then for the one after it. Leading zeros of months and days are dropped, so 199605
// gives 410000 with digits 19965. A two-character second part is a month after a year and month,
// but a day after a full date.
TEST(SiciConversion, Chronology) {
    const struct {
        const char* text;
        bool ok;
        const char* pattern;
        const char* digits;
        const char* why;
    } cases[] = {
        {"12", true, "000000", "", "shorter than a year"},
        {"1996", true, "400000", "1996", "a year"},
        {"199605", true, "410000", "19965", "year and a one-digit month"},
        {"199612", true, "420000", "199612", "year and a two-digit month"},
        {"19961201", true, "421000", "1996121", "two-digit month, one-digit day"},
        {"19960115", true, "412000", "1996115", "one-digit month, two-digit day"},
        {"1996/1997", true, "400400", "19961997", "two years"},
        {"199601/02", true, "410010", "199612", "a month after a year and month"},
        {"19960101/15", true, "411002", "199611" "15", "a day after a full date"},
        {"19960101/0203", true, "411011", "1996112" "3", "month and day after a full date"},
        {"199601/199712", true, "410420", "19961199712", "year-month range"},
        {"19960101/19971231", true, "411422", "19961119971231", "full-date range"},
        {"19960", false, "", "", "five characters"},
        {"1996/5", false, "", "", "one-character second date"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::string pattern, digits;
        ASSERT_EQ(ConvertSiciChronology(c.text, pattern, digits), c.ok);
        // Rejected text has no defined output to compare here.
        if (!c.ok) continue;
        EXPECT_EQ(pattern, c.pattern);
        EXPECT_EQ(digits, c.digits);
    }
}

// Four lengths describe the fields before the slash and four those after it, where the range end
// keeps the slot of the field it extends: 12:3/4 gives 2100 and 0100. A fifth field adds its
// characters but no length. Ten characters give '0' + 10, which is ':', and such a pattern has no
// table entry.
TEST(SiciConversion, Enumeration) {
    const struct {
        const char* text;
        const char* pattern;
        const char* digits;
        const char* why;
    } cases[] = {
        {"7", "10000000", "7", "one character"},
        {"12", "20000000", "12", "one field"},
        {"12:3", "21000000", "123", "two fields"},
        {"12:3/4", "21000100", "1234", "range of the last field"},
        {"1:2:3:4:5", "11110000", "12345", "at most four fields"},
        {"1234567890", ":0000000", "1234567890", "a length above 9 is no digit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::string pattern, digits;
        ConvertSiciEnumeration(c.text, pattern, digits);
        EXPECT_EQ(pattern, c.pattern);
        EXPECT_EQ(digits, c.digits);
    }
}

TEST(SiciConversion, CheckCharacter) {
    const struct {
        const char* text;
        const char* expected;
        const char* why;
    } cases[] = {
        {"0015-6914(19960101)157:1<62:KTSW>2.0.TX;2-", "0015-6914(19960101)157:1<62:KTSW>2.0.TX;2-F", "modulo 37"},
        {"0095-4403(1996)12*3;2-", "0095-4403(1996)12*3;2-H", "another identifier"},
        {"0095-440(1)-", "0095-440(1)-0", "twelve characters: check 0 (sum a multiple of 37)"},
        {"095-440(1)-", "095-440(1)-", "shorter than 12 characters: unchanged"},
        {"0095-4403(1996)12*3;2", "0095-4403(1996)12*3;2", "no final '-': unchanged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The function appends to its argument in place, so each row works on a copy.
        std::string s = c.text;
        SiciCheckCharacter(s);
        EXPECT_EQ(s, c.expected);
    }
}

// The first row splits into 00954403, 901 for the year pattern, 1996, 0766 for a two-character
// field, 12, then 6 and 3 for the supplement and the closing 2. Without a supplement a 0 stands in
// that place. An odd total gets a trailing 0, so 23 characters become 24.
TEST(SiciConversion, WholeIdentifiers) {
    const struct {
        const char* text;
        int32_t result;
        const char* digits;
        const char* why;
    } cases[] = {
        {"0095-4403(1996)12*3;2-", 1, "009544039011996076612632", "supplement with '*'"},
        {"0095-4403(1996)12+ab;2-", 1, "0095440390119960766123ab20", "supplement with '+', odd length padded"},
        {"0095-4403(1996);2-", 1, "009544039511996020", "no enumeration: chronology code 950 + index"},
        {"0095 - 4403 (1996) 12 ; 2 -", 1, "009544039011996076612020", "spaces dropped, odd length padded"},
        {"0095-4403(19961201)12:3/4;1-", 1, "00954403" "933" "1996121" "0770" "1234" "0" "1", "full date and range"},
        {"00954403(1996)12;2-", 0, "", "no '-' at position 5"},
        {"0095-4403[1996]12;2-", 0, "", "no '(' at position 10"},
        {"0095-4403(1996;2-", 0, "", "no ')'"},
        {"0095-4403(1996)12-", 0, "", "no ';'"},
        {"0095-4403(1996)12;2", 0, "", "no '-' after the ';'"},
        {"0095-4403(1996/01)12;2-", 0, "", "a day after a year is no chronology pattern"},
        {"0095-4403(19960)12;2-", 0, "", "chronology of five characters"},
        {"0095-4403(1996)1::2;2-", 0, "", "enumeration pattern not in the table"},
        {"0015-6914(19960101)157:1<62:KTSW>2.0.TX;2-", 0, "", "a field of eleven characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::string out;
        EXPECT_EQ(ConvertSici(c.text, out), c.result);
        if (c.result == 1) EXPECT_EQ(out, c.digits);
    }
}

TEST(SiciConversion, SymbolAndErrors) {
    std::string text;
    int32_t err = 0;
    std::string m = EncodeGs1Family(44, "0095-4403(1996)12*3;2-", 1, 0, Code128SlotsSnapshot(), text, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(text, "0095-4403(1996)12*3;2-H");  // the check character is in the text only
    int32_t plainErr = 0;
    // The modules must equal those of plain Code 128 for the converted digits, which proves that
    // the appended H is not encoded.
    EXPECT_EQ(m, EncodeCode128(9, "009544039011996076612632", 0, Code128SlotsSnapshot(), plainErr));

    err = 0;
    // With no ';' the conversion fails, so the error is set and no modules come back.
    m = EncodeGs1Family(44, "0095-4403(1996)12", 0, 0, Code128SlotsSnapshot(), text, err);
    EXPECT_EQ(err, KVX_ERR_FILE);
    EXPECT_TRUE(m.empty());
}

}  // namespace
}  // namespace kvx
