#include "symbologies/linear/ean_check.h"

#include "korvexa.h"
#include "params/symbology_codes.h"
#include "symbologies/common/check_digits.h"

namespace kvx {
namespace {

char At(std::string_view s, size_t i) { return i < s.size() ? s[i] : '\0'; }

bool AllZero(std::string_view s) { return s.find_first_not_of('0') == std::string_view::npos; }

// The leading decimal digits as a number, as atoi reads them.
int LeadingValue(std::string_view s) {
    int value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
    }
    return value;
}

constexpr int kAddOn5Weights[] = {3, 9};

}  // namespace

int32_t VerifyEanCheckDigit(std::string_view digitsWithCheck) {
    if (digitsWithCheck.empty()) return KVX_ERR_DATA;
    const char last = digitsWithCheck.back();
    const int given = (last >= '0' && last <= '9') ? last - '0' : 0;
    return given == Gs1CheckDigit(digitsWithCheck.substr(0, digitsWithCheck.size() - 1)) ? 0 : KVX_ERR_DATA;
}

std::string ExpandUpcE(std::string_view d) {
    const char d1 = At(d, 0), d2 = At(d, 1), d3 = At(d, 2), d4 = At(d, 3), d5 = At(d, 4), d6 = At(d, 5);
    std::string out = "0";
    switch (d6) {
        case '0':
        case '1':
        case '2':
            out += {d1, d2, d6, '0', '0', '0', '0', d3, d4, d5};
            break;
        case '3':
            out += {d1, d2, d3, '0', '0', '0', '0', '0', d4, d5};
            break;
        case '4':
            out += {d1, d2, d3, d4, '0', '0', '0', '0', '0', d5};
            break;
        case '5':
        case '6':
        case '7':
        case '8':
        case '9':
            out += {d1, d2, d3, d4, d5, '0', '0', '0', '0', d6};
            break;
        default:
            out += d.substr(0, 5);
            break;
    }
    return out;
}

int32_t CompressUpcA(std::string& upcA) {
    if (upcA.size() != 12) return KVX_ERR_LENGTH;
    const std::string_view s = upcA;
    const std::string_view m = s.substr(1, 5);  // manufacturer m1..m5
    const std::string_view p = s.substr(6, 5);  // product p1..p5
    const char check = s[11];
    std::string e;
    if (AllZero(p.substr(0, 4)) && p[4] > '4' && m[4] != '0') {
        e = {m[0], m[1], m[2], m[3], m[4], p[4]};
    } else if (m[4] == '0' && AllZero(p.substr(0, 4)) && m[3] != '0') {
        e = {m[0], m[1], m[2], m[3], p[4], '4'};
    } else if (m[2] != '0' && m[2] != '1' && m[2] != '2') {
        if (!(m[2] > '2' && AllZero(m.substr(3, 2)) && AllZero(p.substr(0, 3)))) return KVX_ERR_DATA;
        e = {m[0], m[1], m[2], p[3], p[4], '3'};
    } else {
        if (!(AllZero(m.substr(3, 2)) && AllZero(p.substr(0, 2)))) return KVX_ERR_DATA;
        e = {m[0], m[1], p[2], p[3], p[4], m[2]};
    }
    upcA = e + check;
    return 0;
}

bool IsZeroSuppression(std::string_view sixDigits) {
    std::string upcA = ExpandUpcE(sixDigits) + '0';  // the check digit is carried unchanged
    return CompressUpcA(upcA) == 0 && std::string_view(upcA).substr(0, 6) == sixDigits.substr(0, 6);
}

char AddOnParityDigit(std::string_view addOn) {
    if (addOn.size() == 2) return static_cast<char>('0' + LeadingValue(addOn) % 4);
    // A non-digit can make the sum negative; the parity digit stays a digit all the same.
    return static_cast<char>('0' + WeightedModulo(addOn, kAddOn5Weights, 10, WeightsFrom::kRight));
}

std::string UpcECheckSource(std::string_view sixDigits, bool numberSystem1) {
    std::string s = ExpandUpcE(sixDigits);
    if (numberSystem1) s[0] = '1';
    return s;
}

EanCheckResult RunEanCheckStep(const EanCheckInput& in, std::string_view data) {
    EanCheckResult r;
    const bool upcE = in.code == kUpcE || in.code == kUpcEPlus2 || in.code == kUpcEPlus5;
    auto checkDigit = [&](std::string_view main) {
        return static_cast<char>('0' + (upcE ? Gs1CheckDigit(UpcECheckSource(main, in.ex1)) : Gs1CheckDigit(main)));
    };
    if (in.addonDigits > 0) {
        if (static_cast<int32_t>(data.size()) != in.dlen || data.size() < static_cast<size_t>(in.addonDigits)) {
            r.errcode = KVX_ERR_LENGTH;
            return r;
        }
        const size_t split = data.size() - static_cast<size_t>(in.addonDigits);
        r.main = data.substr(0, split);
        r.addOn = data.substr(split);
        if (in.achk && in.hasCheck) {
            if (r.main.empty()) {
                r.errcode = KVX_ERR_LENGTH;
                return r;
            }
            r.main += checkDigit(r.main);
        }
        r.addOn += AddOnParityDigit(r.addOn);
        return r;
    }
    r.main = data;
    if (in.achk) {
        if (static_cast<int32_t>(data.size()) != in.dlen) {
            r.errcode = KVX_ERR_LENGTH;
            return r;
        }
        r.main += checkDigit(r.main);
    }
    return r;
}

}  // namespace kvx
