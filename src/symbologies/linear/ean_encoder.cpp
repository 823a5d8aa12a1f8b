#include "symbologies/linear/ean_encoder.h"

#include "korvexa.h"
#include "params/symbology_codes.h"
#include "symbologies/common/modules.h"

namespace kvx {
namespace {

constexpr std::string_view kQuiet = "0000000000";
constexpr std::string_view kAddOnGap = "000000000";

int DigitValue(char c) { return (c >= '0' && c <= '9') ? c - '0' : -1; }

// A parity row, or errcode 4 when the selecting digit has none.
std::string_view ParityRow(const EanTable& table, EanSection section, int index, size_t needed, int32_t& errcode) {
    const std::string_view row = table.Parity(section, index);
    if (row.size() < needed) {
        errcode = KVX_ERR_CHAR;
        return {};
    }
    return row;
}

}  // namespace

EanLayout EanLayoutOf(int32_t code) {
    switch (code) {
        case kEan13:
        case kEan13Plus2:
        case kEan13Plus5:
            return EanLayout::kEan13;
        case kEan8:
        case kEan8Plus2:
        case kEan8Plus5:
            return EanLayout::kEan8;
        case kUpcA:
        case kUpcAPlus2:
        case kUpcAPlus5:
            return EanLayout::kUpcA;
        case kUpcE:
        case kUpcEPlus2:
        case kUpcEPlus5:
        case kUpcE0:
        case kUpcE1:
            return EanLayout::kUpcE;
        default:
            return EanLayout::kNone;
    }
}


int EanMainModules(EanLayout layout) {
    switch (layout) {
        case EanLayout::kEan8:
            return 67;
        case EanLayout::kUpcE:
            return 51;
        case EanLayout::kNone:
            return 0;
        default:
            return 95;
    }
}

int EanAddOnModules(int addonDigits) { return addonDigits == 2 ? 20 : addonDigits == 5 ? 47 : 0; }

bool UpcENumberSystem1(int32_t code, bool ex1) {
    // UPC-E0 and UPC-E1 carry their number system in the code; ex1 would contradict the data.
    if (code == kUpcE0 || code == kUpcE1) return code == kUpcE1;
    return ex1;
}

namespace {

// The element widths of a digit in a set (0 A, 1 B, 2 C) after `out`: how many were written, 0
// for a control byte (passed over) and for a byte that is no digit (errcode 4).
size_t DigitWidths(char digit, int parity, char* out, int32_t& errcode, const EanTable& table) {
    const auto byte = static_cast<unsigned char>(digit);
    if (byte < 0x1F) return 0;
    const int d = DigitValue(digit);
    const std::string_view widths = d >= 0 ? table.SetAWidths(d) : std::string_view{};
    if (widths.size() != EanTable::kWidths) {
        errcode = KVX_ERR_CHAR;
        return 0;
    }
    // Set B is set A mirrored.
    for (size_t i = 0; i < EanTable::kWidths; ++i) out[i] = parity == 1 ? widths[EanTable::kWidths - 1 - i] : widths[i];
    return EanTable::kWidths;
}

}  // namespace

void EncodeEanDigit(char digit, int parity, std::string& modules, int32_t& errcode, const EanTable& table) {
    char widths[EanTable::kWidths];
    const size_t n = DigitWidths(digit, parity, widths, errcode, table);
    // Sets A and B start with a space, set C with a bar.
    if (n > 0) AppendWidths(modules, std::string_view(widths, n), parity == 2);
}

void EncodeEanMain(int leading, int count, std::string_view digits, std::string& modules, int32_t& errcode,
                   const EanTable& table) {
    const std::string_view parity = ParityRow(table, kEanParity13, leading, 6, errcode);
    if (parity.empty()) return;
    const size_t half = static_cast<size_t>(count / 2);
    // Each half's widths in one go: every digit has four elements, so the colours run on from
    // digit to digit (the left half's sets A and B start with a space, the right half's C with a bar).
    char widths[6 * EanTable::kWidths];
    auto half_of = [&](size_t from, size_t to, bool right) {
        size_t n = 0;
        for (size_t i = from; i < to && i < digits.size() && n + EanTable::kWidths <= sizeof widths; ++i)
            n += DigitWidths(digits[i], right ? 2 : parity[i] - '0', widths + n, errcode, table);
        AppendWidths(modules, std::string_view(widths, n), right);
    };
    modules += "101";
    half_of(0, half, false);
    modules += "01010";
    half_of(half, 2 * half, true);
    modules += "101";
}

void EncodeUpcE(int check, std::string_view sixDigits, bool numberSystem1, std::string& modules, int32_t& errcode,
                const EanTable& table) {
    const std::string_view parity = ParityRow(table, kEanParityUpcE, check, 6, errcode);
    if (parity.empty()) return;
    modules += "101";
    for (size_t i = 0; i < 6 && i < sixDigits.size(); ++i) {
        const int set = parity[i] - '0';
        EncodeEanDigit(sixDigits[i], numberSystem1 ? 1 - set : set, modules, errcode, table);
    }
    modules += "010101";
}

void EncodeEanAddOn(int selector, int count, std::string_view digits, std::string& modules, int32_t& errcode,
                    const EanTable& table) {
    const size_t k = static_cast<size_t>(count);
    const std::string_view parity =
        ParityRow(table, count == 2 ? kEanParityAddOn2 : kEanParityAddOn5, selector, k, errcode);
    if (parity.empty()) return;
    modules += "1011";
    for (size_t i = 0; i < k && i < digits.size(); ++i) {
        if (i > 0) modules += "01";
        EncodeEanDigit(digits[i], parity[i] - '0', modules, errcode, table);
    }
}

EanSymbol BuildEanSymbol(int32_t code, int addonDigits, const EanCheckResult& checked, bool achk, bool ex1,
                         const EanTable& table) {
    EanSymbol s;
    s.main = checked.main;
    const EanLayout layout = EanLayoutOf(code);
    s.mainModules = EanMainModules(layout);
    const std::string& m = s.main;
    auto fail = [&s](int32_t errcode) {
        s.errcode = errcode;
        return s;
    };
    auto verify = [&](std::string_view digits) {
        if (!achk) s.errcode = VerifyEanCheckDigit(digits);
        return s.errcode == 0;
    };
    std::string symbol;
    symbol.reserve(128);
    int32_t err = 0;
    switch (layout) {
        case EanLayout::kEan13:
            if (m.size() != 13) return fail(KVX_ERR_LENGTH);
            if (!verify(m)) return s;
            if (DigitValue(m[0]) < 0) return fail(KVX_ERR_CHAR);
            EncodeEanMain(DigitValue(m[0]), 12, std::string_view(m).substr(1), symbol, err, table);
            break;
        case EanLayout::kEan8:
        case EanLayout::kUpcA: {
            const size_t n = layout == EanLayout::kEan8 ? 8 : 12;
            if (m.size() != n) return fail(KVX_ERR_LENGTH);
            if (!verify(m)) return s;
            EncodeEanMain(0, static_cast<int>(n), m, symbol, err, table);
            break;
        }
        case EanLayout::kUpcE: {
            const bool ns1 = UpcENumberSystem1(code, ex1);
            if (code == kUpcE0 || code == kUpcE1) {
                if (m.size() != 12) return fail(KVX_ERR_LENGTH);
                if (m[0] != (code == kUpcE1 ? '1' : '0')) return fail(KVX_ERR_DATA);
                if (!verify(m)) return s;
                if (const int32_t e = CompressUpcA(s.main); e != 0) return fail(e);
            } else {
                if (m.size() != 7) return fail(KVX_ERR_LENGTH);
                const std::string_view six = std::string_view(m).substr(0, 6);
                if (!verify(UpcECheckSource(six, ns1) + m[6])) return s;
                // Non-digits are left to the digit encoder (error 4).
                if (six.find_first_not_of("0123456789") == std::string_view::npos && !IsZeroSuppression(six))
                    return fail(KVX_ERR_DATA);
            }
            if (DigitValue(m[6]) < 0) return fail(KVX_ERR_CHAR);
            EncodeUpcE(DigitValue(m[6]), std::string_view(m).substr(0, 6), ns1, symbol, err, table);
            break;
        }
        case EanLayout::kNone:
            return fail(KVX_ERR_CODE);
    }
    s.modules.reserve(2 * kQuiet.size() + symbol.size() + (addonDigits ? 9 + 47 : 0));
    s.modules.assign(kQuiet);
    s.modules += symbol;
    if (addonDigits == 0) {
        s.modules += kQuiet;
    } else {
        const std::string& part = checked.addOn;
        if (part.size() != static_cast<size_t>(addonDigits) + 1) return fail(KVX_ERR_PARAMS);
        s.addOnDigits = part.substr(0, part.size() - 1);
        const char parity = part.back();
        const int selector = addonDigits == 2 ? (parity & 3) : parity - '0';
        s.addOnModules = EanAddOnModules(addonDigits);
        s.modules += kAddOnGap;
        EncodeEanAddOn(selector, addonDigits, s.addOnDigits, s.modules, err, table);
        s.modules += kQuiet;
    }
    s.errcode = err;
    return s;
}

}  // namespace kvx
