// Code 39 family: module strings and texts of codes 8, 13, 18, 52 and 67, and their symbols
// read back with ZXing in every orientation, ratio, reduction and with a fixed module width.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "support/symbol_image.h"

namespace {

using kvxtest::Block;
using kvxtest::LiveHandleTest;

struct Drawn {
    int32_t length;
    int32_t errcode;
    std::string elements;
    std::string text;
};

// BarCodep for a block; the text is what the drawing reported.
Drawn Pattern(BarParams p) {
    std::string out(16384, '\0');
    const int32_t n = BarCodep(out.data(), &p);
    out.resize(std::strlen(out.c_str()));
    return {n, p.errcode, out, p.text};
}

Drawn Pattern(int32_t code, const std::string& data, int32_t achk = 0, int32_t flags = 0) {
    BarParams p = Block(code, data);
    p.achk = achk;
    p.flags = flags;
    return Pattern(p);
}

// Code 39 characters as the standard gives them (wide elements two modules).
const std::string kStart = "01001011011010";  // light module, '*', gap
const std::string kStop = "1001011011010";
const std::string kA = "1101010010110";       // 'A' and its gap

class Code39Pattern : public LiveHandleTest {};

TEST_F(Code39Pattern, SingleCharacterIsStartCharacterStop) {
    const Drawn d = Pattern(8, "A");
    EXPECT_EQ(d.errcode, 0);
    EXPECT_EQ(d.elements, kStart + kA + kStop);
    EXPECT_EQ(d.length, 40);
    EXPECT_EQ(d.text, "A");
}

TEST_F(Code39Pattern, Codes8And13DrawIdentically) {
    EXPECT_EQ(Pattern(8, "CODE-39 $/+%.").elements, Pattern(13, "CODE-39 $/+%.").elements);
}

TEST_F(Code39Pattern, Modulo43CheckCharacter) {
    struct Row {
        int32_t schk;
        int32_t flags;
        const char* text;
    };
    const Row rows[] = {
        {1, 0, "CODE39W"},               // 12+24+13+14+3+9 = 75, 75 mod 43 = 32 'W'
        {0, 0, "CODE39"},                // check character drawn, not shown
        {1, KVX_FLAG_EX1, "*CODE39W*"},  // asterisks around the text
    };
    const std::string withW = Pattern(8, "CODE39W").elements;
    for (const Row& r : rows) {
        BarParams p = Block(8, "CODE39");
        p.achk = 1;
        p.schk = r.schk;
        p.flags = r.flags;
        const Drawn d = Pattern(p);
        EXPECT_EQ(d.errcode, 0);
        EXPECT_EQ(d.text, r.text);
        EXPECT_EQ(d.elements, withW) << "the check character is encoded like a data 'W'";
    }
}

TEST_F(Code39Pattern, Ex1ChangesTheTextOnly) {
    const Drawn plain = Pattern(8, "CODE39");
    const Drawn starred = Pattern(8, "CODE39", 0, KVX_FLAG_EX1);
    EXPECT_EQ(starred.text, "*CODE39*");
    EXPECT_EQ(starred.elements, plain.elements);
}

TEST_F(Code39Pattern, WideGapAddsOneLightModuleAfterStartAndEveryCharacter) {
    const Drawn d = Pattern(8, "AA", 1, KVX_FLAG_EX2);  // check of "AA" is 20, 'K'
    const std::string k = Pattern(8, "K").elements.substr(kStart.size(), 13);
    EXPECT_EQ(d.elements, kStart + "0" + kA + "0" + kA + "0" + k + "0" + kStop);
}

TEST_F(Code39Pattern, AsteriskInTheDataIsRow43) {
    const Drawn d = Pattern(8, "A*A", 1);  // 10 + 43 + 10 = 63, 63 mod 43 = 20 'K'
    EXPECT_EQ(d.errcode, 0);
    EXPECT_EQ(d.elements.substr(kStart.size() + 13, 13), kStop.substr(0, 12) + "0");
    EXPECT_EQ(d.text, "A*AK");
}

TEST_F(Code39Pattern, CharactersOutsideTheTableAreRefused) {
    for (const char* data : {"abc", "A#B", "A\tB", "A_"}) {
        const Drawn d = Pattern(8, data);
        EXPECT_EQ(d.errcode, 4) << data;
    }
    EXPECT_EQ(Pattern(8, "").errcode, 9);
}

TEST_F(Code39Pattern, ExtendedSendsFullAsciiPairs) {
    struct Row {
        const char* data;
        const char* sent;
    };
    const Row rows[] = {
        {"a", "+A"}, {"$", "/D"}, {"Ab-c.", "A+B-+C."}, {"\x7f", "%T"}, {"\x01", "$A"},
        {"@`", "%V%W"}, {"\xa3", "/C"},  // the pound sign goes as '#'
    };
    for (const Row& r : rows) {
        const Drawn ext = Pattern(18, r.data);
        EXPECT_EQ(ext.errcode, 0) << r.sent;
        EXPECT_EQ(ext.elements, Pattern(8, r.sent).elements) << r.sent;
    }
    EXPECT_EQ(Pattern(18, "a").text, "a");
    EXPECT_EQ(Pattern(18, "$").text, "$");
    EXPECT_EQ(Pattern(18, "\xe9").errcode, 4) << "no full-ASCII pair above 0x7F";
}

TEST_F(Code39Pattern, ExtendedCheckCharacterIsOverThePairs) {
    BarParams p = Block(18, "a");
    p.achk = 1;
    const Drawn d = Pattern(p);
    // "+A": 41 + 10 = 51, 51 mod 43 = 8 '8'
    EXPECT_EQ(d.elements, Pattern(8, "+A8").elements);
    EXPECT_EQ(d.text, "a8");
}

TEST_F(Code39Pattern, ExtendedLongDataIsEncodedWhole) {
    const std::string data(80, 'a');  // 160 characters once expanded
    BarParams p = Block(18, data);
    p.ratio = 20;  // module by module: in tenths the modules would be too narrow for the rectangle
    const Drawn d = Pattern(p);
    EXPECT_EQ(d.errcode, 0);
    EXPECT_EQ(d.length, 1 + 13 + 160 * 13 + 13);
    EXPECT_EQ(d.text, data);
}

TEST_F(Code39Pattern, Pzn) {
    struct Row {
        const char* data;
        const char* text;
        const char* why;
    };
    const Row rows[] = {
        {"123456", "PZN-1234562", "2+6+12+20+30+42 = 112, 112 mod 11 = 2"},
        {"1234562", "PZN-1234562", "the seven-digit PZN with its own check digit"},
        {"04908802", "PZN-04908802", "eight digits: weights 1 to 7, 0+8+27+0+40+48+0 = 123, mod 11 = 2"},
        {"12345678", "PZN-12345678", "1+4+9+16+25+36+49 = 140, mod 11 = 8"},
    };
    for (const Row& r : rows) {
        const Drawn d = Pattern(67, r.data);
        EXPECT_EQ(d.errcode, 0) << r.why;
        EXPECT_EQ(d.text, r.text) << r.why;
        EXPECT_EQ(d.elements, Pattern(8, std::string(r.text).substr(3)).elements) << r.why;
    }
    BarParams p = Block(67, "123456");
    p.achk = 1;  // no modulo 43 character for PZN
    EXPECT_EQ(Pattern(p).elements, Pattern(67, "123456").elements);
}

TEST_F(Code39Pattern, PznFailures) {
    struct Row {
        const char* data;
        int32_t errcode;
    };
    const Row rows[] = {
        {"12345", 1},      // too short
        {"", 1},           // codes above 30 accept empty data in the frame; the length rule refuses it
        {"500000", 4},     // 5 x 2 = 10: no check digit
        {"12A456", 4},     // only digits have a weight
        {"1234567", 9},    // seven digits whose last is not the check digit (2): not cut to six
        {"04908803", 9},   // eight digits with a wrong check digit
        {"0490880A", 4},   // a letter where the check digit belongs
        {"00002000", 4},   // 2 x 5 = 10: no eight-digit PZN has this number
        {"049088020", 1},  // longer than the eight-digit PZN: refused, never truncated
    };
    for (const Row& r : rows) {
        const Drawn d = Pattern(67, r.data);
        EXPECT_EQ(d.errcode, r.errcode) << r.data;
        EXPECT_EQ(d.length, static_cast<int32_t>(d.elements.size()));
    }
}

TEST_F(Code39Pattern, PosteItaliane) {
    struct Row {
        const char* data;
        int32_t achk;
        const char* text;
        const char* encoded;
    };
    const Row rows[] = {
        {"AB12345678CD", 1, "AB  1234 5678 5  CD", "AB123456785CD"},  // sum 204, r 6, check 5
        {"AB123456784", 0, "AB  1234 5678 4  ", "AB123456784"},
        {"AB  1234 5678 4  CD", 0, "AB  1234 5678 4  CD", "AB123456784CD"},
        {"XY00000000", 1, "XY  0000 0000 5  ", "XY000000005"},  // r 0 gives 5
    };
    for (const Row& r : rows) {
        const Drawn d = Pattern(52, r.data, r.achk);
        EXPECT_EQ(d.errcode, 0) << r.data;
        EXPECT_EQ(d.text, r.text);
        EXPECT_EQ(d.elements, Pattern(8, r.encoded).elements) << r.data;
    }
}

TEST_F(Code39Pattern, PosteItalianeFailures) {
    struct Row {
        const char* data;
        int32_t achk;
        int32_t errcode;
    };
    const Row rows[] = {
        {"AB1234567890123456789", 1, 1},  // 21 characters
        {"AB12345678", 0, 1},             // 8 digits without the check step
        {"AB1234567", 1, 1},              // 7 digits
        {"AB1234567890", 0, 1},           // 10 digits
        {"ab123456784", 0, 4},            // lower-case prefix
    };
    for (const Row& r : rows) EXPECT_EQ(Pattern(52, r.data, r.achk).errcode, r.errcode) << r.data;
}

// ---- symbols read back ----

struct Reading {
    int32_t code;
    const char* data;
    int32_t achk;
    const char* expected;  // what ZXing reads
    bool extended;
};

const Reading kReadings[] = {
    {8, "CODE39", 0, "CODE39", false},
    {8, "KORVEXA-2026", 1, "KORVEXA-2026X", false},
    {13, "3 OF 9 $/+%", 0, "3 OF 9 $/+%", false},
    {18, "Korvexa: a+b=c!", 0, "Korvexa: a+b=c!", true},
    {67, "123456", 0, "-1234562", false},
    {52, "AB12345678CD", 1, "AB123456785CD", false},
};

struct Variant {
    const char* name;
    int32_t orien;
    int32_t ratio;
    int32_t reduc;
    int32_t xmils;
    // text and frame options
    int32_t flags = 0;
    int32_t bsize = 0;
    int32_t brdr = 0;
    int32_t cspace = 0;
    int32_t just = 0;
    int32_t tshift = 0;
    int32_t msize = 0;
};

const Variant kVariants[] = {
    {"horizontal", 0, 0, 0, 0},      {"vertical-1", 1, 0, 0, 0},      {"vertical-2", 2, 0, 0, 0},
    {"turned", 3, 0, 0, 0},          {"ratio-20", 0, 20, 0, 0},       {"ratio-30", 0, 30, 0, 0},
    {"ratio-20-turned", 3, 20, 0, 0}, {"ratio-30-vertical", 1, 30, 0, 0}, {"reduc-10", 0, 25, 10, 0},
    {"reduc-minus-10", 0, 25, -10, 0}, {"reduc-10-ratio-20", 2, 20, 10, 0}, {"xmils-10", 0, 25, 0, 10},
    {"xmils-15-vertical", 1, 20, 0, 15},
    {"bearers-margi", 0, 25, 0, 0, KVX_FLAG_MARGI | KVX_FLAG_HBEAR, 60, 5, 0, 0, 0, -10},
    {"bearers-vertical", 2, 25, 0, 0, KVX_FLAG_HBEAR | KVX_FLAG_EBEAR, 60, 0, 0, 0, 0, -10},
    {"spread-text", 0, 25, 0, 0, 0, 0, 0, 100, 0, 0},
    {"left-shifted-text", 3, 25, 0, 0, KVX_FLAG_MARGI, 0, 0, 0, 1, 30},
};

class Code39Reading : public LiveHandleTest, public ::testing::WithParamInterface<std::tuple<Reading, Variant>> {};

TEST_P(Code39Reading, DecodesToTheData) {
    if (!kvxtest::HaveDecoder()) GTEST_SKIP() << "built without ZXing";
    const auto& [reading, variant] = GetParam();
    BarParams p = Block(reading.code, reading.data);
    p.achk = reading.achk;
    p.orien = variant.orien;
    p.ratio = variant.ratio;
    p.reduc = variant.reduc;
    p.xmils = variant.xmils;
    p.flags = variant.flags;
    p.bsize = variant.bsize;
    p.brdr = variant.brdr;
    p.cspace = variant.cspace;
    p.just = variant.just;
    p.tshift = variant.tshift;
    p.msize = variant.msize;
    LOGFONTA font = kvxtest::TestFont(8);
    const bool vertical = variant.orien == 1 || variant.orien == 2;
    RECT rect = vertical ? RECT{0, 0, 2000, 9000} : RECT{0, 0, 9000, 2000};
    HMETAFILE mf = nullptr;
    BarCodem(nullptr, &rect, &font, &p, &mf, nullptr);
    ASSERT_NE(mf, nullptr) << "errcode " << p.errcode;
    ASSERT_EQ(p.errcode, 0);
    // About 6 pixels per module along the symbol, whatever the rectangle became, and the
    // rectangle's proportions (the rotated text is scaled by one axis only).
    const int along = 6 * p.nmod;
    const int across = static_cast<int>(int64_t{along} * (vertical ? p.width : p.height) / (vertical ? p.height : p.width));
    const kvxtest::GreyImage image =
        vertical ? kvxtest::PlayToGrey(mf, across, along, 30) : kvxtest::PlayToGrey(mf, along, across, 30);
    KvxDeleteMetaFile(mf);
    ASSERT_FALSE(image.empty());
    if (const char* dir = std::getenv("KVX_PICTURE_DIR"))
        kvxtest::WritePng(image, std::string(dir) + "/code39-" + std::to_string(reading.code) + "-" + variant.name + ".png");
    const kvxtest::Decoded d = kvxtest::DecodeLinear(image, "Code39", reading.extended);
    EXPECT_TRUE(d.ok) << variant.name;
    EXPECT_EQ(d.text, reading.expected) << variant.name;
}

std::string ReadingName(const ::testing::TestParamInfo<std::tuple<Reading, Variant>>& info) {
    std::string name = "code" + std::to_string(std::get<0>(info.param).code) + "_" + std::to_string(info.index) + "_" +
                       std::get<1>(info.param).name;
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Family, Code39Reading, ::testing::Combine(::testing::ValuesIn(kReadings), ::testing::ValuesIn(kVariants)),
                         ReadingName);

}  // namespace
