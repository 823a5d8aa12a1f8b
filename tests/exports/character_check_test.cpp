// KvxCheckCharacters as a host calls it: the characters each symbology would draw as another
// character, leave out or refuse, named with their position; and for Code 128 the rule
// checked against what a reader reads from the modules the library draws.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "code128_reading.h"
#include "korvexa.h"
#include "korvexa_platform.h"

namespace {

using kvxtest::Code128Item;
using kvxtest::ReadCode128;

BarParams Block(int32_t code, const std::string& data, int32_t flags = 0) {
    BarParams p;
    BarInit(&p);
    p.code = code;
    p.flags = flags;
    std::memcpy(p.data, data.c_str(), data.size() + 1);
    return p;
}

struct Checked {
    int32_t result;
    std::string message;
};

Checked Check(const BarParams& p) {
    char message[256];
    std::memset(message, 'x', sizeof message);
    const int32_t result = KvxCheckCharacters(&p, message, sizeof message);
    return {result, message};
}

constexpr const char* kCode128Takes =
    ": it takes the ASCII characters from space to '~', control characters, and FNC1 to FNC4 through its control codes";

// The bytes are the library's Windows-1252 text; each row says why the symbol would not scan so.
TEST(KvxCheckCharacters, RefusedWhereTheSymbolWouldNotScanAsTheData) {
    const struct {
        int32_t code;
        const char* data;
        int32_t flags;
        int32_t result;
        std::string message;
    } rows[] = {
        // Code 128's set A takes 0x80 to 0xC3 as its control characters less 0x80.
        {9, "\xA3 12.50", 0, KVX_ERR_CHAR, std::string("Code 128 would encode '\xA3' (position 1) as '#'") + kCode128Takes},
        {9, "\x80 5", 0, KVX_ERR_CHAR, std::string("Code 128 would encode '\x80' (position 1) as '\\0'") + kCode128Takes},
        {9, "A\x8A", 0, KVX_ERR_CHAR, std::string("Code 128 would encode '\x8A' (position 2) as '\\n'") + kCode128Takes},
        {9, "\x81", 0, KVX_ERR_CHAR, std::string("Code 128 would encode '\\x81' (position 1) as '\\x01'") + kCode128Takes},
        {9, "\xC4" "1", 0, KVX_ERR_CHAR, std::string("Code 128 would encode '\xC4' (position 1) as 'D'") + kCode128Takes},
        {62, "ab\xC0", 0, KVX_ERR_CHAR,
         std::string("Code 128 Subtype A would encode '\xC0' (position 3) as '@'") + kCode128Takes},
        {10, "(10)AB\xA3", 0, KVX_ERR_CHAR,
         "GS1-128 would encode '\xA3' (position 7) as '#': it takes ASCII characters (GS1 data: its application "
         "identifiers and their values)"},
        // Bytes past the control codes have no symbol value at all.
        {9, "Gr\xFC\xDF" "e", 0, KVX_ERR_CHAR, std::string("Code 128 cannot encode '\xFC' (position 3)") + kCode128Takes},
        // FNC4 is CodeB in set B and CodeA in set A; ABC is drawn in set A.
        {9, "A\xCA" "BC", 0, KVX_ERR_EMBEDDED,
         "Code 128 would read the CodeB control (position 2) as a switch to code set B, not as FNC4: FNC4 is CodeB "
         "in set B and CodeA in set A"},
        {63, "ab\xCB", 0, KVX_ERR_EMBEDDED,
         "Code 128 Subtype B would read the CodeA control (position 3) as a switch to code set A, not as FNC4: FNC4 "
         "is CodeB in set B and CodeA in set A"},
        {8, "A*B", 0, KVX_ERR_CHAR,  // the start and stop character
         "Code 39 cannot encode '*' (position 2) as itself: it takes 0-9, A-Z, space and - . $ / + % (Ext Code 39 "
         "takes all of ASCII)"},
        {36, "A&B", 0, KVX_ERR_CHAR,  // a shift character
         "Code 93 cannot encode '&' (position 2) as itself: it takes 0-9, A-Z, space and - . $ / + % (Ext Code 93 "
         "takes all of ASCII)"},
        {18, "\xA3", 0, KVX_ERR_CHAR,  // sent as '#'
         "Ext Code 39 cannot encode '\xA3' (position 1) as itself: it takes the ASCII characters 1 to 127"},
        {25, "AB\x80", 0, KVX_ERR_CHAR,  // taken modulo 128
         "Telepen cannot encode '\x80' (position 3) as itself: it takes the ASCII characters 1 to 127"},
        {68, "0950110153000A", 0, KVX_ERR_CHAR,  // ends the item number
         "Databar Omnidir cannot encode 'A' (position 14) as itself: it takes digits, after an optional (01) at the "
         "start"},
        {28, "12a345", 0, KVX_ERR_CHAR,  // left out
         "PostNet-A cannot encode 'a' (position 3) as itself: it takes digits (spaces and '-' may separate them)"},
        {12, "12.34", 0, KVX_ERR_CHAR, "I-2/5 cannot encode '.' (position 3) as itself: it takes digits"},
        {34, "SN3#4RD", 0, KVX_ERR_CHAR,  // drawn as 'X'
         "RM4SCC cannot encode '#' (position 4) as itself: it takes 0-9 and A-Z (spaces may separate them)"},
        {34, "sn34rd", 0, KVX_ERR_CHAR,  // drawn upper-cased
         "RM4SCC cannot encode 's' (position 1) as itself: it takes 0-9 and A-Z (spaces may separate them)"},
        {58, "123-4567a", 0, KVX_ERR_CHAR,
         "Japan Post cannot encode 'a' (position 9) as itself: it takes digits, A-Z and '-'"},
        {17, "12AB", 0, KVX_ERR_CHAR, "MSI cannot encode 'A' (position 3) as itself: it takes digits"},  // no MSI character
        {40, "12X4", 0, KVX_ERR_CHAR,  // read as 'A'
         "Plessey cannot encode 'X' (position 3) as itself: it takes the hexadecimal digits 0-9 and A-F"},
        {16, "12A34", 0, KVX_ERR_CHAR,  // a start and stop character
         "Codabar cannot encode 'A' (position 3) as itself: it takes digits and - $ : / . + (a start and stop letter "
         "A to D after a '^': ^ab...)"},
        {16, "^ab12c4", 0, KVX_ERR_CHAR,  // upper-cased: a stop character
         "Codabar cannot encode 'c' (position 6) as itself: it takes digits and - $ : / . + (a start and stop letter "
         "A to D after a '^': ^ab...)"},
        {16, "^ax12", 0, KVX_ERR_CHAR,  // no start or stop letter
         "Codabar cannot encode 'x' (position 3) as itself: it takes digits and - $ : / . + (a start and stop letter "
         "A to D after a '^': ^ab...)"},
        {52, "AB1234Z5678CD", 0, KVX_ERR_CHAR,  // capitals only at the end
         "Poste Italiane 39 cannot encode 'Z' (position 7) as itself: it takes two leading characters, the digits and "
         "capital letters at the end (spaces may separate them)"},
        {38, "ISBN 0-306-40615-2", 0, KVX_ERR_CHAR,
         "ISBN cannot encode 'I' (position 1) as itself: it takes digits (with '-' or spaces between them, X as the "
         "check character, '/' before an add-on)"},
        {38, "978#3(16)148410*0", 0, KVX_ERR_CHAR,  // separators are '-', space and '/' only
         "ISBN cannot encode '#' (position 4) as itself: it takes digits (with '-' or spaces between them, X as the "
         "check character, '/' before an add-on)"},
        {49, "M-2306-7118-A", 0, KVX_ERR_CHAR,
         "ISMN cannot encode 'A' (position 13) as itself: it takes M and digits (with '-' or spaces between them)"},
        {41, "399875201234", 0, KVX_ERR_CHAR,  // customer information needs ex1 or ex2
         "AustraliaP cannot encode '1' (position 9) as itself: it takes digits; in customer information (ex1 or ex2) "
         "also letters, spaces and '#'"},
        {41, "3998752A", KVX_FLAG_EX1, KVX_ERR_CHAR,
         "AustraliaP cannot encode 'A' (position 8) as itself: it takes digits; in customer information (ex1 or ex2) "
         "also letters, spaces and '#'"},
        {0, "590123412345\x01", 0, KVX_ERR_CHAR,  // the digit encoder skips control characters
         "EAN-13 cannot encode '\\x01' (position 13) as itself: it takes digits"},
        {31, "A", 0, KVX_ERR_LENGTH, "FIM A draws a fixed pattern and encodes no data: leave the data empty"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.code) + " " + row.data);
        const Checked r = Check(Block(row.code, row.data, row.flags));
        EXPECT_EQ(r.result, row.result);
        EXPECT_EQ(r.message, row.message);
    }
}

TEST(KvxCheckCharacters, AcceptedAsTheSymbologyWritesThem) {
    const struct {
        int32_t code;
        const char* data;
        int32_t flags;
    } rows[] = {
        {28, "123-45", 0},                 // ZIP codes are written with '-'
        {34, "SN3 4RD", 0},                // postcodes with their space
        {68, "(01)09501101530003", 0},
        {16, "^ab40156-2025", 0},
        {38, "0-306-40615-2", 0},
        {49, "M-2306-7118-7", 0},
        {43, "21.348 075.016 40", 0},      // as Deutsche Post prints its codes
        {41, "39987520AB12", KVX_FLAG_EX2},
        {52, "AB12345678CD", 0},
        {31, "", 0},
        {62, "Abc", 0},                    // the encoder switches to set B for the lower case
        {63, "\x01" "ab", 0},              // and shifts a control character into set A
        {9, "AB 12", KVX_FLAG_EX1},        // ex1 asks for the spaces to be left out
        {9, "A\tB\x1D" "C\x7F", 0},        // control characters and DEL in their sets
        {9, "A\xCC" "B\xC7" "C\xC6" "D\xC5", 0},  // FNC1, FNC2, FNC3 and the DEL control
        {63, "AB\xCA#", 0},                // FNC4 in set B: the CodeB control
        {62, "\xCB#A", 0},                 // in set A: the CodeA control
        {9, "x\xCB" "A", KVX_FLAG_EX2},    // taken as written: a switch to set A is the host's own
        {10, "(01)09501101530003(10)AB", 0},
        {71, "(10)AB#(21)C", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.code) + " " + row.data);
        const Checked r = Check(Block(row.code, row.data, row.flags));
        EXPECT_EQ(r.result, 0) << r.message;
        EXPECT_NE(r.message, "");  // what the symbology takes
    }
    EXPECT_EQ(Check(Block(8, "")).message, "0-9, A-Z, space and - . $ / + % (Ext Code 39 takes all of ASCII)");
}

// A host's own control characters stand for the controls while the custom flag is set.
TEST(KvxCheckCharacters, CustomControlCharacters) {
    constexpr int kFnc1Slot = 7, kCodeBSlot = 5;
    const int fnc1 = get128Controls(kFnc1Slot), codeB = get128Controls(kCodeBSlot);
    set128Controls(kFnc1Slot, '~');
    set128Controls(kCodeBSlot, '}');
    EXPECT_EQ(Check(Block(9, "12~34")).result, 0);
    EXPECT_EQ(Check(Block(9, "ab}c")).result, 0);  // FNC4 in set B
    EXPECT_EQ(Check(Block(9, "AB}C")).result, KVX_ERR_EMBEDDED);
    set128Controls(-1, 0);  // off: '~' and '}' are data again
    EXPECT_EQ(Check(Block(9, "AB}C")).result, 0);
    set128Controls(kFnc1Slot, static_cast<char>(fnc1));
    set128Controls(kCodeBSlot, static_cast<char>(codeB));
    set128Controls(-1, 0);
}

TEST(KvxCheckCharacters, BlocksItCannotRead) {
    char message[64];
    EXPECT_EQ(KvxCheckCharacters(nullptr, message, sizeof message), -1);
    EXPECT_STREQ(message, "no parameter block");
    BarParams unended = Block(8, "ABC");
    std::memset(unended.data, 'A', sizeof unended.data);
    EXPECT_EQ(Check(unended).result, KVX_ERR_LENGTH);
    EXPECT_EQ(Check(unended).message, "the data is not ended by a NUL within its 84 bytes");
    EXPECT_EQ(Check(Block(72, "1")).result, KVX_ERR_CODE);
    EXPECT_EQ(KvxCheckCharacters(nullptr, nullptr, 0), -1);
    char small[8];
    EXPECT_EQ(KvxCheckCharacters(&unended, small, sizeof small), KVX_ERR_LENGTH);
    EXPECT_STREQ(small, "the dat");
}

// What a host means by its bytes in Code 128 data: each byte the character it is, the control
// codes the function characters they stand for (the CodeA and CodeB controls for FNC4).
std::vector<Code128Item> Meant(int32_t code, const std::string& data, int32_t flags, std::vector<size_t>& index) {
    std::vector<Code128Item> items;
    for (size_t i = 0; i < data.size(); ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        if ((flags & KVX_FLAG_EX1) != 0 && b == ' ') continue;
        if (code == 10 && (b == '(' || b == ')' || b == 204)) continue;  // the GS1 syntax's matter
        Code128Item item{Code128Item::kChar, b};
        if (b == 197) item = {Code128Item::kChar, 0x7F};
        if (b == 198 || b == 199 || b == 204) item = {Code128Item::kFunction, static_cast<unsigned char>(b == 198 ? 3 : b == 199 ? 2 : 1)};
        if (b == 202 || b == 203) item = {Code128Item::kFunction, 4};
        if (b >= 0x80 && b < 197) item = {Code128Item::kChar, 0xFF};  // no symbol character reads as it
        items.push_back(item);
        index.push_back(i);
    }
    return items;
}

// The position the check names: "(position N)", or 0.
size_t NamedPosition(const std::string& message) {
    const size_t at = message.find("(position ");
    return at == std::string::npos ? 0 : std::stoul(message.substr(at + 10));
}

// The library's rule against a reader of the modules it draws, on data made of the characters
// where Code 128 code sets meet: digits, both cases, control characters, bytes from 0x80, the
// control codes. For each drawing, the check passes exactly when the symbol reads as the data,
// and names the first character that does not.
TEST(KvxCheckCharacters, Code128AgreesWithAReaderOfTheModules) {
    const std::string automatic = std::string("0123456789AZaz ~\x01\t\x1D\x7F\x80\xA3\xC4") + "\xC5\xC6\xC7\xCC\xCA\xCB";
    const std::string asWritten = std::string("0123456789AZaz ~\x01\t\x7F\x80\xA3\xC4") + "\xC6\xCC";
    const struct {
        int32_t code;
        int32_t flags;
        const std::string& alphabet;
        const char* prefix;
    } runs[] = {
        {9, 0, automatic, ""},          {62, 0, automatic, ""},        {63, 0, automatic, ""},
        {9, KVX_FLAG_EX1, automatic, ""}, {9, KVX_FLAG_EX2, asWritten, ""}, {62, KVX_FLAG_EX2, asWritten, ""},
        {10, 0, automatic, "(10)"},
    };
    std::mt19937 random(128);
    for (const auto& run : runs) {
        int drawn = 0, faithful = 0;
        for (int n = 0; n < 3000; ++n) {
            std::string data = run.prefix;
            const int length = 1 + static_cast<int>(random() % 10);
            for (int k = 0; k < length; ++k) data += run.alphabet[random() % run.alphabet.size()];
            // A leading control code (after the spaces ex1 leaves out) has the data taken as
            // written: its switches are the host's own.
            if (static_cast<unsigned char>(data[0]) > 0xC4 || data[0] == ' ') data[0] = 'A';
            BarParams p = Block(run.code, data, run.flags);
            std::string modules(4096, '\0');
            BarCodep(modules.data(), &p);
            if (p.errcode != 0) continue;  // refused by the drawing, which says why
            ++drawn;
            modules.resize(std::strlen(modules.c_str()));
            const auto read = ReadCode128(modules);
            ASSERT_TRUE(read.has_value()) << data;
            std::vector<Code128Item> got = *read;
            if (run.code == 10) std::erase(got, Code128Item{Code128Item::kFunction, 1});
            std::vector<size_t> index;
            const std::vector<Code128Item> meant = Meant(run.code, data, run.flags, index);
            size_t k = 0;
            while (k < meant.size() && k < got.size() && meant[k] == got[k]) ++k;
            const bool scansAsData = k == meant.size() && k == got.size();
            const Checked r = Check(Block(run.code, data, run.flags));
            std::string shown;
            for (unsigned char c : data) shown += c >= 0x20 && c < 0x7F ? std::string(1, static_cast<char>(c)) : "<" + std::to_string(c) + ">";
            SCOPED_TRACE("code " + std::to_string(run.code) + " flags " + std::to_string(run.flags) + ": " + shown);
            if (scansAsData) {
                ++faithful;
                EXPECT_EQ(r.result, 0) << r.message;
            } else {
                EXPECT_NE(r.result, 0);
                if (k < meant.size()) EXPECT_EQ(NamedPosition(r.message), index[k] + 1) << r.message;
            }
        }
        // Both verdicts met often enough to mean something.
        EXPECT_GT(drawn, 300) << run.code;
        EXPECT_GT(faithful, 100) << run.code;
        EXPECT_LT(faithful, drawn) << run.code;
    }
}

// KvxDescribeError makes the character check too, after the standards' checks.
TEST(KvxCheckCharacters, DescribeErrorMakesItAfterTheStandards) {
    char message[256];
    BarParams price = Block(9, "\xA3 12.50");
    EXPECT_EQ(KvxDescribeError(&price, message, sizeof message), KVX_ERR_CHAR);
    EXPECT_EQ(std::string(message), std::string("Code 128 would encode '\xA3' (position 1) as '#'") + kCode128Takes);
    BarParams gs1 = Block(10, "(10)AB\xA3");
    EXPECT_EQ(KvxDescribeError(&gs1, message, sizeof message), KVX_ERR_CHAR);
    EXPECT_STREQ(message, "(10): '\\xA3' at position 3 is not in GS1 character set 82");
    BarParams isbn = Block(38, "ISBN 0-306-40615-3");
    EXPECT_EQ(KvxDescribeError(&isbn, message, sizeof message), KVX_ERR_DATA);
    EXPECT_STREQ(message, "ISBN check digit is 2, not 3");
    // After a failed drawing: the character the drawing refused.
    BarParams refused = Block(9, "Gr\xFC\xDF" "e");
    refused.units = -1;
    BarCodep(nullptr, &refused);
    ASSERT_EQ(refused.errcode, KVX_ERR_CHAR);
    EXPECT_EQ(KvxDescribeError(&refused, message, sizeof message), KVX_ERR_CHAR);
    EXPECT_EQ(std::string(message), std::string("Code 128 cannot encode '\xFC' (position 3)") + kCode128Takes);
}

}  // namespace
