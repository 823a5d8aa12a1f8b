#include "symbologies/common/standard_checks.h"

#include <string>

#include "korvexa.h"
#include "params/symbology_codes.h"
#include "symbologies/common/check_digits.h"
#include "symbologies/gs1/element_strings.h"
#include "symbologies/linear/code128_controls.h"
#include "symbologies/linear/ean_check.h"

namespace kvx {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view s) {
    for (char c : s)
        if (!IsDigit(c)) return false;
    return true;
}

std::string Digits(std::string_view s) {
    std::string out;
    for (char c : s)
        if (IsDigit(c)) out += c;
    return out;
}

std::string DigitsAndX(std::string_view s) {
    std::string out;
    for (char c : s)
        if (IsDigit(c) || c == 'X') out += c;
    return out;
}

DataFault Mismatch(std::string_view name, char expected, char typed) {
    if (expected == typed) return {};
    return {KVX_ERR_DATA, std::string(name) + " check digit is " + expected + ", not " + gs1::ShowChar(typed)};
}

char Gs1Digit(std::string_view digits) { return static_cast<char>('0' + Gs1CheckDigit(digits)); }

// The GS1 check digit of digits whose last one is the check digit typed.
DataFault CheckLastDigit(std::string_view name, std::string_view number) {
    return Mismatch(name, Gs1Digit(number.substr(0, number.size() - 1)), number.back());
}

// The modulo 11 check character of ISBN-10 and ISSN: weights from n + 1 down to 2.
char Modulo11Character(std::string_view digits) {
    int sum = 0;
    int weight = static_cast<int>(digits.size()) + 1;
    for (char c : digits) sum += (c - '0') * weight--;
    const int check = (11 - sum % 11) % 11;
    return check == 10 ? 'X' : static_cast<char>('0' + check);
}

// The typed number without its add-on: before a '/', or for the add-on codes without the
// last 2 or 5 characters, as the publication conversion splits it.
std::string_view WithoutAddOn(std::string_view data, size_t fixedAddOn) {
    const size_t slash = data.find('/');
    if (slash != std::string_view::npos) return data.substr(0, slash);
    if (fixedAddOn > 0) return data.substr(0, data.size() > fixedAddOn ? data.size() - fixedAddOn : 0);
    return data;
}

// ISBN-13 (978, 979 and 13 digits) or ISBN-10 (ten characters, the last may be X).
DataFault CheckIsbn(std::string_view typed) {
    const std::string chars = DigitsAndX(typed);
    const bool eanForm = (typed.starts_with("978") || typed.starts_with("979")) && chars.size() > 10;
    if (eanForm) {
        if (chars.size() != 13 || !AllDigits(chars)) return {};
        return CheckLastDigit("ISBN", chars);
    }
    if (chars.size() != 10 || !AllDigits(chars.substr(0, 9))) return {};
    return Mismatch("ISBN", Modulo11Character(chars.substr(0, 9)), chars[9]);
}

// ISSN: 977 and 13 digits (EAN-13 form), or the eight characters of the ISSN.
DataFault CheckIssn(std::string_view typed) {
    const std::string chars = DigitsAndX(typed);
    if (typed.starts_with("977") && chars.size() > 10) {
        if (chars.size() != 13 || !AllDigits(chars)) return {};
        return CheckLastDigit("EAN-13", chars);
    }
    // As the ISSN is read: its digits and X when written with a hyphen, else as it stands.
    const std::string issn = typed.find('-') != std::string_view::npos ? chars : std::string(typed);
    if (issn.size() < 8 || !AllDigits(issn.substr(0, 7))) return {};
    return Mismatch("ISSN", Modulo11Character(issn.substr(0, 7)), issn[7]);
}

// ISMN-10 (M and nine digits: the check digit of 979-0 and the eight) or 979 and 13 digits.
DataFault CheckIsmn(std::string_view typed) {
    const std::string digits = Digits(typed);
    if (!typed.empty() && (typed[0] == 'M' || typed[0] == 'm')) {
        if (digits.size() != 9) return {};
        return Mismatch("ISMN", Gs1Digit("9790" + digits.substr(0, 8)), digits[8]);
    }
    if (typed.starts_with("979") && digits.size() == 13) return CheckLastDigit("ISMN", digits);
    return {};
}

struct EanForm {
    const char* name;  // the number typed
    size_t digits;     // of the main symbol, check digit included
    size_t addOn;
};

// The EAN/UPC codes and what their data is: the main number, then its add-on.
bool EanFormOf(int32_t code, EanForm& f) {
    switch (code) {
        case kEan13: f = {"EAN-13", 13, 0}; return true;
        case kEan13Plus2: f = {"EAN-13", 13, 2}; return true;
        case kEan13Plus5: f = {"EAN-13", 13, 5}; return true;
        case kEan8: f = {"EAN-8", 8, 0}; return true;
        case kEan8Plus2: f = {"EAN-8", 8, 2}; return true;
        case kEan8Plus5: f = {"EAN-8", 8, 5}; return true;
        case kUpcA: f = {"UPC-A", 12, 0}; return true;
        case kUpcAPlus2: f = {"UPC-A", 12, 2}; return true;
        case kUpcAPlus5: f = {"UPC-A", 12, 5}; return true;
        case kUpcE: f = {"UPC-E", 7, 0}; return true;
        case kUpcEPlus2: f = {"UPC-E", 7, 2}; return true;
        case kUpcEPlus5: f = {"UPC-E", 7, 5}; return true;
        case kUpcE0: case kUpcE1: f = {"UPC-A", 12, 0}; return true;
        default: return false;
    }
}

DataFault CheckEan(const StandardCheckInput& in, const EanForm& f) {
    if (in.achk || in.data.size() != f.digits + f.addOn || !AllDigits(in.data)) return {};
    const std::string_view main = in.data.substr(0, f.digits);
    if (f.digits == 7) {
        const std::string source = UpcECheckSource(main.substr(0, 6), (in.flags & KVX_FLAG_EX1) != 0);
        return Mismatch(f.name, Gs1Digit(source), main[6]);
    }
    return CheckLastDigit(f.name, main);
}

// The characters that stand for FNC1 in GS1-128 data: the FNC1 control, and its slot's
// character while the custom controls are on.
std::string Fnc1Characters(const Code128Controls& controls) {
    std::string s(1, static_cast<char>(c128::kFnc1));
    if (controls.custom) s += static_cast<char>(controls.slots[c128::kFnc1 - c128::kDel]);
    return s;
}

// DataBar Omnidirectional, Truncated and Limited: 13 or 14 digits, "(01)" before them or not.
DataFault CheckDataBarItem(std::string_view data) {
    constexpr std::string_view kGtin = "(01)";
    const bool bracketed = data.starts_with(kGtin);
    const std::string_view digits = bracketed ? data.substr(kGtin.size()) : data;
    if (digits.size() != 14 || !AllDigits(digits)) return {};
    if (bracketed) return gs1::CheckValue("01", digits);
    return CheckLastDigit("GTIN", digits);
}

}  // namespace

bool IsGs1DataCode(int32_t code) {
    return code == kGs1128 || code == kEan14 || code == kSscc || (code >= kDataBarOmni && code <= kDataBarExpanded);
}

DataFault CheckStandardData(const StandardCheckInput& in) {
    const std::string_view data = in.data;
    EanForm ean;
    if (EanFormOf(in.code, ean)) return CheckEan(in, ean);
    switch (in.code) {
        case kGs1128: {
            const std::string fnc1 = Fnc1Characters(in.code128);
            return gs1::CheckElementStrings(data, {fnc1, (in.flags & KVX_FLAG_EX1) != 0});
        }
        case kDataBarExpanded: return gs1::CheckElementStrings(data, {"#", false});
        case kEan14:
            if (data.size() != 14 || !AllDigits(data)) return {};
            return CheckLastDigit("EAN-14", data);
        case kSscc:
            if (in.achk || data.size() != 18 || !AllDigits(data)) return {};
            return CheckLastDigit("SSCC", data);
        case kDataBarOmni:
        case kDataBarTruncated:
        case kDataBarLimited: return CheckDataBarItem(data);
        case kItf14:
            if (in.achk || data.size() != 14 || !AllDigits(data)) return {};
            return CheckLastDigit("ITF-14", data);
        case kIsbn: return CheckIsbn(WithoutAddOn(data, 0));
        case kIsbnPlus2: return CheckIsbn(WithoutAddOn(data, 2));
        case kIsbnPlus5: return CheckIsbn(WithoutAddOn(data, 5));
        case kIssn: return CheckIssn(WithoutAddOn(data, 0));
        case kIssnPlus2: return CheckIssn(WithoutAddOn(data, 2));
        case kIssnPlus5: return CheckIssn(WithoutAddOn(data, 5));
        case kIsmn: return CheckIsmn(WithoutAddOn(data, 0));
        default: return {};
    }
}

}  // namespace kvx
