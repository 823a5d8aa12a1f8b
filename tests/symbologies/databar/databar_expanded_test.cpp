// DataBar Expanded: the encodation method the element strings choose, the compressed fields,
// the general-purpose modes and their filling, the variable-length field, and the symbol's
// characters and finders.
#include "symbologies/databar/databar_expanded.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvexa.h"

namespace kvx {
namespace {

// Bits written in groups: the spaces only separate the fields.
std::string P(const char* groups) {
    std::string s;
    for (const char* c = groups; *c; ++c)
        if (*c != ' ') s += *c;
    return s;
}

// value as exactly width bits.
std::string B(unsigned value, int width) {
    std::string s;
    for (int i = width - 1; i >= 0; --i) s += (value >> i) & 1 ? '1' : '0';
    return s;
}

TEST(ExpandedMethod, ChosenFromTheIdentifiersWhenTheDataFitsIt) {
    struct Case {
        const char* data;
        const char* method;
        size_t bits;
        const char* why;
    } cases[] = {
        {"(01)98898765432106(3202)012345(15)991231", "0111101", 84, "pounds with a best-before date"},
        {"(01)90012345678908(3103)001750", "0100", 60, "kilograms with three decimals"},
        {"(01)90012345678908(3202)009999", "0101", 60, "pounds with two decimals, the largest"},
        {"(01)90012345678908(3203)022767", "0101", 60, "pounds with three decimals, the largest"},
        {"(01)90012345678908(3100)012345(11)991231", "0111000", 84, "kilograms, production date"},
        {"(01)90012345678908(3209)012345(13)991231", "0111011", 84, "pounds, packaging date"},
        {"(01)90012345678908(3105)012345(17)991231", "0111110", 84, "kilograms, expiry date"},
        {"(01)90012345678908(3105)012345(17)", "0111110", 84, "an empty date"},
        {"(01)90012345678908(3922)795", "01100", 72, "a price, its digits in the general purpose"},
        {"(01)90012345678908(3932)978795", "01101", 84, "a price with its currency"},
        {"(01)90012345678908(3922)795(10)ABC", "01100", 96, "a price and a batch after an FNC1"},
        {"(01)00012345678905", "1", 48, "the item number alone"},
        {"(01)0001234567890", "1", 48, "the item number without its check digit"},
        {"(01)00012345678905(10)ABC123", "1", 96, "item number and batch: eight characters"},
        {"(10)12A", "00", 36, "no item number: three characters, the fewest"},
        // The compressed methods take only what they can give back exactly.
        {"(01)00012345678905(3103)001750", "1", 84, "indicator digit 0: the weight methods assume 9"},
        {"(01)9001234567890(3103)001750", "1", 84, "13 digits: no 12 middle digits to take"},
        {"(01)90012345678908(3103)032768", "1", 84, "a weight past 15 bits"},
        {"(01)90012345678908(3103)001750(10)A", "1", 108, "a batch the weight method would leave out"},
        {"(01)90012345678908(3202)010000", "1", 84, "3202 past 99.99 lb"},
        {"(01)90012345678908(3203)022768", "1", 84, "3203 past 22.767 lb"},
        {"(01)90012345678908(3103)101750(11)991231", "1", 120, "a weight of six digits"},
        {"(01)90012345678908(3103)001750(11)991331", "1", 120, "month 13 would count into the next year"},
        {"(01)90012345678908(3103)001750(11)990031", "1", 120, "month 00 would count into the year before"},
        {"(01)90012345678908(3103)001750(11)991200", "0111000", 84, "day 00 is a date"},
        {"(01)90012345678908(3929)123", "1", 84, "a price with nine decimals"},
        {"(01)90012345678908(10)A(3922)795", "1", 108, "the price not right after the item number"},
        {"(01)90012345678908(3103)001750(3922)1", "1", 108, "two measures"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        const ExpandedBits b = ExpandedBitString(c.data);
        ASSERT_EQ(b.errcode, 0) << c.why;
        EXPECT_EQ(b.method, c.method) << c.why;
        EXPECT_EQ(b.bits.size(), c.bits) << c.why;
        EXPECT_EQ(b.bits.substr(0, 1 + b.method.size()), "0" + b.method) << "linkage flag and method";
    }
}

TEST(ExpandedMethod, CompressedFieldsBitByBit) {
    struct Case {
        const char* data;
        std::string bits;
        const char* why;
    } cases[] = {
        {"(01)98898765432106(3202)012345(15)991231",
         P("0 0111101") + B(889, 10) + B(876, 10) + B(543, 10) + B(210, 10) + B(212345, 20) + B(38399, 16),
         "12 middle digits in groups of three, 2 x 100000 + 12345, 99 x 384 + 11 x 32 + 31"},
        {"(01)90012345678908(3103)001750", P("0 0100") + B(1, 10) + B(234, 10) + B(567, 10) + B(890, 10) + B(1750, 15),
         "weight 1750"},
        {"(01)90012345678908(3203)022767", P("0 0101") + B(1, 10) + B(234, 10) + B(567, 10) + B(890, 10) + B(32767, 15),
         "22767 + 10000 for three decimals"},
        {"(01)90012345678908(3105)012345(17)",
         P("0 0111110") + B(1, 10) + B(234, 10) + B(567, 10) + B(890, 10) + B(512345, 20) + B(38400, 16),
         "no date: 38400"},
        {"(01)00012345678905", P("0 1 10") + B(0, 4) + B(1, 10) + B(234, 10) + B(567, 10) + B(890, 10),
         "first digit in 4 bits; four characters: the first length bit says an odd symbol count"},
        {"(01)90012345678908(3932)978795",
         P("0 01101 00") + B(1, 10) + B(234, 10) + B(567, 10) + B(890, 10) + B(2, 2) + B(978, 10) +
             B(11 * 7 + 9 + 8, 7) + B(11 * 5 + 18, 7) + P("0000 00100 0"),
         "decimals and currency, then 79, the last 5 with an FNC1 (five bits left), and filling"},
        {"(01)90012345678908(3922)795(10)ABC",
         P("0 01100 10") + B(1, 10) + B(234, 10) + B(567, 10) + B(890, 10) + B(2, 2) + B(11 * 7 + 9 + 8, 7) +
             B(11 * 5 + 10 + 8, 7) + B(11 * 1 + 0 + 8, 7) + "0000" + B(32, 6) + B(33, 6) + B(34, 6) + "001",
         "the price ends with an FNC1 paired with its last digit; then 10 and ABC"},
    };
    for (const Case& c : cases) {
        const ExpandedBits b = ExpandedBitString(c.data);
        ASSERT_EQ(b.errcode, 0) << c.data;
        EXPECT_EQ(b.bits, c.bits) << c.why;
    }
}

TEST(ExpandedGeneralPurpose, ModesLatchesAndFilling) {
    struct Case {
        const char* data;  // after the method "00" and its two length bits
        std::string bits;
        const char* why;
    } cases[] = {
        {"(10)12A", B(19, 7) + B(21, 7) + "0000" + B(32, 6) + P("00100 00"),
         "pairs, a latch to alphanumeric, 'A', filling by repeated 00100"},
        {"(10)12345678901234567",
         B(19, 7) + B(21, 7) + B(45, 7) + B(69, 7) + B(93, 7) + B(107, 7) + B(21, 7) + B(45, 7) + B(69, 7) + B(8, 4),
         "the last digit in four bits when four bits are left"},
        {"(10)1234567890123",
         B(19, 7) + B(21, 7) + B(45, 7) + B(69, 7) + B(93, 7) + B(107, 7) + B(21, 7) + B(4, 4) + "00",
         "in four bits when six are left, then zeros"},
        {"(10)1", B(19, 7) + B(11 * 1 + 18, 7) + "00000",
         "the last digit with an FNC1 in seven bits otherwise; five missing bits: 0000 and a zero"},
        {"(10)AB(11)991231",
         B(19, 7) + "0000" + B(32, 6) + B(33, 6) + "01111" + B(11 * 1 + 1 + 8, 7) + B(11 * 9 + 9 + 8, 7) +
             B(11 * 1 + 2 + 8, 7) + B(11 * 3 + 1 + 8, 7) + P("0000 00100 00"),
         "an FNC1 after the batch goes back to numeric mode; 11 bits of filling start with 0000"},
        {"(21)ab", B(31, 7) + P("0000 00100") + B(90, 7) + B(91, 7) + "0", "lower case in ISO/IEC 646 mode"},
        {"(21)a!\"%/:?_ ",
         B(31, 7) + P("0000 00100") + B(90, 7) + B(232, 8) + B(233, 8) + B(234, 8) + B(244, 8) + B(245, 8) + B(250, 8) +
             B(251, 8) + B(252, 8) + "0010",
         "the punctuation of ISO/IEC 646 mode"},
        {"(21)aABCDEFGHIJ",
         B(31, 7) + P("0000 00100") + B(90, 7) + "00100" + B(32, 6) + B(33, 6) + B(34, 6) + B(35, 6) + B(36, 6) +
             B(37, 6) + B(38, 6) + B(39, 6) + B(40, 6) + B(41, 6) + "001",
         "ten alphanumeric characters ahead: back to alphanumeric mode"},
        {"(21)a1234ABC",
         B(31, 7) + P("0000 00100") + B(90, 7) + "000" + B(11 * 1 + 2 + 8, 7) + B(11 * 3 + 4 + 8, 7) + "0000" +
             B(32, 6) + B(33, 6) + B(34, 6) + "00100",
         "digits among the next four: numeric mode"},
        {"(21)A-Z*/,.",
         B(31, 7) + "0000" + B(32, 6) + B(60, 6) + B(57, 6) + B(58, 6) + B(62, 6) + B(59, 6) + B(61, 6) + "00",
         "the punctuation of alphanumeric mode"},
        {"(21)AB123456",
         B(31, 7) + "0000" + B(32, 6) + B(33, 6) + "000" + B(11 * 1 + 2 + 8, 7) + B(11 * 3 + 4 + 8, 7) +
             B(11 * 5 + 6 + 8, 7) + P("0000 0000"),
         "six digits ahead: back to numeric mode; eight missing bits: 0000 and zeros"},
    };
    for (const Case& c : cases) {
        std::string bits = P("0 00 00");
        ASSERT_EQ(ExpandedGeneralPurpose(c.data, bits), 0) << c.why;
        EXPECT_EQ(bits, P("0 00 00") + c.bits) << c.why;
        EXPECT_EQ(bits.size() % 12, 0u) << c.why;
    }
}

TEST(ExpandedGeneralPurpose, PlusSignsAmongAlphanumericsEndTheEncoding) {
    // '+' looks alphanumeric to a careless look-ahead but has no alphanumeric value: the modes
    // would hand it back and forth for ever.
    for (const char* data : {"(21)+AAAAAAAAA", "(21)a+AAAAAAAAA", "(21)+1AAAAAAAAA", "(21)a+1+2+3+4+5"}) {
        std::string bits = P("0 00 00");
        EXPECT_EQ(ExpandedGeneralPurpose(data, bits), 0) << data;
        EXPECT_LE(bits.size(), 21u * 12) << data;
        EXPECT_EQ(bits.size() % 12, 0u) << data;
    }
}

TEST(ExpandedField, FixedWidthFieldsAndItemNumberGroups) {
    struct Case {
        const char* digits;
        int width;
        int32_t result;
        std::string bits;
    } cases[] = {
        {"1750", 15, 0, B(1750, 15)},
        {"0", 2, 0, "00"},
        {"123456789012", 40, 0, B(123, 10) + B(456, 10) + B(789, 10) + B(12, 10)},
        {"9123456789012", 44, 0, B(9, 4) + B(123, 10) + B(456, 10) + B(789, 10) + B(12, 10)},
        {"12345678901", 40, 2, ""},   // 11 digits
        {"123456789012", 44, 2, ""},  // 12 digits for the 44-bit field
        {"12A", 10, 2, ""},           // not a number
    };
    for (const Case& c : cases) {
        std::string bits;
        EXPECT_EQ(ExpandedField(c.digits, bits, c.width), c.result) << c.digits;
        EXPECT_EQ(bits, c.bits) << c.digits;
    }
}

TEST(ExpandedMethod, VariableLengthFieldFollowsTheCharacterCount) {
    // Method "00": the length bits follow the linkage flag and the method. Two digits take seven bits.
    struct Case {
        int digits;  // after the identifier 10
        size_t characters;
        const char* lengthBits;
    } cases[] = {
        {3, 3, "00"},    // odd
        {16, 6, "10"},   // even
        {38, 13, "00"},  // 13: not more than 14 symbol characters
        {42, 14, "11"},  // 14
        {60, 19, "01"},  // 19: odd and long
    };
    for (const Case& c : cases) {
        const std::string data = "(10)" + std::string(static_cast<size_t>(c.digits), '7');
        const ExpandedBits b = ExpandedBitString(data);
        ASSERT_EQ(b.errcode, 0) << data;
        ASSERT_EQ(b.bits.size(), 12 * c.characters) << data;
        EXPECT_EQ(b.bits.substr(3, 2), c.lengthBits) << data;
    }
}

TEST(ExpandedMethod, Errors) {
    struct Case {
        const char* data;
        int32_t errcode;
        const char* why;
    } cases[] = {
        {"(01)12345", KVX_ERR_LENGTH, "an item number of five digits"},
        {"(01)123456789012(10)ABCDEFGH", KVX_ERR_LENGTH, "twelve digits before the next identifier"},
        {"(01)1234567890123456", KVX_ERR_LENGTH, "sixteen digits: two would be lost"},
        {"(01)000123456789O5", KVX_ERR_CHAR, "a letter in the item number"},
        {"(01)90012345678908(3103)001750(11)9912", KVX_ERR_LENGTH, "a date of four digits"},
        {"(10)ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN", KVX_ERR_LENGTH, "22 data characters"},
        {"(10)AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", KVX_ERR_LENGTH,
         "75 characters of general-purpose data"},
        {"", KVX_ERR_LENGTH, "nothing: one character"},
        {"(10)1", KVX_ERR_LENGTH, "two characters"},
        {"(21)A$B", KVX_ERR_CHAR, "'$' has no value in any mode"},
        {"(21)a@b", KVX_ERR_CHAR, "'@' neither"},
        {"(21)[x]", KVX_ERR_CHAR, "nor '['"},
        {"(21)\x01", KVX_ERR_CHAR, "nor a control character"},
        {"(21)\xE9t\xE9", KVX_ERR_CHAR, "nor a letter outside ASCII"},
    };
    for (const Case& c : cases) {
        const ExpandedBits b = ExpandedBitString(c.data);
        EXPECT_EQ(b.errcode, c.errcode) << c.why;
        std::string widths = "untouched";
        EXPECT_EQ(EncodeDataBarExpanded(c.data, widths), c.errcode) << c.why;
        EXPECT_EQ(widths, "untouched") << c.why;
    }
}

// The finder sequences by number of finders, letters A to F as 1 to 6, reversed as 7 to 12.
const std::vector<std::vector<int>> kSequences = {
    {1, 7},
    {1, 8, 2},
    {1, 9, 2, 10},
    {1, 11, 2, 10, 3},
    {1, 11, 2, 10, 4, 12},
    {1, 11, 2, 10, 5, 12, 6},
    {1, 7, 2, 8, 3, 9, 4, 10},
    {1, 7, 2, 8, 3, 9, 4, 11, 5},
    {1, 7, 2, 8, 3, 9, 4, 11, 6, 12},
    {1, 7, 2, 8, 3, 10, 4, 11, 5, 12, 6},
};
const std::vector<std::string> kFinders = {"18411", "36411", "34611", "32811", "26511", "22911"};

TEST(ExpandedSymbol, CharactersAndFindersInPairs) {
    // Data of 3 to 21 characters: every finder sequence, with one or two characters in the last pair.
    for (int digits = 1; digits <= 66; ++digits) {
        const std::string data = "(10)" + std::string(static_cast<size_t>(digits), '3') + (digits % 5 == 0 ? "a" : "");
        const ExpandedBits b = ExpandedBitString(data);
        if (b.errcode != 0) continue;
        const int n = static_cast<int>(b.bits.size() / 12), s = n + 1, f = (n + 2) / 2;
        SCOPED_TRACE(::testing::Message() << data << ": " << n << " characters");
        std::string w;
        ASSERT_EQ(EncodeDataBarExpanded(data, w), 0);
        ASSERT_EQ(w.size(), static_cast<size_t>(4 + 8 * s + 5 * f));
        EXPECT_EQ(w.substr(0, 2), "11");
        EXPECT_EQ(w.substr(w.size() - 2), "11");
        const std::vector<int>& sequence = kSequences[static_cast<size_t>(f - 2)];
        size_t at = 2;
        for (int p = 0; p < s; p += 2) {
            auto modules = [&](size_t from, size_t count) {
                int m = 0;
                for (size_t i = from; i < from + count; ++i) m += w[i] - '0';
                return m;
            };
            EXPECT_EQ(modules(at, 8), 17) << "symbol character " << p;
            at += 8;
            const int e = sequence[static_cast<size_t>(p / 2)];
            std::string finder = kFinders[static_cast<size_t>((e - 1) % 6)];
            if (e > 6) finder = std::string(finder.rbegin(), finder.rend());
            EXPECT_EQ(w.substr(at, 5), finder) << "finder " << p / 2;
            at += 5;
            if (p + 1 < s) {
                EXPECT_EQ(modules(at, 8), 17) << "symbol character " << p + 1;
                at += 8;
            }
        }
        EXPECT_EQ(at + 2, w.size());
    }
}

}  // namespace
}  // namespace kvx
