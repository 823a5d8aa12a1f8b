// Every code of Code 93, the two-of-five family, Code B, Code 11, Codabar, MSI, Plessey and
// Telepen with data of any bytes up to the field's 80 characters and any options: each drawing
// ends with one of the documented errors or a symbol, its element string as long as reported,
// and (under the sanitizers) without a read or write past a buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "symbologies/linear_symbols.h"

namespace {

// Each code with the characters it encodes, so that long symbols are drawn as well as refused;
// a fixed length is chosen for every other such drawing.
struct Code {
    int32_t code;
    const char* characters;
    size_t fixedLength;  // 0: any length
};

const char* const kDigits = "0123456789";
const std::string kAscii = [] {
    std::string s;
    for (int c = 1; c < 128; ++c) s += static_cast<char>(c);
    return s;
}();
const Code kCodes[] = {
    {36, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%&'()", 0},
    {37, kAscii.c_str(), 0},
    {6, kDigits, 13},
    {7, kDigits, 6},
    {11, kDigits, 0},
    {12, "0123456789 -", 0},
    {39, kDigits, 0},
    {43, kDigits, 0},
    {53, kDigits, 11},
    {59, kDigits, 0},
    {60, kDigits, 0},
    {14, kDigits, 0},
    {15, "0123456789-", 0},
    {16, "0123456789-$:/.+ABCD^ ", 0},
    {17, "0123456789ABCDEF", 0},
    {40, "0123456789ABCDEFX ", 0},
    {25, kAscii.c_str(), 0},
    {26, kAscii.c_str(), 0},
    {27, "0123456789XABC\x01\x10", 0},
};

class AnyBytes : public kvxtest::LiveHandleTest, public ::testing::WithParamInterface<Code> {};

TEST_P(AnyBytes, DrawOrFailWithADocumentedError) {
    const Code& c = GetParam();
    lintest::Generator g(static_cast<uint32_t>(c.code) * 2654435761u);
    const std::string characters = c.characters;
    const std::set<int32_t> documented = {0, 1, 4, 6, 9};
    int drawn = 0;
    for (int i = 0; i < 150; ++i) {
        // Even rows: the code's own characters; odd rows: any byte but NUL.
        const bool own = i % 2 == 0;
        size_t length = g.Next(81);
        if (own && c.fixedLength && i % 4 == 0) length = c.fixedLength;
        std::string data;
        for (size_t k = 0; k < length; ++k)
            data += own ? characters[g.Next(static_cast<uint32_t>(characters.size()))] : static_cast<char>(1 + g.Next(255));
        BarParams p = kvxtest::Block(c.code, "");
        std::memcpy(p.data, data.data(), data.size());
        p.data[data.size()] = '\0';
        p.achk = static_cast<int32_t>(g.Next(2));
        p.schk = static_cast<int32_t>(g.Next(2));
        p.shtext = static_cast<int32_t>(g.Next(2));
        p.flags = static_cast<int32_t>(g.Next(64));
        p.orien = static_cast<int32_t>(g.Next(4));
        p.ratio = static_cast<int32_t>(g.Next(4) * 5 + 15);
        p.msize = g.Next(3) == 0 ? -10 : 0;
        p.bsize = g.Next(2) ? 100 : 0;
        p.tshift = static_cast<int32_t>(g.Next(3)) * 40 - 40;
        std::string out(65536, '\x55');
        const int32_t n = BarCodep(out.data(), &p);
        EXPECT_TRUE(documented.count(p.errcode)) << "errcode " << p.errcode << " for data of " << data.size();
        if (p.errcode == 0) {
            ++drawn;
            EXPECT_EQ(static_cast<size_t>(n), std::strlen(out.c_str()));
        }
        for (unsigned char t : std::string(p.text, strnlen(p.text, sizeof p.text)))
            EXPECT_TRUE(t >= 0x20 && t <= 0x7E) << "the text holds printable characters only";
    }
    EXPECT_GE(drawn, 10) << "the code's own characters draw symbols";
}

INSTANTIATE_TEST_SUITE_P(Codes, AnyBytes, ::testing::ValuesIn(kCodes),
                         [](const ::testing::TestParamInfo<Code>& info) {
                             return "code" + std::to_string(info.param.code);
                         });

}  // namespace
