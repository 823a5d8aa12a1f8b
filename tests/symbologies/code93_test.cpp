// Code 93 and Ext Code 93: element strings against the published character widths, the C and K
// check characters, full ASCII through the shift characters, the failures, and symbols read back
// by ZXing and zbar in every orientation and ratio.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "symbologies/linear/code93.h"
#include "symbologies/linear_symbols.h"

namespace {

using kvxtest::LiveHandleTest;
using lintest::Pattern;

// The Code 93 characters as bar, space, bar, space, bar, space widths (nine modules), in check
// value order; the shift characters ($) (%) (/) (+) are keyed '&' ''' '(' ')' by the library.
const std::map<char, std::string> kWidths = {
    {'0', "131112"}, {'1', "111213"}, {'2', "111312"}, {'3', "111411"}, {'4', "121113"}, {'5', "121212"},
    {'6', "121311"}, {'7', "111114"}, {'8', "131211"}, {'9', "141111"}, {'A', "211113"}, {'B', "211212"},
    {'C', "211311"}, {'D', "221112"}, {'E', "221211"}, {'F', "231111"}, {'G', "112113"}, {'H', "112212"},
    {'I', "112311"}, {'J', "122112"}, {'K', "132111"}, {'L', "111123"}, {'M', "111222"}, {'N', "111321"},
    {'O', "121122"}, {'P', "131121"}, {'Q', "212112"}, {'R', "212211"}, {'S', "211122"}, {'T', "211221"},
    {'U', "221121"}, {'V', "222111"}, {'W', "112122"}, {'X', "112221"}, {'Y', "122121"}, {'Z', "123111"},
    {'-', "121131"}, {'.', "311112"}, {' ', "311211"}, {'$', "321111"}, {'/', "112131"}, {'+', "113121"},
    {'%', "211131"}, {'&', "121221"}, {'\'', "312111"}, {'(', "311121"}, {')', "122211"},
};
const std::string kStartStop = "111141";

std::string Modules(const std::string& widths) {
    std::string m;
    for (size_t i = 0; i < widths.size(); ++i) m.append(static_cast<size_t>(widths[i] - '0'), i % 2 ? '0' : '1');
    return m;
}

// The symbol of the given Code 93 characters: a light module, start, characters, stop, the
// termination bar and a light module.
std::string Symbol(const std::string& chars) {
    std::string m = "0" + Modules(kStartStop);
    for (char c : chars) m += Modules(kWidths.at(c));
    return m + Modules(kStartStop) + "10";
}

class Code93Pattern : public LiveHandleTest {};

TEST_F(Code93Pattern, ElementStringsTextsAndCheckCharacters) {
    struct Row {
        int32_t code;
        const char* data;
        int32_t achk, schk;
        const char* sent;  // the Code 93 characters of the symbol
        const char* text;
    };
    const Row rows[] = {
        // C = 464 mod 47 = 41 '+'; K = (576 + 41) mod 47 = 6
        {36, "TEST93", 1, 1, "TEST93+6", "TEST93+6"},
        {36, "TEST93", 1, 0, "TEST93+6", "TEST93"},       // drawn, not shown
        {36, "TEST93", 0, 1, "TEST93", "TEST93"},         // no check characters without achk
        {36, "A&B", 0, 1, "A&B", "A&B"},                  // '&' is the ($) shift character, value 43
        {36, "", 1, 1, "00", "00"},                       // start and stop alone, C = K = 0
        {36, "-. $/+%", 1, 1, "-. $/+%U4", "-. $/+%U4"},  // the values 36 to 42
        {37, "a", 0, 1, ")A", "a"},                       // (+) and 'A'; the text as given
        {37, "$", 0, 1, "$", "$"},                        // Code 93 has '$' itself
        {37, "\x7f", 0, 1, "'T", ""},                     // (%) 'T' for DEL; the text shows no DEL
        {37, "\x01\x1f !,:;@[`{", 0, 1, "&A'E (A(L(Z'F'V'K'W'P", " !,:;@[`{"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.data);
        BarParams p = lintest::Params(r.code, r.data, r.achk);
        p.schk = r.schk;
        const lintest::Drawn d = Pattern(p);
        EXPECT_EQ(d.errcode, 0);
        EXPECT_EQ(d.elements, Symbol(r.sent));
        EXPECT_EQ(d.length, static_cast<int32_t>(d.elements.size()));
        EXPECT_EQ(d.text, r.text);
    }
}

TEST_F(Code93Pattern, CheckValuesOverLongData) {
    // The C weights run 1..20 and the K weights 1..15 from the right, so past 20 characters both
    // cycles have wrapped: 25 'Z's (value 35).
    int c = 0, k = 0;
    for (int p = 1; p <= 25; ++p) {
        c += 35 * ((p - 1) % 20 + 1);
        k += 35 * (p % 15 + 1);
    }
    c %= 47;
    k = (k + c) % 47;
    const std::vector<int> values(25, 35);
    const kvx::Code93Checks checks = kvx::Code93CheckValues(values);
    EXPECT_EQ(checks.c, c);
    EXPECT_EQ(checks.k, k);
}

TEST_F(Code93Pattern, Failures) {
    struct Row {
        int32_t code;
        const char* data;
    };
    const Row rows[] = {
        {36, "abc"},   // lower case needs the extended code
        {36, "A#B"},   // '#' has no row of its own
        {37, "\xe9"},  // above 0x7F there is no full-ASCII line
        {37, "A\x80"},
    };
    for (const Row& r : rows) EXPECT_EQ(Pattern(r.code, r.data, 1).errcode, 4) << r.data;
}

TEST_F(Code93Pattern, ExtendedLongDataIsEncodedWhole) {
    const std::string data(80, 'a');  // 160 characters once expanded
    const lintest::Drawn d = Pattern(37, data, 1);
    EXPECT_EQ(d.errcode, 0);
    EXPECT_EQ(d.length, 10 + 162 * 9 + 11);
}

// ---- read back ----

// Orientation and ratio for the i-th generated symbol: every orientation with every ratio.
struct Variant {
    int32_t orien, ratio;
};
Variant VariantOf(size_t i) {
    static const int32_t kRatios[] = {20, 25, 30};
    return {static_cast<int32_t>(i % 4), kRatios[(i / 4) % 3]};
}

std::vector<std::string> Code93Data() {
    lintest::Generator g(93);
    const std::string alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
    std::vector<std::string> data = {"TEST93", "CODE 93", "$/+%"};
    while (data.size() < 48) data.push_back(g.From(alphabet, 1 + g.Next(24)));
    return data;
}

// Every ASCII character from 1 to 127 (a NUL ends the data field), in runs, then random runs.
std::vector<std::string> FullAsciiData() {
    std::vector<std::string> data;
    for (int from = 1; from < 128; from += 32) {
        std::string s;
        for (int c = from; c < from + 32 && c < 128; ++c) s += static_cast<char>(c);
        data.push_back(s);
    }
    lintest::Generator g(37);
    while (data.size() < 48) {
        std::string s;
        for (uint32_t n = 1 + g.Next(20); n > 0; --n) s += static_cast<char>(1 + g.Next(127));
        data.push_back(s);
    }
    return data;
}

class Code93Reading : public LiveHandleTest {
protected:
    void ReadAll(int32_t code, const std::vector<std::string>& data) {
        if (!kvxtest::HaveDecoder()) GTEST_SKIP() << "built without ZXing";
        const bool zbar = lintest::HaveZbar();
        for (size_t i = 0; i < data.size(); ++i) {
            const Variant v = VariantOf(i);
            BarParams p = lintest::Params(code, data[i], 1);
            p.orien = v.orien;
            p.ratio = v.ratio;
            const lintest::GreyImage image = lintest::Draw(p);
            ASSERT_FALSE(image.empty()) << "errcode " << p.errcode;
            EXPECT_EQ(lintest::ReadZxing(image, "Code93"), data[i]) << i << " orien " << v.orien << " ratio " << v.ratio;
            // zbar reads the same symbols from PNG files (every third one, to keep the run short).
            if (zbar && i % 3 == 0) EXPECT_EQ(lintest::ReadZbar(image), data[i]) << "zbar " << i;
        }
    }
};

TEST_F(Code93Reading, GeneratedData) { ReadAll(36, Code93Data()); }

TEST_F(Code93Reading, ExtendedFullAscii) { ReadAll(37, FullAsciiData()); }

}  // namespace
