#include "symbologies/linear/ean_encoder.h"

#include <algorithm>
#include <cstring>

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

// Most modules one digit's row can give (four widths of at most nine), and the room a digit is
// written into.
constexpr size_t kMaxDigitModules = EanTable::kWidths * WidthModules('9');

// Writes the modules of a digit in a set (0 A, 1 B, 2 C) at out and returns the end: nothing for
// a control byte (passed over) and for a byte that is no digit (errcode 4). out has room for
// kMaxDigitModules + kWidthSlack.
char* PutDigit(char* out, char digit, int parity, int32_t& errcode, const EanTable& table) {
    const auto byte = static_cast<unsigned char>(digit);
    if (byte < 0x1F) return out;
    const int d = DigitValue(digit);
    const std::string_view widths = d >= 0 ? table.SetAWidths(d) : std::string_view{};
    if (widths.size() != EanTable::kWidths) {
        errcode = KVX_ERR_CHAR;
        return out;
    }
    // Set B is set A mirrored; sets A and B start with a space, set C with a bar.
    if (parity == 1) {
        const char mirrored[EanTable::kWidths] = {widths[3], widths[2], widths[1], widths[0]};
        return PutWidths(out, std::string_view(mirrored, EanTable::kWidths), false);
    }
    return PutWidths(out, widths, parity == 2);
}

// The modules of every digit in sets A, B and C, worked out once from a table with PutDigit:
// the encoders then write a digit with one copy.
class DigitModules {
public:
    explicit DigitModules(const EanTable& table) : key_(table.SetAWidths(0).data()) {
        for (int set = 0; set < 3; ++set)
            for (int d = 0; d < EanTable::kDigits; ++d) {
                Entry& e = entries_[set][d];
                char buffer[kMaxDigitModules + kWidthSlack];
                int32_t errcode = 0;
                const size_t n = static_cast<size_t>(PutDigit(buffer, static_cast<char>('0' + d), set, errcode, table) - buffer);
                // A row too long for an entry, or one without four widths: read digit by digit.
                if (n > sizeof e.modules || errcode != 0) key_ = nullptr;
                std::memcpy(e.modules, buffer, std::min(n, sizeof e.modules));
                e.length = n;
            }
    }
    // Whether these are the modules of `table`.
    bool Of(const EanTable& table) const { return key_ != nullptr && table.SetAWidths(0).data() == key_; }
    // PutDigit, from the entries.
    char* Put(char* out, char digit, int parity, int32_t& errcode) const {
        const auto d = static_cast<unsigned>(static_cast<unsigned char>(digit) - '0');
        if (d >= EanTable::kDigits) {
            if (static_cast<unsigned char>(digit) >= 0x1F) errcode = KVX_ERR_CHAR;  // control bytes pass
            return out;
        }
        const Entry& e = entries_[parity == 1 || parity == 2 ? parity : 0][d];
        std::memcpy(out, e.modules, sizeof e.modules);
        return out + e.length;
    }

private:
    struct Entry {
        char modules[8];
        size_t length;
    };
    const char* key_;
    Entry entries_[3][EanTable::kDigits];
};

// Writes digits with the entries of the standard table, or digit by digit from another table.
class DigitWriter {
public:
    explicit DigitWriter(const EanTable& table) : table_(table) {
        static const DigitModules standard(EanTable::Standard());
        if (standard.Of(table)) cached_ = &standard;
    }
    char* Put(char* out, char digit, int parity, int32_t& errcode) const {
        return cached_ ? cached_->Put(out, digit, parity, errcode) : PutDigit(out, digit, parity, errcode, table_);
    }

private:
    const EanTable& table_;
    const DigitModules* cached_ = nullptr;
};

}  // namespace

void EncodeEanDigit(char digit, int parity, std::string& modules, int32_t& errcode, const EanTable& table) {
    char buffer[kMaxDigitModules + kWidthSlack];
    const char* end = DigitWriter(table).Put(buffer, digit, parity, errcode);
    modules.append(buffer, static_cast<size_t>(end - buffer));
}

void EncodeEanMain(int leading, int count, std::string_view digits, std::string& modules, int32_t& errcode,
                   const EanTable& table) {
    const std::string_view parity = ParityRow(table, kEanParity13, leading, 6, errcode);
    if (parity.empty()) return;
    const DigitWriter writer(table);
    // Six digits at most on each side: one parity digit each on the left.
    const size_t half = static_cast<size_t>(std::clamp(count / 2, 0, 6));
    // The whole symbol is written into one buffer and appended at once.
    char buffer[16 + 2 * 6 * kMaxDigitModules + kWidthSlack];
    char* out = buffer;
    auto guard = [&out](std::string_view g) {
        std::memcpy(out, g.data(), g.size());
        out += g.size();
    };
    guard("101");
    for (size_t i = 0; i < half && i < digits.size(); ++i) out = writer.Put(out, digits[i], parity[i] - '0', errcode);
    guard("01010");
    for (size_t i = half; i < 2 * half && i < digits.size(); ++i) out = writer.Put(out, digits[i], 2, errcode);
    guard("101");
    modules.append(buffer, static_cast<size_t>(out - buffer));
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
    // Once the data passed its tests, the modules go straight into the result: quiet zone, main
    // symbol, add-on, quiet zone. A symbol refused before stays without modules.
    auto modules = [&s, addonDigits]() -> std::string& {
        s.modules.reserve(2 * kQuiet.size() + 95 + (addonDigits ? kAddOnGap.size() + 47 : 0));
        s.modules.assign(kQuiet);
        return s.modules;
    };
    int32_t err = 0;
    switch (layout) {
        case EanLayout::kEan13:
            if (m.size() != 13) return fail(KVX_ERR_LENGTH);
            if (!verify(m)) return s;
            if (DigitValue(m[0]) < 0) return fail(KVX_ERR_CHAR);
            EncodeEanMain(DigitValue(m[0]), 12, std::string_view(m).substr(1), modules(), err, table);
            break;
        case EanLayout::kEan8:
        case EanLayout::kUpcA: {
            const size_t n = layout == EanLayout::kEan8 ? 8 : 12;
            if (m.size() != n) return fail(KVX_ERR_LENGTH);
            if (!verify(m)) return s;
            EncodeEanMain(0, static_cast<int>(n), m, modules(), err, table);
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
            EncodeUpcE(DigitValue(m[6]), std::string_view(m).substr(0, 6), ns1, modules(), err, table);
            break;
        }
        case EanLayout::kNone:
            return fail(KVX_ERR_CODE);
    }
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
