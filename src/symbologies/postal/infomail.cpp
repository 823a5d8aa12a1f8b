#include "symbologies/postal/infomail.h"

#include "symbologies/postal/postal_common.h"
#include "symbologies/postal/postal_drawers.h"

namespace kvx {

namespace {

constexpr int kGfOrder = 31;
constexpr int kGfSize = 32;
constexpr int kReduce = 0x25;  // x^5 + x^2 + 1

// Powers of 2 in GF(32) and their logarithms, built once when the library is compiled.
struct Gf32Tables {
    uint8_t power[kGfOrder];
    uint8_t log[kGfSize];
};

constexpr Gf32Tables BuildGf32() {
    Gf32Tables t{};
    int v = 1;
    for (int i = 0; i < kGfOrder; ++i) {
        t.power[i] = static_cast<uint8_t>(v);
        t.log[v] = static_cast<uint8_t>(i);
        v <<= 1;
        if (v >= kGfSize) v ^= kReduce;
    }
    return t;
}

constexpr Gf32Tables kGf32 = BuildGf32();

// The generator's coefficients below its leading 1, from x^4 down to the constant.
constexpr std::array<uint8_t, 5> kGenerator{27, 15, 23, 25, 31};
constexpr size_t kParitySymbols = 5;

// Bar-group values of the symbols: table A for base 32, B and C for base 30.
constexpr std::array<uint8_t, 32> kTableA{1,  2,  3,  7,  8,  11, 13, 14, 16, 19, 21, 22, 25, 26, 28, 31,
                                          32, 35, 37, 38, 41, 42, 44, 47, 48, 50, 52, 55, 56, 59, 61, 62};
constexpr std::array<uint8_t, 30> kTableB{3,  5,  6,  9,  10, 12, 15, 17, 18, 20, 23, 24, 27, 29, 30,
                                          33, 34, 36, 39, 40, 43, 44, 46, 48, 51, 53, 54, 57, 58, 60};
constexpr std::array<uint8_t, 30> kTableC{1,  2,  3,  7,  8,  11, 13, 14, 16, 19, 22, 25, 26, 28, 31,
                                          32, 37, 38, 41, 42, 44, 47, 49, 50, 52, 55, 56, 59, 61, 62};

// Day number of the first of each month, February counted with 29 days.
constexpr std::array<int, 12> kMonthStart{0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};

constexpr size_t kMinData = 12;
constexpr size_t kMaxData = 26;
constexpr size_t kFixedData = 21;
constexpr int kFields = 6;
// Longest text of each field in the separated form (the last takes the rest).
constexpr std::array<size_t, kFields - 1> kFieldLimits{6, 2, 1, 4, 2};
// Start and length of each field in the fixed form.
constexpr std::array<std::pair<size_t, size_t>, kFields> kFixedFields{{{0, 6}, {6, 2}, {8, 1}, {9, 4}, {13, 2}, {15, 6}}};

// Radices of the data symbols d1 to d11; d0 takes what remains.
constexpr std::array<int, 11> kRadix{32, 30, 32, 30, 32, 32, 30, 32, 32, 30, 30};

enum class Table { A, B, C };
// Symbol order on the bars: data symbol index (or parity index + 12) and its table.
struct Placement {
    int symbol;
    Table table;
};
constexpr int kDataSymbols = 12;
constexpr std::array<Placement, 17> kPlacement{{
    {0, Table::C}, {1, Table::A}, {2, Table::B}, {3, Table::A}, {4, Table::B}, {5, Table::A},
    {6, Table::A}, {7, Table::B}, {8, Table::A}, {9, Table::A}, {12, Table::A}, {13, Table::A},
    {14, Table::A}, {15, Table::A}, {10, Table::C}, {16, Table::A}, {11, Table::C},
}};

// A field as atoi reads it: blanks, a sign, the leading digits; 0 without digits. Values far
// outside every range are held at a bound instead of overflowing.
int64_t LeadingNumber(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    int64_t v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        if (v < 1000000000) v = v * 10 + (s[i] - '0');
    return negative ? -v : v;
}

bool IsSeparator(char c) {
    const auto u = static_cast<unsigned char>(c);
    return c == ',' || u < 32 || u > 127;
}

bool InRange(int64_t v, int64_t low, int64_t high) { return v >= low && v <= high; }

uint8_t GroupValue(const Placement& p, const std::array<uint8_t, kDataSymbols + kParitySymbols>& symbols) {
    const uint8_t s = symbols[static_cast<size_t>(p.symbol)];
    switch (p.table) {
        case Table::A: return kTableA[s];
        case Table::B: return kTableB[s];
        default: return kTableC[s];
    }
}

}  // namespace

uint8_t Gf32Multiply(uint8_t a, uint8_t b) {
    a &= kGfSize - 1;
    b &= kGfSize - 1;
    if (a == 0 || b == 0) return 0;
    return kGf32.power[(kGf32.log[a] + kGf32.log[b]) % kGfOrder];
}

std::array<uint8_t, 5> InfoMailParity(std::span<const uint8_t> symbols) {
    std::array<uint8_t, kParitySymbols> e{};
    for (uint8_t d : symbols) {
        const uint8_t f = static_cast<uint8_t>(d ^ e[0]);
        for (size_t k = 0; k + 1 < kParitySymbols; ++k) e[k] = static_cast<uint8_t>(Gf32Multiply(f, kGenerator[k]) ^ e[k + 1]);
        e[kParitySymbols - 1] = Gf32Multiply(f, kGenerator[kParitySymbols - 1]);
    }
    return e;
}

int32_t EncodeInfoMail(std::string_view data, std::string& bars) {
    if (data.size() < kMinData || data.size() > kMaxData) return KVX_ERR_LENGTH;
    std::array<std::string_view, kFields> fields;
    size_t separatorAt = 0;
    while (separatorAt < data.size() && !IsSeparator(data[separatorAt])) ++separatorAt;
    if (separatorAt < data.size()) {
        const char separator = data[separatorAt];
        std::string_view rest = data;
        for (int f = 0; f < kFields - 1; ++f) {
            const size_t end = rest.find(separator);
            if (end == std::string_view::npos || end > kFieldLimits[static_cast<size_t>(f)]) return KVX_ERR_DATA;
            fields[static_cast<size_t>(f)] = rest.substr(0, end);
            rest.remove_prefix(end + 1);
        }
        fields[kFields - 1] = rest;
    } else {
        if (data.size() != kFixedData) return KVX_ERR_LENGTH;
        for (size_t f = 0; f < kFields; ++f) fields[f] = data.substr(kFixedFields[f].first, kFixedFields[f].second);
    }

    const int64_t f1 = LeadingNumber(fields[0]);
    const int64_t f2 = LeadingNumber(fields[1]);
    const int64_t f3 = LeadingNumber(fields[2]);
    const int64_t day = LeadingNumber(fields[3].substr(0, 2));
    const int64_t month = LeadingNumber(fields[3].substr(fields[3].size() < 2 ? fields[3].size() : 2));
    const int64_t f5 = LeadingNumber(fields[4]);
    const int64_t f6 = LeadingNumber(fields[5]);
    if (!InRange(f1, 1, 200000) || !InRange(f2, 0, 99) || !InRange(f3, 0, 3) || !InRange(day, 1, 31) ||
        !InRange(month, 1, 12) || !InRange(f5, 0, 49) || !InRange(f6, 0, 249999))
        return KVX_ERR_DATA;
    const int64_t dayNumber = kMonthStart[static_cast<size_t>(month - 1)] + day - 1;

    // At most 2^60: the fields fill a mixed radix whose lowest digit is always even.
    uint64_t v = static_cast<uint64_t>(
        2 * ((((((f6 * 50 + f5) * 366 + dayNumber) * 4 + f3) * 100 + f2) * 213868 + (f1 - 1))));
    std::array<uint8_t, kDataSymbols + kParitySymbols> symbols{};
    for (size_t i = 0; i < kRadix.size(); ++i) {
        const uint64_t radix = static_cast<uint64_t>(kRadix[kRadix.size() - 1 - i]);
        symbols[kDataSymbols - 1 - i] = static_cast<uint8_t>(v % radix);
        v /= radix;
    }
    symbols[0] = static_cast<uint8_t>(v);
    const auto parity = InfoMailParity(std::span<const uint8_t>(symbols.data(), kDataSymbols));
    for (size_t k = 0; k < kParitySymbols; ++k) symbols[kDataSymbols + k] = parity[k];

    bars.clear();
    for (size_t i = 0; i < kPlacement.size(); ++i) {
        const uint8_t s = GroupValue(kPlacement[i], symbols);
        const bool even = i % 2 == 0;
        for (int b = 2; b >= 0; --b) {
            const bool low = (s >> b) & 1;
            const bool high = (s >> (b + 3)) & 1;
            bars += low && high ? '3' : low ? (even ? '1' : '2') : high ? (even ? '2' : '1') : '0';
        }
    }
    return 0;
}

void DrawInfoMail(BranchContext& b) {
    b.elements.clear();
    const int32_t result = EncodeInfoMail(b.data, b.elements);
    if (result != 0) b.Fail(result);
    ReportNominalSize(b, 2 * b.symbology.widthUnit, 2 * b.symbology.heightUnit);
    RECT area = b.barRect;
    DrawFourState(b.ctx, b.dc, b.params, area, b.elements, FourStateProportions::kStandard);
}

}  // namespace kvx
