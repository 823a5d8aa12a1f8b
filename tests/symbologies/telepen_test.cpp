// Telepen, Telepen A and Telepen N: the three ways of sending the data (all ASCII, compressed
// digits first, compressed digits last), the check character, the failures, and symbols read
// back from the pixels in every orientation by a decoder of the Telepen character set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "symbologies/linear/telepen.h"
#include "symbologies/linear_symbols.h"

namespace {

using kvxtest::LiveHandleTest;
using lintest::Pattern;

constexpr char kDle = 0x10;
constexpr char kEsc = 0x1B;

// Starts and stops of the three ways, with the light module before the start.
struct Ends {
    const char* start;
    const char* stop;
};
const Ends kAsciiEnds{"01010101010111000", "1110001010101010"};
const Ends kDigitsFirstEnds{"01010101011101000", "1110100010101010"};
const Ends kDigitsLastEnds{"01010101110101000", "1110101000101010"};

// One Telepen character from its sixteen modules: ASCII with even parity in the eighth bit,
// least significant bit first. A narrow bar and space is a 1, a wide bar and narrow space 00, a
// wide bar and space 010; a narrow bar and wide space opens a run of ones as 01 and closes it as
// 10. -1 when the modules are no character.
int DecodeCharacter(const std::string& m) {
    std::vector<int> runs;
    for (size_t i = 0; i < m.size();) {
        size_t j = i;
        while (j < m.size() && m[j] == m[i]) ++j;
        runs.push_back(static_cast<int>(j - i));
        i = j;
    }
    if (runs.size() % 2 != 0 || m[0] != '1') return -1;
    std::string bits;
    bool inRun = false;
    for (size_t e = 0; e < runs.size(); e += 2) {
        const int bar = runs[e], space = runs[e + 1];
        if (bar == 1 && space == 1) bits += "1";
        else if (bar == 3 && space == 1 && !inRun) bits += "00";
        else if (bar == 3 && space == 3 && !inRun) bits += "010";
        else if (bar == 1 && space == 3) {
            bits += inRun ? "10" : "01";
            inRun = !inRun;
        } else return -1;
    }
    if (inRun || bits.size() != 8) return -1;
    int value = 0, ones = 0;
    for (size_t b = 0; b < 8; ++b) {
        value |= (bits[b] - '0') << b;
        ones += bits[b] - '0';
    }
    return ones % 2 == 0 ? value & 0x7F : -1;
}

struct Reading {
    std::string ends;         // "ascii", "digits-first", "digits-last" or "?"
    std::vector<int> values;  // the characters between start and check
    bool checkHolds = false;  // the sum with the check character divides by 127
};

// The symbol from its module string (first bar to last bar).
Reading Read(std::string m) {
    Reading r;
    m.insert(0, "0");
    m += "0";  // the light modules that end the stop and lead the start
    for (const Ends* e : {&kAsciiEnds, &kDigitsFirstEnds, &kDigitsLastEnds})
        if (m.compare(0, 17, e->start) == 0 && m.compare(m.size() - 16, 16, e->stop) == 0)
            r.ends = e == &kAsciiEnds ? "ascii" : e == &kDigitsFirstEnds ? "digits-first" : "digits-last";
    if (r.ends.empty() || (m.size() - 1) % 16 != 0) {
        r.ends = "?";
        return r;
    }
    int sum = 0;
    for (size_t at = 17; at + 16 < m.size(); at += 16) {
        const int c = DecodeCharacter(m.substr(at, 16));
        r.values.push_back(c);
        sum += c;
    }
    r.checkHolds = !r.values.empty() && sum % 127 == 0;
    if (!r.values.empty()) r.values.pop_back();  // the check character
    return r;
}

// The data of the characters, starting with compressed digits or not; DLE switches.
std::string Interpret(const std::vector<int>& values, bool digits) {
    std::string out;
    for (int v : values) {
        if (v == kDle) {
            digits = !digits;
        } else if (digits && v >= 27) {
            out += static_cast<char>('0' + (v - 27) / 10);
            out += static_cast<char>('0' + (v - 27) % 10);
        } else if (digits && v >= 17) {
            out += static_cast<char>('0' + v - 17);
            out += 'X';
        } else {
            out += static_cast<char>(v);
        }
    }
    return out;
}

std::string ReadModules(BarParams p) {
    const lintest::GreyImage image = lintest::Draw(p, 6);
    if (image.empty()) return {};
    return lintest::ToModuleString(lintest::ScanWidths(lintest::Upright(image, p.orien)));
}

class TelepenPattern : public LiveHandleTest {};

TEST_F(TelepenPattern, TheThreeWaysOfSendingTheData) {
    struct Row {
        int32_t code;
        const char* data;
        int32_t flags;
        kvx::TelepenMode mode;
        std::string characters;
    };
    using M = kvx::TelepenMode;
    const int32_t ex1 = KVX_FLAG_EX1, ex2 = KVX_FLAG_EX2;
    const std::string dle(1, kDle);
    const Row rows[] = {
        {25, "123456", 0, M::kNumericFirst, "\x27\x3d\x53"},      // 27 + 12, 27 + 34, 27 + 56
        {26, "123456", 0, M::kAscii, "123456"},                   // Telepen A: all ASCII
        {27, "123456", 0, M::kNumericFirst, "\x27\x3d\x53"},      // Telepen N compresses too
        {25, "1234", 0, M::kAscii, "1234"},                       // runs below five stay ASCII
        {25, "12345", 0, M::kNumericFirst, "\x27\x3d" + dle + "5"},  // odd: the last digit as ASCII
        {25, "12345", ex2, M::kNumericFirst, "\x1c\x32\x48"},     // odd with ex2: "012345"
        {25, "123456", ex1, M::kNumericFirst, "\x1b\x27\x3d\x53"},  // ex1: ESC first
        {25, "12345ABC", 0, M::kNumericFirst, "\x27\x3d" + dle + "5ABC"},
        {25, "12345X", 0, M::kNumericFirst, "\x27\x3d\x16"},      // "5X" is 17 + 5
        {25, "ABC123456", 0, M::kNumericLast, "ABC" + dle + "\x27\x3d\x53"},
        {25, "AB12345", 0, M::kNumericLast, "AB1" + dle + "\x32\x48"},  // odd: the first digit as ASCII
        {25, "12AB345678", 0, M::kNumericLast, "12AB" + dle + "\x3d\x53\x69"},  // the longer run wins
        // Control characters up to DLE go along inside a run; the pairing counts only digits.
        {25, "12\x01" "3456AB", 0, M::kNumericFirst, std::string("\x27\x01\x3d\x53", 4) + dle + "AB"},
        {25, "\xb1\xb2\xb3\xb4\xb5\xb6", 0, M::kNumericFirst, "\x27\x3d\x53"},  // taken modulo 128
        {26, "Hello", 0, M::kAscii, "Hello"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.data);
        const kvx::TelepenMessage m =
            kvx::EncodeTelepen(r.data, r.code, (r.flags & ex1) != 0, (r.flags & ex2) != 0);
        EXPECT_EQ(m.errcode, 0);
        EXPECT_EQ(m.mode, r.mode);
        EXPECT_EQ(m.characters, r.characters);
        const Ends& ends = r.code != 25 || r.mode == M::kAscii ? kAsciiEnds
                           : r.mode == M::kNumericFirst        ? kDigitsFirstEnds
                                                               : kDigitsLastEnds;
        const lintest::Drawn d = Pattern(r.code, r.data, 0, r.flags);
        ASSERT_EQ(d.errcode, 0);
        EXPECT_EQ(d.elements.substr(0, 17), ends.start);
        EXPECT_EQ(d.elements.substr(d.elements.size() - 16), ends.stop);
        EXPECT_EQ(d.elements.size(), 17 + 16 * (r.characters.size() + 1));
    }
}

TEST_F(TelepenPattern, CheckCharacterAndText) {
    struct Row {
        const char* data;
        int32_t schk;
        int check;
        const char* text;
    };
    const Row rows[] = {
        {"123456", 1, 71, "123456G"},  // 39 + 61 + 83 = 183, 183 mod 127 = 56, 127 - 56 = 71
        {"123456", 0, 71, "123456"},
        {"AB", 1, 123, "AB{"},         // 131 mod 127 = 4
        {"\x7f\x7f", 1, 0, ""},        // 254 divides: check value 0, nothing shown
        {"22", 1, 27, "22"},           // 100: a check of 32 or below is not shown
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.data);
        BarParams p = lintest::Params(25, r.data, 1);
        p.schk = r.schk;
        const lintest::Drawn d = Pattern(p);
        ASSERT_EQ(d.errcode, 0);
        EXPECT_EQ(d.text, r.text);
        const std::string check = d.elements.substr(d.elements.size() - 32, 16);
        EXPECT_EQ(DecodeCharacter(check), r.check);
    }
}

TEST_F(TelepenPattern, Failures) {
    struct Row {
        int32_t code;
        const char* data;
        int32_t errcode;
    };
    const Row rows[] = {
        {25, "A", 1},                     // one character
        {26, "1", 1},
        {25, "1\x02" "2345", 1},          // the '1' has no partner in its run
        {25, "X12345", 4},                // "X1" is no pair
        {25, "", 9},                      // the frame refuses empty data below code 31
    };
    for (const Row& r : rows) EXPECT_EQ(Pattern(r.code, r.data, 1).errcode, r.errcode) << r.data;
}

// ---- read back ----

TEST(TelepenReading, EveryWayInEveryOrientationFromThePixels) {
    lintest::Generator g(25);
    std::string printable;
    for (int c = 32; c < 127; ++c) printable += static_cast<char>(c);
    for (int i = 0; i < 36; ++i) {
        const int32_t orien = i % 4;
        std::string data;
        switch (i % 3) {
            case 0: data = g.From(printable, 2 + g.Next(20)); break;
            case 1: data = g.From("0123456789", 5 + g.Next(20)); break;
            default: data = g.From("ABCDEFGH", 1 + g.Next(5)) + g.From("0123456789", 5 + g.Next(12)); break;
        }
        for (int32_t code : {25, 26}) {
            BarParams p = lintest::Params(code, data, 1);
            p.orien = orien;
            const Reading r = Read(ReadModules(p));
            ASSERT_NE(r.ends, "?") << data << " code " << code << " orien " << orien;
            EXPECT_TRUE(r.checkHolds) << data;
            EXPECT_EQ(Interpret(r.values, r.ends == "digits-first"), data)
                << "code " << code << " orien " << orien << " " << r.ends;
            if (code == 26) EXPECT_EQ(r.ends, "ascii");
        }
    }
}

TEST(TelepenReading, TelepenNSendsTheSameCharactersBetweenAsciiEnds) {
    for (const char* data : {"123456789012", "ABC123456", "Plain text"}) {
        const Reading n = Read(ReadModules(lintest::Params(27, data, 1)));
        const Reading t = Read(ReadModules(lintest::Params(25, data, 1)));
        EXPECT_EQ(n.ends, "ascii") << data;
        EXPECT_EQ(n.values, t.values) << data;
        EXPECT_TRUE(n.checkHolds) << data;
    }
}

}  // namespace
