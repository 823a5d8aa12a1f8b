// Symbols built straight from the pattern tables must be read back by an independent reader
// (ZXing-C++): a row swapped or mistyped in a table shows up here even where it keeps the
// table's structure.
#ifdef KVX_HAVE_ZXING

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "params/pattern_tables.h"

namespace kvx {
namespace {

const PatternTable& T(int family) { return *GetPatternTable(family); }

// Reads a module string ('1' dark) drawn three pixels per module with wide quiet zones.
std::string Read(const std::string& modules, ZXing::BarcodeFormat format, bool fullAscii = false) {
    constexpr int kPixels = 3, kHeight = 40, kQuiet = 20;
    const int width = (static_cast<int>(modules.size()) + 2 * kQuiet) * kPixels;
    std::vector<uint8_t> image(static_cast<size_t>(width * kHeight), 255);
    for (int y = 0; y < kHeight; ++y)
        for (size_t m = 0; m < modules.size(); ++m)
            if (modules[m] == '1')
                for (int p = 0; p < kPixels; ++p)
                    image[static_cast<size_t>(y * width + (kQuiet + static_cast<int>(m)) * kPixels + p)] = 0;
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    hints.setTryCode39ExtendedMode(fullAscii);
    hints.setReturnCodabarStartEnd(true);
    const ZXing::Result result =
        ZXing::ReadBarcode({image.data(), width, kHeight, ZXing::ImageFormat::Lum}, hints);
    return result.isValid() ? result.text() : std::string("<no read>");
}

// Wide/narrow elements, bar first, as modules.
std::string FromWideForm(std::string_view wide, int wideModules) {
    std::string m;
    for (size_t e = 0; e < wide.size(); ++e)
        m.append(static_cast<size_t>(wide[e] == '1' ? wideModules : 1), e % 2 == 0 ? '1' : '0');
    return m;
}

// Element widths, the first element light when spaceFirst.
std::string FromWidths(std::string_view widths, bool spaceFirst) {
    std::string m;
    for (size_t e = 0; e < widths.size(); ++e)
        m.append(static_cast<size_t>(widths[e] - '0'), (e % 2 == 0) != spaceFirst ? '1' : '0');
    return m;
}

// ---- Code 39 ----

std::string Code39Symbol(const std::string& data) {
    const PatternTable& t = T(2);
    const std::string star(RowPattern(t, 43));
    std::string m = star + "0";
    for (char c : data) {
        const int row = FindRow(t, c, 43);
        EXPECT_GE(row, 0) << c;
        m += std::string(RowPattern(t, row)) + "0";
    }
    return m + star;
}

TEST(PatternTableDecode, Code39EveryCharacter) {
    for (const std::string data : {"0123456789", "ABCDEFGHIJKLM", "NOPQRSTUVWXYZ", "A-. $/+%Z"})
        EXPECT_EQ(Read(Code39Symbol(data), ZXing::BarcodeFormat::Code39), data);
}

TEST(PatternTableDecode, Code39FullAsciiPairs) {
    std::string all;
    for (int c = 1; c < 128; ++c) all += static_cast<char>(c);
    for (size_t from = 0; from < all.size(); from += 16) {
        const std::string data = all.substr(from, 16);
        std::string expanded;
        for (char c : data) {
            const bool native = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == ' ' || c == '-' || c == '.';
            expanded += native ? std::string(1, c) : std::string(FullAsciiLine(T(2), c));
        }
        EXPECT_EQ(Read(Code39Symbol(expanded), ZXing::BarcodeFormat::Code39, true), data) << from;
    }
}

// ---- Code 93 ----

std::string Code93Symbol(const std::vector<int>& values) {
    const PatternTable& t = T(12);
    std::vector<int> v = values;
    for (int weightLimit : {20, 15}) {  // C, then K over the data and C
        int sum = 0;
        for (size_t i = 0; i < v.size(); ++i) sum += v[i] * (static_cast<int>((v.size() - 1 - i) % weightLimit) + 1);
        v.push_back(sum % 47);
    }
    std::string m = "101011110";
    for (int value : v) m += std::string(RowPattern(t, value)) + "0";
    return m + "1010111101";
}

std::vector<int> Code93Values(const std::string& data) {
    std::vector<int> v;
    for (char c : data) {
        const std::string_view line = FullAsciiLine(T(12), static_cast<unsigned char>(c));
        if (line[0] == '0') {
            v.push_back(FindRow(T(12), c, 47));
        } else {
            v.push_back(FindRow(T(12), static_cast<char>(line[0] - 11), 47));
            v.push_back(FindRow(T(12), line[1], 47));
        }
        EXPECT_GE(v.back(), 0) << c;
    }
    return v;
}

TEST(PatternTableDecode, Code93EveryCharacter) {
    for (const std::string data : {"0123456789", "ABCDEFGHIJKLM", "NOPQRSTUVWXYZ", "A-. $/+%Z"})
        EXPECT_EQ(Read(Code93Symbol(Code93Values(data)), ZXing::BarcodeFormat::Code93), data);
}

TEST(PatternTableDecode, Code93FullAsciiThroughTheShiftCharacters) {
    std::string all;
    for (int c = 1; c < 128; ++c) all += static_cast<char>(c);
    for (size_t from = 0; from < all.size(); from += 16) {
        const std::string data = all.substr(from, 16);
        EXPECT_EQ(Read(Code93Symbol(Code93Values(data)), ZXing::BarcodeFormat::Code93), data) << from;
    }
}

// ---- Code 128 ----

std::string Code128Symbol(const std::vector<int>& values) {
    const PatternTable& t = T(4);
    int sum = values[0];
    for (size_t i = 1; i < values.size(); ++i) sum += static_cast<int>(i) * values[i];
    std::string m;
    for (int v : values) m += RowPattern(t, v);
    return m + std::string(RowPattern(t, sum % 103)) + "1100011101011";
}

TEST(PatternTableDecode, Code128EveryDataValue) {
    // Set B: values 0 to 95 are ASCII 32 to 127.
    for (int from = 0; from < 96; from += 24) {
        std::vector<int> v{104};
        std::string expect;
        for (int value = from; value < from + 24; ++value) v.push_back(value), expect += static_cast<char>(32 + value);
        EXPECT_EQ(Read(Code128Symbol(v), ZXing::BarcodeFormat::Code128), expect) << from;
    }
    // Set A: values 64 to 95 are ASCII 0 to 31; Shift (98) takes one character from set B.
    {
        std::vector<int> v{103};
        std::string expect;
        for (int value = 64; value < 96; ++value) v.push_back(value), expect += static_cast<char>(value - 64);
        v.insert(v.end(), {98, 65, 33});
        expect += "aA";
        EXPECT_EQ(Read(Code128Symbol(v), ZXing::BarcodeFormat::Code128), expect);
    }
    // Set C: digit pairs 00 to 99; Code B (100) and Code A (101) switch back.
    for (int from = 0; from < 100; from += 25) {
        std::vector<int> v{105};
        std::string expect;
        for (int value = from; value < from + 25; ++value) {
            v.push_back(value);
            expect += static_cast<char>('0' + value / 10);
            expect += static_cast<char>('0' + value % 10);
        }
        v.insert(v.end(), {100, 34, 101, 35, 99, 12});
        expect += "BC12";
        EXPECT_EQ(Read(Code128Symbol(v), ZXing::BarcodeFormat::Code128), expect) << from;
    }
}

// ---- Codabar ----

TEST(PatternTableDecode, CodabarEveryCharacter) {
    const PatternTable& t = T(8);
    for (const std::string data : {"A0123456789B", "C-$:/.+D", "T1234N", "*5678E"}) {
        std::string m;
        for (char c : data) {
            const int row = FindRow(t, c, 24);
            ASSERT_GE(row, 0) << c;
            m += FromWideForm(RowPattern(t, row), 3) + "0";
        }
        m.pop_back();
        std::string expect = data;  // the reader names the start/stop characters A to D
        for (char& c : expect) c = c == 'T' ? 'A' : c == 'N' ? 'B' : c == '*' ? 'C' : c == 'E' ? 'D' : c;
        EXPECT_EQ(Read(m, ZXing::BarcodeFormat::Codabar), expect) << data;
    }
}

// ---- two-of-five ----

TEST(PatternTableDecode, InterleavedTwoOfFiveEveryDigit) {
    for (const std::string data : {"0123456789", "9876543210", "1357924680"}) {
        std::string m = "1010";
        for (size_t i = 0; i < data.size(); i += 2) {
            const std::string_view bars = RowPattern(T(1), data[i] - '0');
            const std::string_view spaces = RowPattern(T(1), data[i + 1] - '0');
            for (size_t k = 0; k < 5; ++k) {
                m.append(bars[k] == '1' ? 3 : 1, '1');
                m.append(spaces[k] == '1' ? 3 : 1, '0');
            }
        }
        m += "11101";
        EXPECT_EQ(Read(m, ZXing::BarcodeFormat::ITF), data);
    }
}

// ---- EAN/UPC ----

int EanCheck(const std::string& digits) {
    int sum = 0;
    for (size_t i = 0; i < digits.size(); ++i) sum += (digits[digits.size() - 1 - i] - '0') * (i % 2 == 0 ? 3 : 1);
    return (10 - sum % 10) % 10;
}

// Set A as listed (space first), set B the reverse widths, set C the listed widths bar first.
std::string EanDigit(char digit, int set) {
    const std::string_view w = EanSectionRow(0, digit - '0');
    if (set == 1) return FromWidths(std::string(w.rbegin(), w.rend()), true);
    return FromWidths(w, set == 0);
}

TEST(PatternTableDecode, Ean13EveryLeadingDigitAndEveryDigitInEverySet) {
    for (int lead = 0; lead < 10; ++lead) {
        std::string data(1, static_cast<char>('0' + lead));
        for (int i = 0; i < 11; ++i) data += static_cast<char>('0' + (lead + 3 * i + 1) % 10);
        data += static_cast<char>('0' + EanCheck(data));
        const std::string_view parity = EanSectionRow(1, lead);
        std::string m = "101";
        for (size_t i = 0; i < 6; ++i) m += EanDigit(data[1 + i], parity[i] - '0');
        m += "01010";
        for (size_t i = 7; i < 13; ++i) m += EanDigit(data[i], 2);
        m += "101";
        EXPECT_EQ(Read(m, ZXing::BarcodeFormat::EAN13), data) << lead;
    }
}

// Six UPC-E digits to the UPC-A number (number system 0, no check digit).
std::string ExpandUpcE(const std::string& d) {
    switch (d[5]) {
        case '0': case '1': case '2': return "0" + d.substr(0, 2) + d[5] + "0000" + d.substr(2, 3);
        case '3': return "0" + d.substr(0, 3) + "00000" + d.substr(3, 2);
        case '4': return "0" + d.substr(0, 4) + "00000" + d[4];
        default: return "0" + d.substr(0, 5) + "0000" + d[5];
    }
}

TEST(PatternTableDecode, UpcEEveryCheckDigitParityRow) {
    std::vector<bool> seen(10, false);
    for (int n = 100000; n < 101000; n += 7) {
        const std::string six = std::to_string(n * 3 % 1000000 + 100000).substr(0, 6);
        const int check = EanCheck(ExpandUpcE(six));
        if (seen[static_cast<size_t>(check)]) continue;
        seen[static_cast<size_t>(check)] = true;
        const std::string_view parity = EanSectionRow(2, check);
        std::string m = "101";
        for (size_t i = 0; i < 6; ++i) m += EanDigit(six[i], parity[i] - '0');
        m += "010101";
        EXPECT_EQ(Read(m, ZXing::BarcodeFormat::UPCE), "0" + six + static_cast<char>('0' + check)) << six;
    }
    for (int c = 0; c < 10; ++c) EXPECT_TRUE(seen[static_cast<size_t>(c)]) << "no case for check digit " << c;
}

}  // namespace
}  // namespace kvx

#endif  // KVX_HAVE_ZXING
