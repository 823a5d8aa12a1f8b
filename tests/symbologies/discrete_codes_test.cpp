// Code B, Code 11, MSI and Plessey: element strings, check characters, texts and failures, one
// table per symbology; and their symbols read back from the pixels in every orientation by a
// decoder of each symbology's own (no reader on this machine knows them).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "symbologies/linear/msi.h"
#include "symbologies/linear/plessey.h"
#include "symbologies/linear_symbols.h"

namespace {

using kvxtest::LiveHandleTest;
using lintest::Pattern;

// A symbol of the given code and block drawn in orientation orien, read back as a module string
// from its first bar to its last.
std::string ReadModules(BarParams p, int32_t orien) {
    p.orien = orien;
    const lintest::GreyImage image = lintest::Draw(p, 8);
    if (image.empty()) return "<errcode " + std::to_string(p.errcode) + ">";
    return lintest::ToModuleString(lintest::ScanWidths(lintest::Upright(image, orien)));
}

// The characters of a module string made of fixed-width characters between a start and a stop.
// patterns maps a character's modules to the character; "?" marks what is not a symbol.
std::string Split(const std::string& m, const std::string& start, const std::string& stop, size_t width,
                  const std::map<std::string, char>& patterns) {
    if (m.size() < start.size() + stop.size() || m.compare(0, start.size(), start) != 0 ||
        m.compare(m.size() - stop.size(), stop.size(), stop) != 0)
        return "?ends";
    const std::string body = m.substr(start.size(), m.size() - start.size() - stop.size());
    if (body.size() % width != 0) return "?length";
    std::string out;
    for (size_t at = 0; at < body.size(); at += width) {
        const auto it = patterns.find(body.substr(at, width));
        if (it == patterns.end()) return out + "?";
        out += it->second;
    }
    return out;
}

// ---- Code B ----

// The nine-module digits of Code B, each followed by a light module.
const std::map<std::string, char> kCodeB = {
    {"1011100010", '0'}, {"1110101110", '1'}, {"1110100010", '2'}, {"1110111010", '3'}, {"1110001010", '4'},
    {"1000111010", '5'}, {"1000100010", '6'}, {"1000101110", '7'}, {"1011101110", '8'}, {"1010001110", '9'},
};

TEST(CodeB, ElementStringsAndFailures) {
    const lintest::Drawn d = Pattern(14, "09");
    EXPECT_EQ(d.errcode, 0);
    EXPECT_EQ(d.elements, "01010101110" "101110001" "0" "101000111" "0" "1010101010");
    EXPECT_EQ(d.text, "09");
    EXPECT_EQ(Pattern(14, "12345", 1).elements, Pattern(14, "12345").elements) << "no check digit";
    for (const char* data : {"12A", "1-2", " 1"}) EXPECT_EQ(Pattern(14, data).errcode, 4) << data;
    EXPECT_EQ(Pattern(14, "").errcode, 9);
}

// ---- Code 11 ----

// The Code 11 characters by their wide elements (bar, space, bar, space, bar).
const std::map<std::string, char> kCode11 = {
    {"00001", '0'}, {"10001", '1'}, {"01001", '2'}, {"11000", '3'}, {"00101", '4'}, {"10100", '5'},
    {"01100", '6'}, {"00011", '7'}, {"10010", '8'}, {"10000", '9'}, {"00100", '-'},
};
const std::string kCode11StartStop = "00110";

// Code 11 check character: weights 1 to `cycle` from the right, modulo 11, 10 written '-'.
char Code11Check(const std::string& s, int cycle) {
    int sum = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[s.size() - 1 - i];
        sum += (c == '-' ? 10 : c - '0') * static_cast<int>(i % static_cast<size_t>(cycle) + 1);
    }
    return sum % 11 == 10 ? '-' : static_cast<char>('0' + sum % 11);
}

TEST(Code11, CheckCharactersTextsAndElementStrings) {
    struct Row {
        const char* data;
        int32_t achk, schk;
        const char* text;
    };
    const Row rows[] = {
        {"123-45", 1, 1, "123-455"},            // 5 + 8 + 30 + 12 + 10 + 6 = 71, C = 5; no K below 11
        {"123-45", 1, 0, "123-45"},
        {"12", 0, 1, "12"},
        {"1234567890", 1, 1, "12345678901"},    // ten characters: C only
        {"12345678901", 1, 1, "123456789014-"},  // eleven: C (4, the weights start again) and K
        {"0000000000-", 1, 1, "0000000000--8"},  // C of 10 is '-'; K: 10 + 2 x 10 = 30, 8
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.data);
        BarParams p = lintest::Params(15, r.data, r.achk);
        p.schk = r.schk;
        const lintest::Drawn d = Pattern(p);
        EXPECT_EQ(d.errcode, 0);
        EXPECT_EQ(d.text, r.text);
    }
    // Start, 1, gap, 2, gap, stop (wide elements of two modules, a single wide one of three).
    EXPECT_EQ(Pattern(15, "12").elements, "010110010" "1101011" "0" "1001011" "0" "10110010");
    EXPECT_EQ(Pattern(15, "9-0").elements, "010110010" "1110101" "0" "1011101" "0" "1010111" "0" "10110010");
    for (const char* data : {"12A", "1 2", "+1"}) EXPECT_EQ(Pattern(15, data, 1).errcode, 4) << data;
}

// The Code 11 characters of the element widths: five elements and a narrow gap each.
std::string ReadCode11(const std::vector<int>& widths) {
    const std::vector<int> wide = lintest::WideNarrow(widths);
    std::string flags;
    for (int w : wide) flags += static_cast<char>('0' + w);
    // start, gap, (character, gap) ..., stop
    if (flags.size() < 11 || (flags.size() - 5) % 6 != 0) return "?length";
    if (flags.compare(0, 5, kCode11StartStop) != 0 || flags.compare(flags.size() - 5, 5, kCode11StartStop) != 0)
        return "?ends";
    std::string out;
    for (size_t at = 6; at + 5 < flags.size(); at += 6) {
        const auto it = kCode11.find(flags.substr(at, 5));
        if (it == kCode11.end() || flags[at + 5] != '0') return out + "?";
        out += it->second;
    }
    return out;
}

// ---- MSI ----

// MSI modulo 10 is Luhn over the digits; modulo 11 the IBM one, weights 2 to 7 from the right,
// the check making the weighted sum a multiple of 11, a check of 10 written "10".
std::string MsiModulo11(const std::string& digits) {
    int sum = 0;
    for (size_t i = 0; i < digits.size(); ++i) sum += (digits[digits.size() - 1 - i] - '0') * static_cast<int>(2 + i % 6);
    return std::to_string((11 - sum % 11) % 11);
}

TEST(Msi, CheckDigitsTextsAndElementStrings) {
    struct Row {
        const char* data;
        int32_t achk, flags;
        const char* text;
    };
    const int32_t ex1 = KVX_FLAG_EX1, ex2 = KVX_FLAG_EX2;
    const Row rows[] = {
        {"1234", 1, 0, "12344"},      // N = 24, 48: 4 + 8 + 1 + 3 = 16, check 4
        {"1234", 1, ex1, "123448"},   // modulo 10 twice
        {"1234", 1, ex1 | ex2, "123448"},
        {"1234", 1, ex2, "123430"},   // 4x2 + 3x3 + 2x4 + 1x5 = 30, 11 - 8 = 3; N = 133, 266: 14 + 6
        {"1", 1, ex2, "190"},         // 11 - 2 = 9; then N = 9, 18: 9 + 1 = 10
        {"14", 1, ex2, "1404"},       // 4x2 + 1x3 = 11: check 0, kept; then N = 14, 28: 10 + 0
        {"0", 1, ex2, "000"},         // a sum of 0: check 0
        {"6", 1, ex2, "6106"},        // 6x2 = 12, 11 - 1 = 10: written "10"; N = 60, 120: 3 + 1
        {"1234", 0, 0, "1234"},
        {"A1", 1, 0, "A18"},          // the letter counts its value 10: 2 + 10 = 12, check 8
        {"1A", 1, 0, "1A7"},          // doubled as the number 10: 20, 2 + 1 = 3
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.data);
        const lintest::Drawn d = Pattern(17, r.data, r.achk, r.flags);
        EXPECT_EQ(d.errcode, 0);
        EXPECT_EQ(d.text, r.text);
    }
    EXPECT_EQ(Pattern(17, "5").elements, "0110" "100110100110" "10010") << "5 is 0101, most significant first";
    for (const char* data : {"12G", "1a", "1 2"}) EXPECT_EQ(Pattern(17, data).errcode, 4) << data;
}

TEST(Msi, Modulo10OfLongNumbersIsExact) {
    lintest::Generator g(17);
    for (int i = 0; i < 20; ++i) {
        const std::string digits = g.From("0123456789", 1 + g.Next(60));
        EXPECT_EQ(kvx::MsiModulo10(digits), lintest::Luhn(digits)) << digits;
    }
}

// The hexadecimal digits of an MSI module string: start "110", four bit cells each ("110" one,
// "100" zero, most significant first), stop "1001".
std::string ReadMsi(const std::string& m) {
    std::map<std::string, char> digits;
    for (int v = 0; v < 16; ++v) {
        std::string cells;
        for (int bit = 3; bit >= 0; --bit) cells += (v >> bit & 1) ? "110" : "100";
        digits[cells] = "0123456789ABCDEF"[v];
    }
    return Split(m, "110", "1001", 12, digits);
}

// ---- Plessey ----

// Plessey's cyclic check: the bits as sent, data and check together, leave no remainder by
// x^8 + x^7 + x^6 + x^5 + x^3 + 1.
bool CrcHolds(const std::vector<int>& bits) {
    unsigned r = 0;
    for (int b : bits) {
        r = (r << 1) | static_cast<unsigned>(b);
        if (r & 0x100u) r ^= 0x1E9u;
    }
    return r == 0;
}

TEST(Plessey, CheckCharactersTextsAndFailures) {
    struct Row {
        const char* data;
        int32_t achk, flags, schk;
        const char* text;
    };
    const int32_t ex1 = KVX_FLAG_EX1, ex2 = KVX_FLAG_EX2;
    const Row rows[] = {
        {"1234", 0, 0, 1, "1234"},
        {"1234", 0, ex2, 1, "1234 "},  // ex2 sets the check characters apart in the text
        {"X1", 0, 0, 1, "X1"},         // 'X' is sent as 'A'
        {"12 34", 0, 0, 1, "12 34"},   // spaces are skipped
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.data);
        BarParams p = lintest::Params(40, r.data, r.achk, r.flags);
        p.schk = r.schk;
        const lintest::Drawn d = Pattern(p);
        EXPECT_EQ(d.errcode, 0);
        EXPECT_EQ(d.text, r.text);
    }
    // Two check characters, exchanged hexadecimal digits with 'A' written 'X'; ex1 inverts.
    EXPECT_EQ(kvx::PlesseyCheckCharacters(0x0A), "X0");
    EXPECT_EQ(kvx::PlesseyCheckCharacters(0xB5), "5B");
    EXPECT_EQ(kvx::PlesseyCrc("1234", true), static_cast<uint8_t>(~kvx::PlesseyCrc("1234", false)));
    const std::string check = kvx::PlesseyCheckCharacters(kvx::PlesseyCrc("1234", false));
    EXPECT_EQ(Pattern(40, "1234", 1).text, "1234" + check);
    EXPECT_EQ(Pattern(40, "1234", 1, ex2).text, "1234 " + check);
    EXPECT_EQ(Pattern(40, "12 34", 1).elements, Pattern(40, "1234", 1).elements);
    EXPECT_EQ(Pattern(40, "X", 0).elements, Pattern(40, "A", 0).elements);
    // No quiet zone: msize does not change the string.
    BarParams quiet = lintest::Params(40, "1234");
    quiet.msize = -10;
    EXPECT_EQ(Pattern(quiet).elements, Pattern(40, "1234").elements);

    EXPECT_EQ(Pattern(40, "").errcode, 1);
    for (const char* data : {"12G", "1a", "1-2"}) EXPECT_EQ(Pattern(40, data).errcode, 4) << data;
}

// The data and check bits of a Plessey module string: start bits 1101, five-module cells
// ("11100" one, "10000" zero), and the stop, in the form hbear selects.
std::vector<int> ReadPlesseyBits(const std::string& m, bool hbear) {
    const std::string start = hbear ? "11100111001100011100" : "11100111001000011100";
    const std::string stop = hbear ? "1111100011000110011100111" : "1111100001000010011100111";
    std::vector<int> bits;
    if (m.size() < start.size() + stop.size() || m.compare(0, start.size(), start) != 0 ||
        m.compare(m.size() - stop.size(), stop.size(), stop) != 0)
        return {-1};
    const std::string body = m.substr(start.size(), m.size() - start.size() - stop.size());
    for (size_t at = 0; at + 5 <= body.size(); at += 5) {
        const std::string cell = body.substr(at, 5);
        if (cell != "11100" && cell != "10000") return {-2};
        bits.push_back(cell == "11100");
    }
    if (body.size() % 5 != 0) return {-3};
    return bits;
}

// Hexadecimal digits of data bits, four to a digit, least significant first.
std::string PlesseyDigits(const std::vector<int>& bits, size_t count) {
    std::string out;
    for (size_t at = 0; at + 4 <= count; at += 4)
        out += "0123456789ABCDEF"[bits[at] | bits[at + 1] << 1 | bits[at + 2] << 2 | bits[at + 3] << 3];
    return out;
}

// ---- read back, every orientation ----

TEST(DiscreteReading, CodeBAndCode11FromThePixels) {
    lintest::Generator g(14);
    for (int i = 0; i < 24; ++i) {
        const int32_t orien = i % 4;
        const std::string digits = g.From("0123456789", 1 + g.Next(16));
        EXPECT_EQ(Split(ReadModules(lintest::Params(14, digits), orien), "1010101110", "101010101", 10, kCodeB), digits)
            << "Code B " << digits << " orien " << orien;

        const std::string data = g.From("0123456789-", 1 + g.Next(16));
        BarParams p = lintest::Params(15, data, 1);
        p.orien = orien;
        const lintest::GreyImage image = lintest::Draw(p, 8);
        ASSERT_FALSE(image.empty());
        std::string expected = data + Code11Check(data, 10);
        if (data.size() >= 11) expected += Code11Check(expected, 9);
        EXPECT_EQ(ReadCode11(lintest::ScanWidths(lintest::Upright(image, orien))), expected)
            << "Code 11 " << data << " orien " << orien;
    }
}

TEST(DiscreteReading, MsiFromThePixels) {
    lintest::Generator g(170);
    for (int i = 0; i < 24; ++i) {
        const int32_t orien = i % 4;
        const std::string digits = g.From("0123456789", 1 + g.Next(20));
        const int32_t flags = i % 3 == 1 ? KVX_FLAG_EX1 : i % 3 == 2 ? KVX_FLAG_EX2 : 0;
        std::string expected = digits;
        if (flags == KVX_FLAG_EX1) expected += lintest::Luhn(expected);
        if (flags == KVX_FLAG_EX2) expected += MsiModulo11(expected);
        expected += lintest::Luhn(expected);
        EXPECT_EQ(ReadMsi(ReadModules(lintest::Params(17, digits, 1, flags), orien)), expected)
            << digits << " flags " << flags << " orien " << orien;
    }
    EXPECT_EQ(ReadMsi(ReadModules(lintest::Params(17, "C0FFEE"), 0)), "C0FFEE");
}

TEST(DiscreteReading, PlesseyFromThePixelsWithItsCyclicCheck) {
    lintest::Generator g(40);
    for (int i = 0; i < 24; ++i) {
        const int32_t orien = i % 4;
        const std::string data = g.From("0123456789ABCDEF", 1 + g.Next(16));
        const bool hbear = i % 2 == 1;
        const std::vector<int> bits =
            ReadPlesseyBits(ReadModules(lintest::Params(40, data, 1, hbear ? KVX_FLAG_HBEAR : 0), orien), hbear);
        ASSERT_EQ(bits.size(), 4 * data.size() + 8) << data << " orien " << orien << " first " << bits.front();
        EXPECT_EQ(PlesseyDigits(bits, 4 * data.size()), data) << " orien " << orien;
        EXPECT_TRUE(CrcHolds(bits)) << data;
    }
    // Inverted with ex1: the check bits are the complement.
    const std::vector<int> plain = ReadPlesseyBits(ReadModules(lintest::Params(40, "9F3", 1), 0), false);
    const std::vector<int> inverted = ReadPlesseyBits(ReadModules(lintest::Params(40, "9F3", 1, KVX_FLAG_EX1), 0), false);
    ASSERT_EQ(plain.size(), inverted.size());
    for (size_t k = 12; k < plain.size(); ++k) EXPECT_NE(plain[k], inverted[k]) << k;
}

}  // namespace
