// KvxCheckGs1 and KvxDescribeError as a host calls them: the GS1 check of element strings,
// the check digits a user typed, and why a drawing failed, each with its exact message.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "korvexa.h"
#include "korvexa_platform.h"

namespace {

struct Checked {
    int32_t result;
    std::string message;
};

Checked CheckGs1(const char* data) {
    char message[256];
    std::memset(message, 'x', sizeof message);
    const int32_t result = KvxCheckGs1(data, message, sizeof message);
    return {result, message};
}

BarParams Block(int32_t code, const std::string& data, int32_t achk = 0, int32_t flags = 0) {
    BarParams p;
    BarInit(&p);
    p.code = code;
    p.achk = achk;
    p.flags = flags;
    std::memcpy(p.data, data.c_str(), data.size() + 1);
    return p;
}

Checked Describe(const BarParams& p) {
    char message[256];
    std::memset(message, 'x', sizeof message);
    const int32_t result = KvxDescribeError(&p, message, sizeof message);
    return {result, message};
}

// The block after a drawing of its element string (the block's results written back).
BarParams Drawn(BarParams p) {
    p.units = -1;
    BarCodep(nullptr, &p);
    return p;
}

TEST(KvxCheckGs1, ElementStrings) {
    const struct {
        const char* data;
        int32_t result;
        const char* message;
    } cases[] = {
        {"(01)09501101530003(17)250101(10)AB12", 0, ""},
        {"(01)12345678901234", KVX_ERR_DATA, "(01): check digit is 1, not 4"},
        {"(01)1234567890123", KVX_ERR_LENGTH, "(01): 13 digits; (01) takes 14 digits"},
        {"(17)251301", KVX_ERR_DATA, "(17): month 13 at position 3"},
        {"(10)AB~", KVX_ERR_CHAR, "(10): '~' at position 3 is not in GS1 character set 82"},
        {"(99)A(3106)123456", KVX_ERR_DATA, "(3106): decimal point position 6; (310n) takes n from 0 to 5"},
        {"(10)AB\xCC(21)CD", 0, ""},  // the FNC1 control before an AI
        {"(10)AB#(21)CD", KVX_ERR_CHAR, "(10): '#' at position 3 is not in GS1 character set 82"},
        {"", KVX_ERR_DATA, "no data: GS1 data is element strings such as (01)09501101530003"},
    };
    for (const auto& c : cases) {
        const Checked r = CheckGs1(c.data);
        EXPECT_EQ(r.result, c.result) << c.data;
        EXPECT_EQ(r.message, c.message) << c.data;
    }
}

TEST(KvxCheckGs1, MessageBuffer) {
    char small[8];
    EXPECT_EQ(KvxCheckGs1("(01)12345678901234", small, sizeof small), KVX_ERR_DATA);
    EXPECT_STREQ(small, "(01): c");  // cut to fit, with its NUL
    EXPECT_EQ(KvxCheckGs1("(01)12345678901234", nullptr, 0), KVX_ERR_DATA);
    char untouched[4] = "abc";
    EXPECT_EQ(KvxCheckGs1("(01)12345678901234", untouched, 0), KVX_ERR_DATA);
    EXPECT_STREQ(untouched, "abc");
    EXPECT_EQ(KvxCheckGs1(nullptr, small, sizeof small), KVX_ERR_DATA);
}

// A host that writes FNC1 as its own character: the check reads the data as the drawing does.
TEST(KvxCheckGs1, CustomFnc1Character) {
    constexpr int kFnc1Slot = 7;
    const int before = get128Controls(kFnc1Slot);
    set128Controls(kFnc1Slot, '^');
    EXPECT_EQ(CheckGs1("(10)AB^(21)CD").result, 0);
    set128Controls(-1, 0);  // the custom controls off: '^' is data again
    EXPECT_EQ(CheckGs1("(10)AB^(21)CD").message, "(10): '^' at position 3 is not in GS1 character set 82");
    set128Controls(kFnc1Slot, static_cast<char>(before));
    set128Controls(-1, 0);
}

// Check digits a user typed, and GS1 data in each symbology's form, for blocks not drawn yet
// and for blocks that drew.
TEST(KvxDescribeError, StandardChecksOfDataThatDraws) {
    const struct {
        int32_t code;
        const char* data;
        int32_t achk, flags;
        int32_t result;
        const char* message;
    } cases[] = {
        {38, "0-306-40615-3", 0, 0, KVX_ERR_DATA, "ISBN check digit is 2, not 3"},
        {38, "0-306-40615-2", 0, 0, 0, ""},
        {38, "978-0-306-40615-8", 0, 0, KVX_ERR_DATA, "ISBN check digit is 7, not 8"},
        {38, "0-8044-2957-X", 0, 0, 0, ""},
        {38, "0-8044-2957-5", 0, 0, KVX_ERR_DATA, "ISBN check digit is X, not 5"},
        {38, "0-306-40615-3/12", 0, 0, KVX_ERR_DATA, "ISBN check digit is 2, not 3"},
        {54, "0-306-40615-312", 0, 0, KVX_ERR_DATA, "ISBN check digit is 2, not 3"},
        {38, "0-306-40615", 0, 0, 0, ""},  // no check character typed
        {48, "0317-8471", 0, 0, 0, ""},
        {48, "0317-8479", 0, 0, KVX_ERR_DATA, "ISSN check digit is 1, not 9"},
        {48, "03178479", 0, 0, KVX_ERR_DATA, "ISSN check digit is 1, not 9"},
        {48, "0317-8479 05", 0, 0, KVX_ERR_DATA, "ISSN check digit is 1, not 9"},
        {48, "0000-006X", 0, 0, 0, ""},
        {48, "0000-0065", 0, 0, KVX_ERR_DATA, "ISSN check digit is X, not 5"},
        {48, "9770317847001", 0, 0, 0, ""},
        {48, "9770317847002", 0, 0, KVX_ERR_DATA, "EAN-13 check digit is 1, not 2"},
        {49, "M-2306-7118-7", 0, 0, 0, ""},
        {49, "M-2306-7118-8", 0, 0, KVX_ERR_DATA, "ISMN check digit is 7, not 8"},
        {49, "979-0-2306-7118-8", 0, 0, KVX_ERR_DATA, "ISMN check digit is 7, not 8"},
        {0, "5901234123458", 0, 0, KVX_ERR_DATA, "EAN-13 check digit is 7, not 8"},
        {0, "590123412345", 1, 0, 0, ""},
        {1, "96385075", 0, 0, KVX_ERR_DATA, "EAN-8 check digit is 4, not 5"},
        {4, "036000291453", 0, 0, KVX_ERR_DATA, "UPC-A check digit is 2, not 3"},
        {5, "4252615", 0, 0, KVX_ERR_DATA, "UPC-E check digit is 4, not 5"},
        {5, "4252611", 0, KVX_FLAG_EX1, 0, ""},  // number system 1: over 14210000526
        {2, "590123412345812", 0, 0, KVX_ERR_DATA, "EAN-13 check digit is 7, not 8"},
        {64, "042100005265", 0, 0, KVX_ERR_DATA, "UPC-A check digit is 4, not 5"},
        {6, "12345678901234", 0, 0, KVX_ERR_DATA, "ITF-14 check digit is 1, not 4"},
        {6, "1234567890123", 1, 0, 0, ""},
        {50, "106141411234567890", 0, 0, KVX_ERR_DATA, "SSCC check digit is 7, not 0"},
        {50, "10614141123456789", 1, 0, 0, ""},
        {45, "12345678901234", 0, 0, KVX_ERR_DATA, "EAN-14 check digit is 1, not 4"},
        {45, "1234567890123", 0, 0, 0, ""},
        {68, "(01)12345678901234", 0, 0, KVX_ERR_DATA, "(01): check digit is 1, not 4"},
        {70, "12345678901234", 0, 0, KVX_ERR_DATA, "GTIN check digit is 1, not 4"},
        {10, "(01)12345678901234", 0, 0, KVX_ERR_DATA, "(01): check digit is 1, not 4"},
        {10, "(17)251301", 0, 0, KVX_ERR_DATA, "(17): month 13 at position 3"},
        {10, "(01) 09501101530003 (10) AB", 0, KVX_FLAG_EX1, 0, ""},
        {10, "(10)AB\x01", 0, 0, KVX_ERR_CHAR, "(10): '\\x01' at position 3 is not in GS1 character set 82"},
        {71, "(01)98898765432106(3202)012345(15)991231", 0, 0, 0, ""},
        {71, "(10)AB#(21)C", 0, 0, 0, ""},
        {71, "(01)98898765432107", 0, 0, KVX_ERR_DATA, "(01): check digit is 6, not 7"},
        {8, "ABC", 0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + c.data);
        const BarParams p = Block(c.code, c.data, c.achk, c.flags);
        const Checked before = Describe(p);
        EXPECT_EQ(before.result, c.result);
        EXPECT_EQ(before.message, c.message);
        // A drawing that succeeds changes nothing of what the checks find.
        const BarParams after = Drawn(p);
        if (after.errcode == 0) EXPECT_EQ(Describe(after).message, c.message);
    }
}

// Why a drawing failed, in terms of the data.
TEST(KvxDescribeError, FailedDrawings) {
    const struct {
        int32_t code;
        const char* data;
        int32_t achk;
        int32_t errcode;
        const char* message;
    } cases[] = {
        {0, "59012341234", 0, KVX_ERR_LENGTH, "EAN-13 takes 12 digits with achk, 13 without; this has 11"},
        {0, "59012341234512", 0, KVX_ERR_LENGTH, "EAN-13 takes 12 digits with achk, 13 without; this has 14"},
        {67, "12345", 0, KVX_ERR_LENGTH, "PZN takes 6, 7 or 8 digits; this has 5"},
        {45, "1234", 0, KVX_ERR_LENGTH, "EAN-14 takes 13 or 14 digits; this has 4"},
        {38, "12", 0, KVX_ERR_LENGTH, "ISBN takes at least 9 digits; this has 2"},
        {71, "(01)1234", 0, KVX_ERR_LENGTH, "(01): 4 digits; (01) takes 14 digits"},
        {8, "abc", 0, KVX_ERR_CHAR, "Code 39 cannot encode 'a' at position 1; it takes 0-9, A-Z, space and - . $ / + % (Ext Code 39 takes all of ASCII)"},
        {36, "abc", 0, KVX_ERR_CHAR, "Code 93 cannot encode 'a' at position 1; it takes 0-9, A-Z, space and - . $ / + % (Ext Code 93 takes all of ASCII)"},
        // 19 digits and a letter: 21 characters to encode, one more than the code has
        {58, "1234567890123456789A", 0, KVX_ERR_LENGTH,
         "Japan Post encodes at most 20 characters, a letter counting two (a control code and a digit) and a hyphen "
         "within the postcode none; this data needs more"},
        // the form printed under the symbol, with its number system in front
        {5, "04252614", 0, KVX_ERR_LENGTH,
         "UPC-E takes 6 digits with achk, 7 without; this has 8 (the 8 digits printed under a UPC-E symbol begin with "
         "its number system 0: leave it out, 4252614)"},
        {15, "12a", 0, KVX_ERR_CHAR, "Code 11 cannot encode 'a' at position 3; it takes the digits 0-9 and -"},
        {37, "caf\xE9", 0, KVX_ERR_CHAR,
         "Ext Code 93 cannot encode '\\xE9' at position 4; it takes the ASCII characters 1 to 127"},
        {71, "(10)AB$", 0, KVX_ERR_CHAR, "(10): '$' at position 3 is not in GS1 character set 82"},
        {0, "5901234123458", 0, KVX_ERR_DATA, "EAN-13 check digit is 7, not 8"},
        {0, "59012341234A5", 0, KVX_ERR_DATA, "EAN-13 cannot encode 'A' at position 12; it takes the digits 0-9"},
        {8, "", 0, KVX_ERR_DATA, "no data: Code 39 needs at least one character"},
        {64, "112345678902", 0, KVX_ERR_DATA, "UPC-E0 takes a UPC-A number of number system 0 (its first digit)"},
        {64, "012345678905", 0, KVX_ERR_DATA,
         "UPC-E0: 012345678905 cannot be zero-suppressed into UPC-E (its zeros are not where UPC-E can drop them)"},
        {70, "(01)30000000000003", 0, KVX_ERR_LENGTH,
         "Databar Limited takes item numbers with the indicator digit 0 or 1 (below 2000000000000, 13 digits "
         "without the check digit)"},
        {44, "0095-4403", 0, KVX_ERR_FILE,
         "SICI: the data does not convert (it needs the ISSN with '-' at position 5, the chronology in parentheses "
         "from position 10 and a version between ';' and '-')"},
        {72, "1", 0, KVX_ERR_CODE, "Invalid code type: code 72; the symbology codes are 0 to 71"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + c.data);
        const BarParams p = Drawn(Block(c.code, c.data, c.achk));
        ASSERT_EQ(p.errcode, c.errcode);
        const Checked r = Describe(p);
        EXPECT_EQ(r.result, c.errcode);
        EXPECT_EQ(r.message, c.message);
    }
}

// The failures the block alone tells: the limits of its fields, and the errcodes whose cause
// lies outside the data.
TEST(KvxDescribeError, LimitsAndOtherFailures) {
    BarParams p = Block(8, "ABC");
    p.reduc = 100;
    p = Drawn(p);
    ASSERT_EQ(p.errcode, KVX_ERR_LINEWIDTH);
    EXPECT_EQ(Describe(p).message, "reduc 100: a bar width reduction of 100 percent or more leaves no bar; it takes -99 to 99");

    // The length rule is the data's, whatever the block's size options would make of a symbol.
    BarParams huge = Block(0, "123");
    huge.xmils = 1000000;  // a module of 25 m: no symbol fits
    huge = Drawn(huge);
    ASSERT_EQ(huge.errcode, KVX_ERR_LENGTH);
    EXPECT_EQ(Describe(huge).message, "EAN-13 takes 12 digits with achk, 13 without; this has 3");

    BarParams longData = Block(8, std::string(83, 'A'));
    longData = Drawn(longData);
    ASSERT_EQ(longData.errcode, KVX_ERR_LENGTH);
    EXPECT_EQ(Describe(longData).message, "the data holds at most 80 characters; this has 83");

    BarParams unended = Block(8, "ABC");
    std::memset(unended.data, 'A', sizeof unended.data);
    unended.errcode = KVX_ERR_LENGTH;
    EXPECT_EQ(Describe(unended).message, "the data is not ended by a NUL within its 84 bytes");
    unended.errcode = 0;
    EXPECT_EQ(Describe(unended).result, KVX_ERR_LENGTH);

    const struct {
        int32_t errcode;
        const char* message;
    } others[] = {
        {KVX_ERR_EMBEDDED, "Invalid embedded code: a Code 128 control where it cannot stand (code set C takes only "
                           "digit pairs, FNC1 and the switches to sets A and B)"},
        {KVX_ERR_FONT, "Font error: the text font cannot be made (lfHeight and lfWidth at most 32767)"},
        {KVX_ERR_IMAGE, "Error creating image: no device context, or a bitmap beyond 32767 pixels a side or "
                        "33554432 pixels in all"},
        {11, "Error creating barcode"},
        {-1, "Error creating barcode"},
    };
    for (const auto& o : others) {
        BarParams b = Block(8, "ABC");
        b.errcode = o.errcode;
        const Checked r = Describe(b);
        EXPECT_EQ(r.result, o.errcode);
        EXPECT_EQ(r.message, o.message);
    }
    char message[32] = "untouched";
    EXPECT_EQ(KvxDescribeError(nullptr, message, sizeof message), -1);
    EXPECT_STREQ(message, "no parameter block");
}

}  // namespace
