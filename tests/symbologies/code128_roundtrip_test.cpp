// Code 128 and GS1-128 symbols drawn through BarCodem, played into a monochrome bitmap and read
// back by ZXing-C++: the reader must see exactly the host's data (or the GS1 element strings).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "code128_helpers.h"
#include "korvexa.h"
#include "korvexa_platform.h"
#include "support/symbol_image.h"
#include "symbologies/common/check_digits.h"
#include "symbologies/linear/gs1_128.h"


namespace kvx::test {
namespace {

struct Reading {
    bool ok = false;
    std::string bytes;       // the content as the reader delivers it (FNC1 inside: GS)
    std::string identifier;  // symbology identifier, "]C0" plain, "]C1" GS1
};

Reading Read(const kvxtest::GreyImage& image) {
    const kvxtest::Decoded d = kvxtest::DecodeLinear(image, "Code128");
    return {d.ok, d.bytes, d.identifier};
}

// The whole window is 5000 engine units wide; a bitmap as wide keeps every module edge on a
// pixel of its own. The white margin is the reader's quiet zone.
constexpr int kImageWidth = 5000 + 2 * 60;
constexpr int kImageHeight = 120 + 2 * 60;

struct Drawn {
    kvxtest::GreyImage image;
    int32_t errcode = 0;
    int32_t modules = 0;
};

Drawn Draw(int32_t code, const std::string& data, int32_t flags = 0, int32_t achk = 0) {
    BarParams p;
    BarInit(&p);
    p.code = code;
    p.flags = flags;
    p.achk = achk;
    p.shtext = 0;
    std::memset(p.data, 0, sizeof p.data);
    std::memcpy(p.data, data.data(), std::min(data.size(), sizeof p.data - 1));
    LOGFONTA font = kvxtest::TestFont();
    Drawn d;
    d.image = kvxtest::RenderSymbol(p, font, RECT{0, 0, 20000, 480}, kImageWidth, kImageHeight, 60);
    d.errcode = p.errcode;
    d.modules = p.nmod;
    return d;
}

class Code128RoundTrip : public Code128Controls {
protected:
    void SetUp() override {
        Code128Controls::SetUp();
        if (!kvxtest::HaveDecoder()) GTEST_SKIP() << "built without ZXing-C++";
    }
    // Draws and reads one symbol; a failure names the data by its tokens.
    void ExpectReads(int32_t code, const std::string& data, const std::string& expected, const char* identifier,
                     int32_t flags = 0, int32_t achk = 0) {
        SCOPED_TRACE(Tokens(data));
        const Drawn d = Draw(code, data, flags, achk);
        ASSERT_EQ(d.errcode, 0);
        ASSERT_FALSE(d.image.empty());
        const Reading r = Read(d.image);
        ASSERT_TRUE(r.ok) << "not read; " << d.modules << " modules";
        EXPECT_EQ(Tokens(r.bytes), Tokens(expected));
        EXPECT_EQ(r.identifier, identifier);
    }
};

// Generated data of one kind of run or of mixed runs, 1 to 80 characters of 0x01..0x7F.
std::string Generate(std::mt19937& rng, int kind, size_t length) {
    static const std::string kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ !\"#$%&'()*+,-./:;<=>?@[\\]^_";
    static const std::string kLower = "abcdefghijklmnopqrstuvwxyz`{|}~\x7F";
    std::string s;
    while (s.size() < length) {
        const int k = kind == 4 ? static_cast<int>(rng() % 4) : kind;
        const size_t run = kind == 4 ? 1 + rng() % 7 : length;
        for (size_t i = 0; i < run && s.size() < length; ++i) {
            switch (k) {
                case 0: s += static_cast<char>('0' + rng() % 10); break;
                case 1: s += kUpper[rng() % kUpper.size()]; break;
                case 2: s += kLower[rng() % kLower.size()]; break;
                default: s += static_cast<char>(1 + rng() % 31); break;  // control characters
            }
        }
    }
    return s;
}

TEST_F(Code128RoundTrip, GeneratedDataReadsBackExactly) {
    std::mt19937 rng(128);
    int drawn = 0, refused = 0;
    for (int round = 0; round < 300; ++round) {
        const int kind = round % 5;
        // Short data often, and the longest data of each kind now and then.
        const size_t length = round % 25 < 5 ? 80 - rng() % 3 : 1 + rng() % 80;
        const std::string data = Generate(rng, kind, length);
        const int32_t code = round % 7 == 3 ? 63 : round % 7 == 5 ? 62 : 9;
        // The simple optimiser (ex2) serves codes 9 and data without a start code of its own.
        const int32_t flags = code == 9 && round % 3 == 1 ? KVX_FLAG_EX2 : 0;
        SCOPED_TRACE(::testing::Message() << "round " << round << " code " << code << " flags " << flags);
        // With ex2, DEL after the first character makes the data manual: written in set B as it
        // stands, where a control character has no place.
        const bool manual = flags != 0 && HasEmbeddedControls(data);
        const bool controls = std::any_of(data.begin(), data.end(), [](char c) { return c < 0x20; });
        if (manual && controls) {
            EXPECT_EQ(Draw(code, data, flags).errcode, 4) << Tokens(data);
            ++refused;
            continue;
        }
        ExpectReads(code, data, data, "]C0", flags);
        if (HasFailure()) return;  // one failure is enough to look at
        ++drawn;
    }
    EXPECT_EQ(drawn + refused, 300);
    EXPECT_GT(drawn, 250);
}

TEST_F(Code128RoundTrip, CustomControlsAndSpacesOption) {
    const struct {
        int32_t code;
        std::string data;
        std::string expected;
        int32_t flags;
        const char* why;
    } cases[] = {
        {9, "12~34", "12\x1D" "34", 0, "a host FNC1 inside the data reads as GS"},
        {9, "1234~5678", "1234\x1D" "5678", 0, "FNC1 between digit pairs"},
        {9, "AB 12 34", "AB1234", KVX_FLAG_EX1, "ex1 removes the spaces"},
        {63, "1234", "1234", 0, "subtype B keeps its start"},
        {62, "Abc", "Abc", 0, "subtype A switches to B for lower case"},
        {9, "A\x80" "B\x9F", std::string("A\0B\x1F", 4), 0, "0x80 to 0x9F stand for the control characters, NUL included"},
    };
    set128Controls(7, '~');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ExpectReads(c.code, c.data, c.expected, "]C0", c.flags);
    }
}

TEST_F(Code128RoundTrip, DataTheEncoderRefusesDrawsNothing) {
    const struct {
        int32_t code;
        std::string data;
        int32_t flags;
        int32_t errcode;
        const char* why;
    } cases[] = {
        {9, "AB\xD0", 0, 4, "the NUL control has no symbol value"},
        {9, "AB\xE9", 0, 4, "a byte above the internal codes"},
        {9, "\xCF" "12A", KVX_FLAG_EX2, 5, "manual data: a letter in set C"},
        {9, "\xCF" "123", KVX_FLAG_EX2, 4, "manual data: a lone digit in set C"},
        {45, "123456789012", 0, 1, "EAN-14 of 12 digits"},
        {50, "1234567890123456", 0, 1, "SSCC of 16 digits with achk clear"},
        {44, "0095-4403", 0, 10, "SICI without its chronology"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const Drawn d = Draw(c.code, c.data, c.flags);
        EXPECT_EQ(d.errcode, c.errcode);
        // The recording holds the background only: no bar reaches the bitmap.
        if (!d.image.empty()) EXPECT_TRUE(kvxtest::DarkRuns(d.image, kImageHeight / 2).empty());
    }
}

// Text, bearers on both sides and a quiet zone of the element string leave the symbol readable.
TEST_F(Code128RoundTrip, TextBearersAndQuietZone) {
    BarParams p;
    BarInit(&p);
    p.code = 10;
    p.shtext = 1;
    p.bsize = 40;
    p.msize = -10;
    p.flags = KVX_FLAG_HBEAR;
    std::strcpy(p.data, "(01)12345678901231(10)ABC123(21)XYZ");
    LOGFONTA font = kvxtest::TestFont(8);
    const kvxtest::GreyImage image = kvxtest::RenderSymbol(p, font, RECT{0, 0, 20000, 2000}, kImageWidth, 600, 60);
    ASSERT_EQ(p.errcode, 0);
    EXPECT_STREQ(p.text, "(01)12345678901231(10)ABC123(21)XYZ");
    const Reading r = Read(image);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.bytes, "0112345678901231" "10ABC123\x1D" "21XYZ");
    EXPECT_EQ(r.identifier, "]C1");
    // The far bearer spans the bars only, not the ten light modules of each quiet zone.
    const auto top = kvxtest::DarkRuns(image, 60 + 2);
    ASSERT_EQ(top.size(), 1u);
    const auto middle = kvxtest::DarkRuns(image, 60 + 100);
    ASSERT_FALSE(middle.empty());
    EXPECT_NEAR(top[0].first, middle.front().first, 2);
    EXPECT_NEAR(top[0].first + top[0].second, middle.back().first + middle.back().second, 2);
    EXPECT_GT(middle.front().first, 60 + 5000 * 10 / p.nmod - 2);
}

// The branch draws into the frame's bar rectangle whatever the orientation.
TEST_F(Code128RoundTrip, EveryOrientationReads) {
    for (int32_t orien : {0, 1, 2, 3}) {
        SCOPED_TRACE(orien);
        const bool vertical = orien == 1 || orien == 2;
        BarParams p;
        BarInit(&p);
        p.code = 9;
        p.orien = orien;
        p.shtext = 0;
        std::strcpy(p.data, "Code 128 \x01\x02 1234567");
        LOGFONTA font = kvxtest::TestFont();
        const RECT rect = vertical ? RECT{0, 0, 480, 20000} : RECT{0, 0, 20000, 480};
        const kvxtest::GreyImage image = vertical ? kvxtest::RenderSymbol(p, font, rect, kImageHeight, kImageWidth, 60)
                                            : kvxtest::RenderSymbol(p, font, rect, kImageWidth, kImageHeight, 60);
        ASSERT_EQ(p.errcode, 0);
        const Reading r = Read(image);
        ASSERT_TRUE(r.ok);
        // Upside down as well: the reader tells the direction from the start and stop patterns.
        EXPECT_EQ(r.bytes, "Code 128 \x01\x02 1234567");
    }
}

// One GS1 element string: identifier, data, and whether the identifier's length is predefined.
struct Element {
    std::string ai;
    std::string value;
    bool predefined;
};

std::string Digits(std::mt19937& rng, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += static_cast<char>('0' + rng() % 10);
    return s;
}

Element RandomElement(std::mt19937& rng) {
    static const std::string kAlnum = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-./";
    auto text = [&](size_t max) {
        std::string s;
        const size_t n = 1 + rng() % max;
        for (size_t i = 0; i < n; ++i) s += kAlnum[rng() % kAlnum.size()];
        return s;
    };
    switch (rng() % 7) {
        case 0: {
            const std::string item = Digits(rng, 13);
            return {"01", item + static_cast<char>('0' + Gs1CheckDigit(item)), true};
        }
        case 1: return {"17", Digits(rng, 6), true};
        case 2: return {"3103", Digits(rng, 6), true};
        case 3: return {"10", text(10), false};
        case 4: return {"21", text(12), false};
        case 5: return {"30", Digits(rng, 1 + rng() % 8), false};
        default: return {"400", text(10), false};
    }
}

TEST_F(Code128RoundTrip, Gs1ElementStringsReadAsGs1) {
    std::mt19937 rng(1);
    for (int round = 0; round < 60; ++round) {
        std::string data, expected;
        const size_t count = 1 + rng() % 4;
        for (size_t i = 0; i < count; ++i) {
            const Element e = RandomElement(rng);
            if (data.size() + e.ai.size() + e.value.size() + 2 > 80) break;
            if (i > 0 && !expected.empty() && expected.back() == '\x1F') expected.back() = '\x1D';
            data += "(" + e.ai + ")" + e.value;
            expected += e.ai + e.value;
            if (!e.predefined) expected += '\x1F';  // a separator when another field follows
        }
        if (!expected.empty() && expected.back() == '\x1F') expected.pop_back();
        SCOPED_TRACE(data);
        ExpectReads(10, data, expected, "]C1");
        if (HasFailure()) return;
    }
}

// (235) is the one AI under prefix 23, of variable length: the reader must see where it ends.
TEST_F(Code128RoundTrip, ThirdPartyGtinExtensionEndsWithItsSeparator) {
    ExpectReads(10, "(235)ABC(10)X", "235ABC\x1D" "10X", "]C1");
}

TEST_F(Code128RoundTrip, FixedLengthGs1Codes) {
    ExpectReads(45, "1234567890123", "0112345678901231", "]C1");
    ExpectReads(45, "12345678901234", "0112345678901231", "]C1");
    ExpectReads(45, "1234567890123", "0212345678901231", "]C1", KVX_FLAG_EX1);
    ExpectReads(10, "(01) 12345678901231 (10) AB 12", "0112345678901231" "10AB12", "]C1", KVX_FLAG_EX1);
    ExpectReads(50, "00614141123456789", "00006141411234567890", "]C1", 0, 1);
    ExpectReads(50, "123456789012345675", "00123456789012345675", "]C1");
    ExpectReads(50, "123456789012345675", "00123456789012345675", "]C1", KVX_FLAG_EX2);
    ExpectReads(45, "1234567890123", "0112345678901231", "]C1", KVX_FLAG_EX2);
    // SICI is drawn as plain Code 128 of its converted digits.
    ExpectReads(44, "0095-4403(1996)12*3;2-", "009544039011996076612632", "]C0");
}

// Every handle a drawing creates is gone after the call: symbols drawn, symbols refused by the
// encoder and the element string alone.
TEST_F(Code128Controls, DrawingLeavesNoHandles) {
    const struct {
        int32_t code;
        const char* data;
    } cases[] = {{9, "Code 128"}, {62, "ABC\x01"}, {9, "AB\xD0"}, {10, "(01)12345678901231(10)AB"}, {45, "12"}, {44, "x"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        const int before = KvxLiveObjects();
        const Drawn d = Draw(c.code, c.data);
        EXPECT_EQ(KvxLiveObjects(), before) << "errcode " << d.errcode;
        BarParams p;
        BarInit(&p);
        p.code = c.code;
        std::strcpy(p.data, c.data);
        char out[4096];
        BarCodep(out, &p);
        EXPECT_EQ(KvxLiveObjects(), before) << "BarCodep, errcode " << p.errcode;
    }
}

}  // namespace
}  // namespace kvx::test
