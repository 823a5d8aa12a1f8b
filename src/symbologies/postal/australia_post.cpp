#include "symbologies/postal/australia_post.h"

#include <vector>

#include "symbologies/postal/postal_common.h"
#include "symbologies/postal/postal_drawers.h"

namespace kvx {

namespace {

constexpr int kGfSize = 64;
constexpr int kPrimitive = 0x43;  // x^6 + x + 1

// Every product of GF(64), built once when the library is compiled.
struct Gf64Table {
    uint8_t product[kGfSize][kGfSize];
};

constexpr Gf64Table BuildGf64() {
    Gf64Table t{};
    for (int a = 0; a < kGfSize; ++a)
        for (int b = 0; b < kGfSize; ++b) {
            int x = a, y = b, p = 0;
            while (y != 0) {
                if (y & 1) p ^= x;
                y >>= 1;
                x <<= 1;
                if (x & kGfSize) x ^= kPrimitive;
            }
            t.product[a][b] = static_cast<uint8_t>(p);
        }
    return t;
}

constexpr Gf64Table kGf64 = BuildGf64();

// x^4 + 30x^3 + 29x^2 + 17x + 48, from the highest-degree coefficient down.
constexpr std::array<uint8_t, 5> kGenerator{1, 30, 29, 17, 48};
constexpr size_t kParitySymbols = 4;

// The format control codes put in front of the data.
constexpr std::string_view kFccStandard = "11";
constexpr std::string_view kFccCustomer2 = "59";
constexpr std::string_view kFccCustomer3 = "62";
constexpr std::string_view kFccNoDeliveryPoint = "00";

constexpr size_t kFccDigits = 2;
constexpr size_t kHeaderDigits = 10;  // FCC and the delivery point identifier
constexpr size_t kCustomer2Bars = 16;
constexpr size_t kCustomer3Bars = 31;
constexpr char kTracker = '3';  // filler and padding, in the bar values of the tables

constexpr std::string_view kStartStop = "13";  // ascender, tracker

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The bar values in the four-state notation of the drawer.
char ToFourState(char v) {
    switch (v) {
        case '0': return '3';
        case '1': return '2';
        case '2': return '1';
        default: return '0';
    }
}

}  // namespace

uint8_t Gf64Multiply(uint8_t a, uint8_t b) { return kGf64.product[a & (kGfSize - 1)][b & (kGfSize - 1)]; }

std::array<uint8_t, 4> AusPostParity(std::span<const uint8_t> symbols) {
    // Long division: the data followed by four zeros, each leading coefficient cleared in turn.
    std::array<uint8_t, kParitySymbols> r{};
    for (uint8_t s : symbols) {
        const uint8_t lead = static_cast<uint8_t>(s ^ r[0]);
        for (size_t j = 0; j + 1 < kParitySymbols; ++j)
            r[j] = static_cast<uint8_t>(r[j + 1] ^ Gf64Multiply(lead, kGenerator[j + 1]));
        r[kParitySymbols - 1] = Gf64Multiply(lead, kGenerator[kParitySymbols]);
    }
    return r;
}

std::string EncodeAusPost(const AusPostTable& table, BarParams* params, std::string_view working, AusPostFormat format) {
    if (working.size() < kHeaderDigits) {
        params->errcode = KVX_ERR_LENGTH;
        return {};
    }
    std::string bars;
    for (size_t i = 0; i < kHeaderDigits; ++i) {
        if (!IsDigit(working[i])) {
            params->errcode = KVX_ERR_CHAR;
            return {};
        }
        bars += table.N(working[i] - '0');
    }
    if (format == AusPostFormat::kStandard) {
        bars += kTracker;  // anything after the identifier is not encoded
    } else {
        const std::string_view info = working.substr(kHeaderDigits);
        bool digitsOnly = true;
        for (char c : info) digitsOnly = digitsOnly && IsDigit(c);
        std::string encoded;
        for (char c : info) {
            const std::string_view row = digitsOnly ? table.N(c - '0') : table.C(c);
            if (row.empty()) {
                params->errcode = KVX_ERR_CHAR;
                return {};
            }
            encoded += row;
        }
        const size_t field = format == AusPostFormat::kCustomer2 ? kCustomer2Bars : kCustomer3Bars;
        // Longer information would change the bar count of the format and leave a group short.
        if (encoded.size() > field) {
            params->errcode = KVX_ERR_LENGTH;
            return {};
        }
        encoded.resize(field, kTracker);
        bars += encoded;
    }
    // Symbols of three bars each, a short last group completed with trackers.
    std::string grouped = bars;
    while (grouped.size() % 3 != 0) grouped += kTracker;
    std::vector<uint8_t> values;
    for (size_t i = 0; i < grouped.size(); i += 3)
        values.push_back(static_cast<uint8_t>(16 * (grouped[i] - '0') + 4 * (grouped[i + 1] - '0') + (grouped[i + 2] - '0')));
    for (uint8_t p : AusPostParity(values)) {
        bars += static_cast<char>('0' + p / 16);
        bars += static_cast<char>('0' + p / 4 % 4);
        bars += static_cast<char>('0' + p % 4);
    }
    return bars;
}

void DrawAustraliaPost(BranchContext& b) {
    AusPostFormat format = AusPostFormat::kStandard;
    std::string working;
    if (b.ex1() && !b.ex2()) {
        format = AusPostFormat::kCustomer2;
        working = kFccCustomer2;
    } else if (b.ex2() && !b.ex1()) {
        format = AusPostFormat::kCustomer3;
        working = kFccCustomer3;
    } else if (!b.ex1()) {
        working = kFccStandard;
    }  // both flags: the data brings its own FCC
    working += b.data;
    if (working.size() >= kHeaderDigits &&
        working.find_first_not_of('0', kFccDigits) >= kHeaderDigits)
        working.replace(0, kFccDigits, kFccNoDeliveryPoint);
    if (working.size() < kHeaderDigits) {
        b.Fail(KVX_ERR_LENGTH);
        return;
    }
    const std::string bars = EncodeAusPost(AusPostTable(b.table()), b.params, working, format);
    if (b.failed()) return;
    b.elements = std::string(kStartStop) + bars + std::string(kStartStop);
    for (char& c : b.elements) c = ToFourState(c);
    const int32_t count = static_cast<int32_t>(b.elements.size());
    ReportNominalSize(b, 2 * b.symbology.widthUnit * (count + 1), 2 * b.symbology.heightUnit);
    RECT area = b.barRect;
    DrawFourState(b.ctx, b.dc, b.params, area, b.elements, FourStateProportions::kStandard);
}

}  // namespace kvx
