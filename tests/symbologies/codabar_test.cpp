// Codabar: start and stop letters from a '^' prefix, the modulo 10 and modulo 16 check
// characters, element strings against the published character widths, failures, and every
// start/stop pair read back by ZXing and zbar in every orientation and ratio.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "symbologies/linear/codabar.h"
#include "symbologies/linear_symbols.h"

namespace {

using kvxtest::LiveHandleTest;
using lintest::Luhn;
using lintest::Pattern;

// The Codabar characters: bar, space, bar, space, bar, space, bar; '1' wide.
const std::map<char, std::string> kCharacters = {
    {'0', "0000011"}, {'1', "0000110"}, {'2', "0001001"}, {'3', "1100000"}, {'4', "0010010"},
    {'5', "1000010"}, {'6', "0100001"}, {'7', "0100100"}, {'8', "0110000"}, {'9', "1001000"},
    {'-', "0001100"}, {'$', "0011000"}, {':', "1000101"}, {'/', "1010001"}, {'.', "1010100"},
    {'+', "0010101"}, {'A', "0011010"}, {'B', "0101001"}, {'C', "0001011"}, {'D', "0001110"},
};

// The message as modules: wide elements two modules, one light module after each character.
std::string Symbol(const std::string& message) {
    std::string m;
    for (char c : message) {
        const std::string& e = kCharacters.at(c);
        for (size_t i = 0; i < e.size(); ++i) m.append(e[i] == '1' ? 2 : 1, i % 2 ? '0' : '1');
        m += '0';
    }
    return m;
}

// The data with every symbol character counted as the digit 0, as the modulo 10 check takes it.
std::string DigitsOnly(std::string s) {
    for (char& c : s)
        if (c < '0' || c > '9') c = '0';
    return s;
}

// Modulo 16 with the values 0-9, - $ : / . + (10 to 15), A B C D (16 to 19).
char Modulo16(const std::string& message) {
    const std::string values = "0123456789-$:/.+ABCD";
    int sum = 0;
    for (char c : message) sum += static_cast<int>(values.find(c));
    return values[static_cast<size_t>((16 - sum % 16) % 16)];
}

class CodabarPattern : public LiveHandleTest {};

TEST_F(CodabarPattern, StartStopCheckAndText) {
    struct Row {
        const char* data;
        int32_t achk, flags;
        const char* message;
        const char* text;
    };
    const int32_t ex1 = KVX_FLAG_EX1;
    const Row rows[] = {
        {"^ad1234", 0, 0, "A1234D", "1234"},   // start and stop named, upper-cased
        {"1234", 0, 0, "A1234C", "1234"},      // A and C without a prefix
        {"^bc-$:/.+", 0, 0, "B-$:/.+C", "-$:/.+"},
        {"12 34", 0, 0, "A1234C", "12 34"},    // spaces are not encoded
        {"1234", 1, 0, "A12344C", "12344"},    // N = 24, 48: 4 + 8 + 1 + 3 = 16, check 4
        {"12 34", 1, 0, "A12344C", "12 344"},
        {"5", 1, 0, "A5C", "5"},               // one character gets no check
        {"^ab123", 1, ex1, "A1239B", "1239"},  // 16 + 6 + 17 = 39, 48 - 39 = 9
        {"^ab12", 1, ex1, "A12:B", "12:"},     // 36: check value 12 is ':'
        {"-$:/.+", 1, ex1, "A-$:/.+3C", "-$:/.+3"},  // 16 + 75 + 18 = 109, 112 - 109 = 3
        {"^TN12", 1, ex1, "A12:B", "12:"},     // T and N draw and count as A and B: 36, ':'
        {"^TN123", 1, ex1, "A1239B", "1239"},  // 39, 48 - 39 = 9
        {"^*E12", 1, ex1, "C128D", "128"},     // * and E as C and D: 18 + 3 + 19 = 40, 8
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.data);
        const lintest::Drawn d = Pattern(16, r.data, r.achk, r.flags);
        EXPECT_EQ(d.errcode, 0);
        EXPECT_EQ(d.elements, Symbol(r.message));
        EXPECT_EQ(d.text, r.text);
    }
    BarParams hidden = lintest::Params(16, "1234", 1);
    hidden.schk = 0;
    EXPECT_EQ(Pattern(hidden).text, "1234");
}

TEST_F(CodabarPattern, Modulo10OfLongNumbersIsExact) {
    // 40 digits: the doubled number is far beyond 32 and 64 bits.
    lintest::Generator g(16);
    for (int i = 0; i < 20; ++i) {
        const std::string digits = g.From("0123456789", 1 + g.Next(40));
        EXPECT_EQ(kvx::CodabarModulo10(digits), Luhn(digits)) << digits;
    }
    EXPECT_EQ(kvx::CodabarModulo10("12-34"), Luhn(DigitsOnly("12-34"))) << "a symbol character carries no digit";
}

TEST_F(CodabarPattern, Failures) {
    for (const char* data : {"ab12", "12#4", "^", "^a", "^aX12", "^a\xe9" "12"})
        EXPECT_EQ(Pattern(16, data).errcode, 4) << data;
    EXPECT_EQ(Pattern(16, "").errcode, 9);
}

// ---- read back ----

TEST(CodabarReading, EveryStartStopPairInEveryOrientationAndRatio) {
    if (!kvxtest::HaveDecoder()) GTEST_SKIP() << "built without ZXing";
    const bool zbar = lintest::HaveZbar();
    const int32_t ratios[] = {20, 25, 30};
    lintest::Generator g(1);
    size_t i = 0;
    for (char start : std::string("ABCD"))
        for (char stop : std::string("ABCD"))
            for (int k = 0; k < 3; ++k, ++i) {
                const std::string data = g.From("0123456789-$:/.+", 4 + g.Next(12));
                const bool achk = k != 1;
                const bool modulo16 = k == 2;
                BarParams p = lintest::Params(16, std::string("^") + start + stop + data, achk, modulo16 ? KVX_FLAG_EX1 : 0);
                p.orien = static_cast<int32_t>(i % 4);
                p.ratio = ratios[(i / 4) % 3];
                p.msize = -10;
                const lintest::GreyImage image = lintest::Draw(p);
                ASSERT_FALSE(image.empty()) << "errcode " << p.errcode;
                std::string expected = std::string(1, start) + data;
                if (achk) expected += modulo16 ? Modulo16(std::string(1, start) + data + stop) : Luhn(DigitsOnly(data));
                expected += stop;
                EXPECT_EQ(lintest::ReadZxing(image, "Codabar"), expected) << i << " orien " << p.orien << " ratio " << p.ratio;
                if (zbar && i % 3 == 0) EXPECT_EQ(lintest::ReadZbar(image), expected) << "zbar " << i;
            }
}

}  // namespace
