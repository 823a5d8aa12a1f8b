#include "symbologies/postal/one_code.h"

#include <bit>

#include "symbologies/postal/postal_common.h"
#include "symbologies/postal/postal_drawers.h"

namespace kvx {

namespace {

using Value = unsigned __int128;  // the number needs 102 bits

constexpr int kCharacterBits = 13;
constexpr int kCharacters = 10;
constexpr int kBars = 65;
constexpr int kFiveOf13 = 1287;
constexpr int kTwoOf13 = 78;

// The characters with n of their 13 bits set: counting up, a value and its reversal together
// from the start of the table, a value equal to its reversal from the end.
template <int Size>
constexpr std::array<uint16_t, Size> BuildCharacterTable(int bitsSet) {
    std::array<uint16_t, Size> table{};
    int lower = 0, upper = Size - 1;
    for (unsigned count = 0; count < (1u << kCharacterBits); ++count) {
        if (std::popcount(count) != bitsSet) continue;
        unsigned reverse = 0;
        for (int b = 0; b < kCharacterBits; ++b)
            if (count & (1u << b)) reverse |= 1u << (kCharacterBits - 1 - b);
        if (reverse < count) continue;
        if (reverse == count) {
            table[static_cast<size_t>(upper--)] = static_cast<uint16_t>(count);
        } else {
            table[static_cast<size_t>(lower++)] = static_cast<uint16_t>(count);
            table[static_cast<size_t>(lower++)] = static_cast<uint16_t>(reverse);
        }
    }
    return table;
}

constexpr auto kTable5 = BuildCharacterTable<kFiveOf13>(5);
constexpr auto kTable2 = BuildCharacterTable<kTwoOf13>(2);

// Which bit of which character (0 = A to 9 = J) sets the descender and the ascender of each bar.
struct BarBits {
    uint8_t descenderCharacter, descenderBit, ascenderCharacter, ascenderBit;
};

enum : uint8_t { A, B, C, D, E, F, G, H, I, J };

constexpr std::array<BarBits, kBars> kBarBits{{
    {H, 2, E, 3},  {B, 10, A, 0}, {J, 12, C, 8}, {F, 5, G, 11}, {I, 9, D, 1},   // bars 1-5
    {A, 1, F, 12}, {C, 5, B, 8},  {E, 4, J, 11}, {G, 3, I, 10}, {D, 9, H, 6},   // 6-10
    {F, 11, B, 4}, {I, 5, C, 12}, {J, 10, A, 2}, {H, 1, G, 7},  {D, 6, E, 9},   // 11-15
    {A, 3, I, 6},  {G, 4, C, 7},  {B, 1, J, 9},  {H, 10, F, 2}, {E, 0, D, 8},   // 16-20
    {G, 2, A, 4},  {I, 11, B, 0}, {J, 8, D, 12}, {C, 6, H, 7},  {F, 1, E, 10},  // 21-25
    {B, 12, G, 9}, {H, 3, I, 0},  {F, 8, J, 7},  {E, 6, C, 10}, {D, 4, A, 5},   // 26-30
    {I, 4, F, 7},  {H, 11, B, 9}, {G, 0, J, 6},  {A, 6, E, 8},  {C, 1, D, 2},   // 31-35
    {F, 9, I, 12}, {E, 11, G, 1}, {J, 5, H, 4},  {D, 3, B, 2},  {A, 7, C, 0},   // 36-40
    {B, 3, E, 1},  {G, 10, D, 5}, {I, 7, J, 4},  {C, 11, F, 6}, {A, 8, H, 12},  // 41-45
    {E, 2, I, 1},  {F, 10, D, 0}, {J, 3, A, 9},  {G, 5, C, 4},  {H, 8, B, 7},   // 46-50
    {F, 0, E, 5},  {C, 3, A, 10}, {G, 12, J, 2}, {D, 11, B, 6}, {I, 8, H, 9},   // 51-55
    {F, 4, A, 11}, {B, 5, C, 2},  {J, 1, E, 12}, {I, 3, G, 6},  {H, 0, D, 7},   // 56-60
    {E, 7, H, 5},  {A, 12, B, 11}, {C, 9, J, 0}, {G, 8, F, 3},  {D, 10, I, 2},  // 61-65
}};

// Every bit of every character reaches exactly one bar end.
constexpr bool EachBitOnce() {
    bool seen[kCharacters][kCharacterBits] = {};
    for (const BarBits& b : kBarBits) {
        for (auto [c, bit] : {std::pair{b.descenderCharacter, b.descenderBit}, std::pair{b.ascenderCharacter, b.ascenderBit}}) {
            if (c >= kCharacters || bit >= kCharacterBits || seen[c][bit]) return false;
            seen[c][bit] = true;
        }
    }
    return true;
}
static_assert(EachBitOnce());

// Codeword moduli: A and B to I by 1365, J by 636 (doubled afterwards).
constexpr int kModulus = 1365;
constexpr int kModulusJ = 636;
constexpr int kFcsTopBit = 1 << 10;
constexpr int kFcsFlag = 659;  // added to A when the top bit of the sequence is set

constexpr size_t kTrackingDigits = 20;
constexpr uint16_t kCrcGenerator = 0x0F35;
constexpr uint16_t kCrcMask = 0x07FF;

// The routing code's contribution, by its length.
bool RoutingValue(std::string_view routing, Value* value) {
    Value v = 0;
    for (char c : routing) v = v * 10 + static_cast<unsigned>(c - '0');
    switch (routing.size()) {
        case 0: *value = 0; return true;
        case 5: *value = v + 1; return true;
        case 9: *value = v + 100001; return true;
        case 11: *value = v + 1000100001; return true;
        default: return false;
    }
}

}  // namespace

uint16_t OneCodeCrc(const std::array<uint8_t, 13>& bytes) {
    uint16_t fcs = kCrcMask;
    auto feed = [&fcs](uint16_t data, int bits) {
        for (int i = 0; i < bits; ++i) {
            // data carries the next bit at bit 10, beside the register's top bit
            fcs = ((fcs ^ data) & kFcsTopBit) ? static_cast<uint16_t>((fcs << 1) ^ kCrcGenerator)
                                               : static_cast<uint16_t>(fcs << 1);
            fcs &= kCrcMask;
            data = static_cast<uint16_t>(data << 1);
        }
    };
    feed(static_cast<uint16_t>(bytes[0] << 5), 6);
    for (size_t i = 1; i < bytes.size(); ++i) feed(static_cast<uint16_t>(bytes[i] << 3), 8);
    return fcs;
}

uint16_t OneCodeCharacter(int32_t codeword) {
    if (codeword < 0) return 0;
    if (codeword < kFiveOf13) return kTable5[static_cast<size_t>(codeword)];
    if (codeword < kFiveOf13 + kTwoOf13) return kTable2[static_cast<size_t>(codeword - kFiveOf13)];
    return 0;
}

int32_t EncodeOneCode(std::string_view digits, std::string& bars) {
    if (digits.size() < kTrackingDigits) return KVX_ERR_LENGTH;
    if (digits[1] > '4') return KVX_ERR_CHAR;
    Value value;
    if (!RoutingValue(digits.substr(kTrackingDigits), &value)) return KVX_ERR_LENGTH;
    value = value * 10 + static_cast<unsigned>(digits[0] - '0');
    value = value * 5 + static_cast<unsigned>(digits[1] - '0');
    for (size_t i = 2; i < kTrackingDigits; ++i) value = value * 10 + static_cast<unsigned>(digits[i] - '0');

    std::array<uint8_t, 13> bytes{};
    Value v = value;
    for (size_t i = bytes.size(); i-- > 0; v >>= 8) bytes[i] = static_cast<uint8_t>(v & 0xFF);
    const uint16_t fcs = OneCodeCrc(bytes);

    std::array<int32_t, kCharacters> codewords{};
    codewords[kCharacters - 1] = static_cast<int32_t>(value % kModulusJ);
    value /= kModulusJ;
    for (int i = kCharacters - 2; i > 0; --i) {
        codewords[static_cast<size_t>(i)] = static_cast<int32_t>(value % kModulus);
        value /= kModulus;
    }
    codewords[0] = static_cast<int32_t>(value);
    codewords[kCharacters - 1] *= 2;
    if (fcs & kFcsTopBit) codewords[0] += kFcsFlag;

    std::array<uint16_t, kCharacters> characters{};
    for (int i = 0; i < kCharacters; ++i) {
        uint16_t c = OneCodeCharacter(codewords[static_cast<size_t>(i)]);
        if (fcs & (1u << i)) c = static_cast<uint16_t>(~c & ((1u << kCharacterBits) - 1));
        characters[static_cast<size_t>(i)] = c;
    }

    bars.clear();
    for (const BarBits& b : kBarBits) {
        const bool descender = (characters[b.descenderCharacter] >> b.descenderBit) & 1;
        const bool ascender = (characters[b.ascenderCharacter] >> b.ascenderBit) & 1;
        bars += static_cast<char>('0' + (ascender ? 2 : 0) + (descender ? 1 : 0));
    }
    return 0;
}

void DrawOneCode(BranchContext& b) {
    const int32_t result = EncodeOneCode(DigitsOf(b.data), b.elements);
    if (result > 0) b.Fail(result);
    ReportNominalSize(b, 2 * b.symbology.widthUnit, 2 * b.symbology.heightUnit);
    RECT area = b.barRect;
    DrawFourState(b.ctx, b.dc, b.params, area, b.elements, FourStateProportions::kStandard);
}

}  // namespace kvx
