// Code 128 and GS1-128 family through the element-string export: any data the host can write is
// drawn as a well-formed symbol or refused with its errcode.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "code128_helpers.h"
#include "korvexa.h"
#include "symbologies/linear/code128.h"

namespace kvx::test {
namespace {

// The element string of the block through BarCodep, sized by a length query first.
std::string ElementString(BarParams& p) {
    BarParams query = p;
    query.units = -1;
    const int32_t n = BarCodep(nullptr, &query);
    if (n < 0) return {};
    std::vector<char> out(static_cast<size_t>(n) + 1, '\x7F');
    const int32_t m = BarCodep(out.data(), &p);
    EXPECT_EQ(m, n);
    EXPECT_EQ(out[static_cast<size_t>(n)], '\0');
    return std::string(out.data(), static_cast<size_t>(n));
}

// Symbol values of a module string: "0", 11-module characters, the stop pattern, "0".
std::optional<std::vector<int>> ModulesToValues(const std::string& modules) {
    if (modules.size() < 2 + 13 || (modules.size() - 2 - 13) % 11 != 0) return std::nullopt;
    if (modules.front() != '0' || modules.back() != '0') return std::nullopt;
    if (modules.compare(modules.size() - 14, 13, PublishedStop()) != 0) return std::nullopt;
    std::vector<int> values;
    for (size_t at = 1; at + 14 < modules.size(); at += 11) {
        const std::string_view pattern = std::string_view(modules).substr(at, 11);
        int found = -1;
        for (int v = 0; v <= 105 && found < 0; ++v)
            if (PublishedPattern(v) == pattern) found = v;
        if (found < 0) return std::nullopt;
        values.push_back(found);
    }
    return values;
}

BarParams Block(int32_t code, const std::string& data, int32_t flags, int32_t achk) {
    BarParams p;
    BarInit(&p);
    p.code = code;
    p.flags = flags;
    p.achk = achk;
    std::memset(p.data, 0, sizeof p.data);
    std::memcpy(p.data, data.data(), std::min(data.size(), sizeof p.data));
    return p;
}

TEST_F(Code128Controls, AnyBytesAreDrawnOrRefused) {
    std::mt19937 rng(80);
    const int32_t codes[] = {9, 62, 63, 10, 44, 45, 50};
    int drawn = 0;
    for (int round = 0; round < 3000; ++round) {
        const int32_t code = codes[round % 7];
        std::string data;
        const size_t length = 1 + rng() % 80;
        for (size_t i = 0; i < length; ++i) {
            // Digits, parentheses and ASCII mostly, so that set C, GS1 fields and whole symbols
            // occur; any byte at all now and then.
            const unsigned r = rng() % 32;
            data += r < 12  ? static_cast<char>('0' + rng() % 10)
                    : r < 14 ? "()"[rng() % 2]
                    : r < 16 ? static_cast<char>(1 + rng() % 255)
                             : static_cast<char>(1 + rng() % 127);
        }
        const int32_t flags = (rng() % 2 ? KVX_FLAG_EX1 : 0) | (rng() % 2 ? KVX_FLAG_EX2 : 0);
        if (round % 5 == 0) {
            set128Controls(static_cast<int32_t>(rng() % 12), static_cast<BYTE>(rng() % 256));
        } else {
            set128Controls(-1, 0);
        }
        BarParams p = Block(code, data, flags, static_cast<int32_t>(rng() % 2));
        SCOPED_TRACE(::testing::Message() << "round " << round << " code " << code << " flags " << flags << ": "
                                          << Tokens(data));
        BarParams info = p;
        ASSERT_EQ(BarInfo(nullptr, code, &info), code);
        ASSERT_TRUE(info.width >= 0 && info.width <= 16500) << info.width;
        const std::string modules = ElementString(p);
        const bool fixedLength = code == 45 || code == 50;
        const bool allowed = p.errcode == 0 || p.errcode == 4 || p.errcode == 5 || (fixedLength && p.errcode == 1) ||
                             (code == 44 && p.errcode == 10);
        ASSERT_TRUE(allowed) << "errcode " << p.errcode;
        if (p.errcode != 0) continue;
        ++drawn;
        // A symbol that is drawn is well formed and carries a true check character.
        const std::optional<std::vector<int>> values = ModulesToValues(modules);
        ASSERT_TRUE(values.has_value()) << modules;
        ASSERT_TRUE(ReadValues(*values).has_value()) << ValueDump(*values);
        ASSERT_EQ(p.nmod, static_cast<int32_t>(modules.size()));
        for (const char c : std::string(p.text)) ASSERT_TRUE(c >= 0x20 && c <= 0x7E) << "text " << p.text;
    }
    EXPECT_GT(drawn, 300);
}

TEST_F(Code128Controls, LengthLimitsOfTheFrame) {
    BarParams p = Block(9, std::string(80, 'a'), 0, 0);
    p.units = -1;
    EXPECT_EQ(BarCodep(nullptr, &p), 2 + 11 * (1 + 80 + 1) + 13);
    EXPECT_EQ(p.errcode, 0);
    // 81 characters fill the whole field past the limit: refused before any encoding.
    BarParams q = Block(9, std::string(81, 'a'), 0, 0);
    q.units = -1;
    BarCodep(nullptr, &q);
    EXPECT_EQ(q.errcode, 1);
    // BarInfo prepares the whole field, even without a terminating zero.
    BarParams full = Block(10, std::string(sizeof(BarParams::data), '1'), 0, 0);
    ASSERT_EQ(BarInfo(nullptr, 10, &full), 10);
    EXPECT_EQ(full.width, 16500);
}

// The module string of the engine is the symbol with the human-readable text of each code.
TEST_F(Code128Controls, TextOfEachCode) {
    const struct {
        int32_t code;
        const char* data;
        int32_t achk;
        const char* text;
    } cases[] = {
        {9, "Code\x01" "128", 0, "Code128"},
        {62, "abc", 0, "abc"},
        {10, "(01)12345678901231(10)AB", 0, "(01)12345678901231(10)AB"},
        {45, "12345678901234", 0, "(01)12345678901231"},
        {50, "12345678901234567", 1, "(00)123456789012345675"},
        {44, "0095-4403(1996)12*3;2-", 0, "0095-4403(1996)12*3;2-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        BarParams p = Block(c.code, c.data, 0, c.achk);
        ElementString(p);
        EXPECT_EQ(p.errcode, 0);
        EXPECT_STREQ(p.text, c.text);
    }
}

}  // namespace
}  // namespace kvx::test
