// The error-detecting parts of the postal codes against arithmetic of the test's own: the
// Reed-Solomon parity of Australia Post (GF(64)) and InfoMail A (GF(32)) makes codewords whose
// syndromes vanish at the generator's roots, the One Code frame check sequence is the CRC of
// the number by long division, and the One Code characters are every 5-of-13 and 2-of-13 value.
#include <gtest/gtest.h>

#include <bit>
#include <set>
#include <vector>

#include "symbologies/postal/australia_post.h"
#include "symbologies/postal/four_state_codes.h"
#include "symbologies/postal/infomail.h"
#include "symbologies/postal/one_code.h"

namespace {

// Shift-and-add multiplication in GF(2^bits) reduced by `poly` (with its top bit).
int Multiply(int a, int b, int poly, int bits) {
    int p = 0;
    for (; b != 0; b >>= 1) {
        if (b & 1) p ^= a;
        a <<= 1;
        if (a & (1 << bits)) a ^= poly;
    }
    return p;
}

// A codeword (highest-degree coefficient first) evaluated at x by Horner's rule.
int Evaluate(const std::vector<int>& c, int x, int poly, int bits) {
    int r = 0;
    for (int v : c) r = Multiply(r, x, poly, bits) ^ v;
    return r;
}

int Power(int base, int e, int poly, int bits) {
    int r = 1;
    for (int i = 0; i < e; ++i) r = Multiply(r, base, poly, bits);
    return r;
}

// Syndromes at alpha^1 .. alpha^roots (alpha = 2); all zero for a valid codeword.
std::vector<int> Syndromes(const std::vector<int>& codeword, int roots, int poly, int bits) {
    std::vector<int> s;
    for (int i = 1; i <= roots; ++i) s.push_back(Evaluate(codeword, Power(2, i, poly, bits), poly, bits));
    return s;
}

// Data symbols worth trying: zeros, a single one, the Australia Post example, a spread.
std::vector<std::vector<uint8_t>> Messages(size_t k, int size) {
    std::vector<std::vector<uint8_t>> m(4, std::vector<uint8_t>(k));
    m[1][k - 1] = 1;
    for (size_t i = 0; i < k; ++i) {
        m[2][i] = static_cast<uint8_t>((i * 37 + 11) % static_cast<size_t>(size));
        m[3][i] = static_cast<uint8_t>(size - 1 - i % 3);
    }
    return m;
}

constexpr int kGf64Poly = 0x43;  // x^6 + x + 1
constexpr int kGf32Poly = 0x25;  // x^5 + x^2 + 1

TEST(ReedSolomon, Gf64ProductsAgreeWithShiftAndAdd) {
    for (int a = 0; a < 64; ++a)
        for (int b = 0; b < 64; ++b)
            ASSERT_EQ(kvx::Gf64Multiply(static_cast<uint8_t>(a), static_cast<uint8_t>(b)), Multiply(a, b, kGf64Poly, 6))
                << a << " x " << b;
}

TEST(ReedSolomon, Gf32ProductsAgreeWithShiftAndAdd) {
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 32; ++b)
            ASSERT_EQ(kvx::Gf32Multiply(static_cast<uint8_t>(a), static_cast<uint8_t>(b)), Multiply(a, b, kGf32Poly, 5))
                << a << " x " << b;
}

TEST(ReedSolomon, AustraliaPostParityMakesACodewordAndCatchesOneChangedSymbol) {
    // The published example: FCC 11 and delivery point 39987520 as seven symbols.
    const std::vector<uint8_t> example{4, 20, 51, 10, 37, 34, 3};
    const auto published = kvx::AusPostParity(example);
    EXPECT_EQ(std::vector<int>(published.begin(), published.end()), (std::vector<int>{50, 25, 52, 50}));

    for (size_t k : {7u, 12u, 17u}) {  // the three formats
        for (const auto& data : Messages(k, 64)) {
            const auto parity = kvx::AusPostParity(data);
            std::vector<int> codeword(data.begin(), data.end());
            codeword.insert(codeword.end(), parity.begin(), parity.end());
            EXPECT_EQ(Syndromes(codeword, 4, kGf64Poly, 6), std::vector<int>(4, 0)) << k;
            for (size_t i = 0; i < codeword.size(); ++i) {
                std::vector<int> changed = codeword;
                changed[i] ^= 0x15;
                EXPECT_NE(Syndromes(changed, 4, kGf64Poly, 6), std::vector<int>(4, 0)) << "symbol " << i;
            }
        }
    }
}

TEST(ReedSolomon, InfoMailParityMakesACodewordAndCatchesOneChangedSymbol) {
    for (const auto& data : Messages(12, 30)) {
        const auto parity = kvx::InfoMailParity(data);
        std::vector<int> codeword(data.begin(), data.end());
        codeword.insert(codeword.end(), parity.begin(), parity.end());
        EXPECT_EQ(Syndromes(codeword, 5, kGf32Poly, 5), std::vector<int>(5, 0));
        for (size_t i = 0; i < codeword.size(); ++i) {
            std::vector<int> changed = codeword;
            changed[i] ^= 0x09;
            EXPECT_NE(Syndromes(changed, 5, kGf32Poly, 5), std::vector<int>(5, 0)) << "symbol " << i;
        }
    }
    // The value 0 has parity 0.
    const auto zero = kvx::InfoMailParity(std::vector<uint8_t>(12, 0));
    EXPECT_EQ(std::vector<int>(zero.begin(), zero.end()), std::vector<int>(5, 0));
}

// The frame check sequence by polynomial long division: the 102 bits of the number with the
// first eleven inverted (the all-ones start of the register), followed by eleven zeros,
// divided by x^11 + x^10 + x^9 + x^8 + x^5 + x^4 + x^2 + 1.
uint16_t CrcByDivision(const std::array<uint8_t, 13>& bytes) {
    std::vector<int> bits;
    for (size_t i = 0; i < bytes.size(); ++i)
        for (int b = i == 0 ? 5 : 7; b >= 0; --b) bits.push_back((bytes[i] >> b) & 1);
    for (int i = 0; i < 11; ++i) bits[static_cast<size_t>(i)] ^= 1;
    bits.resize(bits.size() + 11, 0);
    const int generator[12] = {1, 1, 1, 1, 0, 0, 1, 1, 0, 1, 0, 1};  // 0xF35
    for (size_t i = 0; i + 11 < bits.size(); ++i)
        if (bits[i])
            for (int j = 0; j < 12; ++j) bits[i + static_cast<size_t>(j)] ^= generator[j];
    uint16_t r = 0;
    for (size_t i = bits.size() - 11; i < bits.size(); ++i) r = static_cast<uint16_t>(r << 1 | bits[i]);
    return r;
}

TEST(OneCodeFrameCheck, IsTheCrcOfTheNumberAndCatchesEveryFlippedBit) {
    std::vector<std::array<uint8_t, 13>> numbers(3);
    numbers[1][12] = 1;
    for (size_t i = 0; i < 13; ++i) numbers[2][i] = static_cast<uint8_t>(i == 0 ? 0x2A : 0x5C + 17 * i);
    for (const auto& n : numbers) {
        const uint16_t fcs = kvx::OneCodeCrc(n);
        EXPECT_LT(fcs, 2048);
        EXPECT_EQ(fcs, CrcByDivision(n));
        for (size_t byte = 0; byte < 13; ++byte)
            for (int bit = 0; bit < (byte == 0 ? 6 : 8); ++bit) {
                auto flipped = n;
                flipped[byte] = static_cast<uint8_t>(flipped[byte] ^ (1 << bit));
                EXPECT_NE(kvx::OneCodeCrc(flipped), fcs) << "byte " << byte << " bit " << bit;
            }
    }
}

TEST(OneCodeCharacters, EveryFiveAndTwoOfThirteenValueOnce) {
    std::set<uint16_t> five, two;
    for (int cw = 0; cw < 1287; ++cw) {
        const uint16_t c = kvx::OneCodeCharacter(cw);
        EXPECT_EQ(std::popcount(c), 5) << cw;
        EXPECT_LT(c, 8192);
        five.insert(c);
    }
    for (int cw = 1287; cw < 1365; ++cw) {
        const uint16_t c = kvx::OneCodeCharacter(cw);
        EXPECT_EQ(std::popcount(c), 2) << cw;
        two.insert(c);
    }
    EXPECT_EQ(five.size(), 1287u);  // 13 choose 5
    EXPECT_EQ(two.size(), 78u);     // 13 choose 2
}

TEST(OneCodeEncoder, ResultsAndTheBarsLeftAlone) {
    std::string bars = "untouched";
    EXPECT_EQ(kvx::EncodeOneCode("0153456709498765432101234", bars), 0);
    EXPECT_EQ(bars.size(), 65u);
    bars = "untouched";
    EXPECT_EQ(kvx::EncodeOneCode("0553456709498765432101234", bars), KVX_ERR_CHAR);
    EXPECT_EQ(kvx::EncodeOneCode("012345670949876543210123", bars), KVX_ERR_LENGTH);
    EXPECT_EQ(kvx::EncodeOneCode("0123456709498765432", bars), KVX_ERR_LENGTH);
    EXPECT_EQ(bars, "untouched");
    // The largest number: every digit 9 but the identifier's second digit, 11 routing digits.
    EXPECT_EQ(kvx::EncodeOneCode("0499999999999999999999999999999", bars), 0);
    EXPECT_EQ(bars.find_first_not_of("0123"), std::string::npos);
}

TEST(Rm4sccCheck, RowAndColumnSums) {
    struct Row {
        const char* data;
        char check;
        const char* why;
    } rows[] = {
        {"SN34RD1A", 'K', "top 22 (4), bottom 27 (3): (4 - 1) x 6 + 2"},
        {"AB1 2C", 'G', "the space is skipped"},
        {"AB#", kvx::Rm4sccCheckCharacter("ABX"), "'#' counts as X"},
        {"", 'Z', "empty sums become 6 and 6"},
        {"5", '5', "row 1 column 6"},
        {"U", 'U', "row 6 column 1"},
    };
    for (const Row& r : rows) EXPECT_EQ(kvx::Rm4sccCheckCharacter(r.data), r.check) << r.why;
}

}  // namespace
