// EAN/UPC module strings: digit sets, main symbols, UPC-E, add-ons and the branch's failures.
#include <gtest/gtest.h>

#include <string>

#include "korvexa.h"
#include "symbologies/linear/ean_check.h"
#include "symbologies/linear/ean_encoder.h"

namespace kvx {
namespace {

// The GS1 digit patterns, set A (odd), B (even) and C (right half), for an independent check.
const char* const kSetA[] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                             "0110001", "0101111", "0111011", "0110111", "0001011"};
const char* const kSetB[] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                             "0111001", "0000101", "0010001", "0001001", "0010111"};
const char* const kSetC[] = {"1110010", "1100110", "1101100", "1000010", "1011100",
                             "1001110", "1010000", "1000100", "1001000", "1110100"};

// Digits in the sets named by `sets` ('A', 'B' or 'C' per digit).
std::string Digits(const char* digits, const char* sets) {
    std::string out;
    for (size_t i = 0; digits[i]; ++i) {
        const int d = digits[i] - '0';
        out += sets[i] == 'A' ? kSetA[d] : sets[i] == 'B' ? kSetB[d] : kSetC[d];
    }
    return out;
}

const std::string kQuiet(10, '0');

TEST(EncodeEanDigit, SetsAThroughC) {
    for (int d = 0; d <= 9; ++d) {
        for (int parity = 0; parity <= 2; ++parity) {
            std::string m;
            int32_t err = 0;
            EncodeEanDigit(static_cast<char>('0' + d), parity, m, err);
            EXPECT_EQ(err, 0);
            EXPECT_EQ(m, parity == 0 ? kSetA[d] : parity == 1 ? kSetB[d] : kSetC[d]) << d << " parity " << parity;
        }
    }
}

TEST(EncodeEanDigit, ControlBytesAreSkippedOtherBytesRejected) {
    struct Case {
        char byte;
        int32_t errcode;
    } cases[] = {
        {'\t', 0},             // below 0x1F: nothing, silently
        {'\x1E', 0},
        {'\x1F', KVX_ERR_CHAR},  // from 0x1F up: illegal
        {'A', KVX_ERR_CHAR},
        {':', KVX_ERR_CHAR},
        {'\xE9', KVX_ERR_CHAR},  // a high byte is not a control byte
    };
    for (const Case& c : cases) {
        std::string m = "1";
        int32_t err = 0;
        EncodeEanDigit(c.byte, 0, m, err);
        EXPECT_EQ(m, "1") << static_cast<int>(c.byte);
        EXPECT_EQ(err, c.errcode) << static_cast<int>(c.byte);
    }
}

struct SymbolCase {
    const char* why;
    int32_t code;
    int addon;
    int32_t dlen;  // with achk set: the data length without check digit
    bool achk;
    bool ex1;
    const char* data;
    int32_t errcode;
    std::string symbol;  // main symbol, or main + gap + add-on, without the quiet zones
    const char* main;    // the main data as shown
};

EanSymbol Encode(const SymbolCase& c) {
    const EanCheckResult checked = RunEanCheckStep({c.code, c.addon, true, c.achk, c.ex1, c.dlen}, c.data);
    if (checked.errcode != 0) {
        EanSymbol s;
        s.errcode = checked.errcode;
        return s;
    }
    return BuildEanSymbol(c.code, c.addon, checked, c.achk, c.ex1);
}

const std::string kEan13 = "101" + Digits("901234", "ABBAAB") + "01010" + Digits("123457", "CCCCCC") + "101";
const std::string kUpcE = "101" + Digits("425261", "BABBAA") + "010101";     // parity row 4
const std::string kUpcE1 = "101" + Digits("425261", "AABABB") + "010101";    // row 1 inverted
const std::string kAddOn12 = "000000000" "1011" "0011001" "01" "0010011";
const std::string kAddOn86104 = "000000000" "1011" + Digits("8", "B") + "01" + Digits("6", "A") + "01" +
                                Digits("1", "A") + "01" + Digits("0", "A") + "01" + Digits("4", "B");

TEST(BuildEanSymbol, ModuleStrings) {
    const SymbolCase cases[] = {
        {"EAN-13, parity row 5", 0, 0, 13, false, false, "5901234123457", 0, kEan13, "5901234123457"},
        {"EAN-13 check digit computed", 0, 0, 12, true, false, "590123412345", 0, kEan13, "5901234123457"},
        {"EAN-8", 1, 0, 8, false, false, "96385074", 0,
         "101" + Digits("9638", "AAAA") + "01010" + Digits("5074", "CCCC") + "101", "96385074"},
        {"UPC-A", 4, 0, 12, false, false, "036000291452", 0,
         "101" + Digits("036000", "AAAAAA") + "01010" + Digits("291452", "CCCCCC") + "101", "036000291452"},
        {"UPC-E check 4", 5, 0, 6, true, false, "425261", 0, kUpcE, "4252614"},
        {"UPC-E given check", 5, 0, 7, false, false, "4252614", 0, kUpcE, "4252614"},
        {"UPC-E number system 1", 5, 0, 6, true, true, "425261", 0, kUpcE1, "4252611"},
        {"UPC-E0 suppressed", 64, 0, 12, false, false, "042100005264", 0, kUpcE, "4252614"},
        {"UPC-E0 check computed", 64, 0, 11, true, false, "04210000526", 0, kUpcE, "4252614"},
        {"UPC-E0 ignores ex1", 64, 0, 12, false, true, "042100005264", 0, kUpcE, "4252614"},
        {"UPC-E1", 65, 0, 12, false, false, "142100005261", 0, kUpcE1, "4252611"},
        {"EAN-13+2", 2, 2, 14, true, false, "59012341234512", 0, kEan13 + kAddOn12, "5901234123457"},
        {"EAN-13+5, parity 3", 3, 5, 17, true, false, "59012341234586104", 0, kEan13 + kAddOn86104,
         "5901234123457"},
        {"UPC-E+2", 23, 2, 8, true, false, "42526112", 0, kUpcE + kAddOn12, "4252614"},
    };
    for (const SymbolCase& c : cases) {
        SCOPED_TRACE(c.why);
        const EanSymbol s = Encode(c);
        ASSERT_EQ(s.errcode, 0);
        EXPECT_EQ(s.modules, kQuiet + c.symbol + kQuiet);
        EXPECT_EQ(s.main, c.main);
    }
}

TEST(BuildEanSymbol, LengthsAndModuleCounts) {
    const SymbolCase ean13p2{"", 2, 2, 14, true, false, "59012341234512", 0, "", ""};
    const EanSymbol s = Encode(ean13p2);
    EXPECT_EQ(s.modules.size(), 144u);  // 10 + 95 + 9 + 20 + 10
    EXPECT_EQ(s.mainModules, 95);
    EXPECT_EQ(s.addOnModules, 20);
    EXPECT_EQ(s.addOnDigits, "12");
    const SymbolCase ean8p5{"", 22, 5, 12, true, false, "123456786104", 0, "", ""};
    EXPECT_EQ(Encode(ean8p5).modules.size(), 10u + 67 + 9 + 47 + 10);
}

TEST(BuildEanSymbol, Failures) {
    const SymbolCase cases[] = {
        {"wrong check digit", 0, 0, 13, false, false, "5901234123458", KVX_ERR_DATA, "", ""},
        {"check digit missing", 0, 0, 13, false, false, "590123412345", KVX_ERR_LENGTH, "", ""},
        {"too long with achk", 0, 0, 12, true, false, "5901234123457", KVX_ERR_LENGTH, "", ""},
        {"EAN-8 colon reaches the encoder", 1, 0, 7, true, false, "1234:67", KVX_ERR_CHAR, "", ""},
        {"leading non-digit has no parity row", 0, 0, 12, true, false, "A90123412345", KVX_ERR_CHAR, "", ""},
        {"UPC-E wrong check", 5, 0, 7, false, false, "4252615", KVX_ERR_DATA, "", ""},
        {"UPC-E check read as number system 1", 5, 0, 7, false, true, "4252614", KVX_ERR_DATA, "", ""},
        {"UPC-E1 with number system 0", 65, 0, 12, false, false, "042100005264", KVX_ERR_DATA, "", ""},
        {"UPC-E0 cannot be suppressed", 64, 0, 12, false, false, "012345678905", KVX_ERR_DATA, "", ""},
        {"UPC-E0 wrong UPC-A check", 64, 0, 12, false, false, "042100005265", KVX_ERR_DATA, "", ""},
        {"UPC-E0 too short", 64, 0, 12, false, false, "04210000526", KVX_ERR_LENGTH, "", ""},
        {"add-on code, data one short", 2, 2, 14, true, false, "5901234123451", KVX_ERR_LENGTH, "", ""},
        {"letter in the add-on", 2, 2, 14, true, false, "5901234123451A", KVX_ERR_CHAR, "", ""},
    };
    for (const SymbolCase& c : cases) EXPECT_EQ(Encode(c).errcode, c.errcode) << c.why;
}

TEST(BuildEanSymbol, IllegalCharacterStillAppendsTheOtherDigits) {
    const SymbolCase c{"", 1, 0, 7, true, false, "1234:67", 0, "", ""};
    const EanSymbol s = Encode(c);
    EXPECT_EQ(s.errcode, KVX_ERR_CHAR);
    EXPECT_EQ(s.modules.size(), 87u - 7);  // one digit short
}

TEST(BuildEanSymbol, AddOnPartOfTheWrongLength) {
    EanCheckResult checked{0, "5901234123457", "12"};  // parity digit missing
    EXPECT_EQ(BuildEanSymbol(2, 2, checked, false, false).errcode, KVX_ERR_PARAMS);
}

}  // namespace
}  // namespace kvx
