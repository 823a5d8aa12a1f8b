#include "symbologies/linear/publication.h"

#include "korvexa.h"
#include "params/symbology_codes.h"
#include "symbologies/common/check_digits.h"

namespace kvx {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The ISSN check character weighs the seven digits 8 down to 2.
constexpr int kIssnWeights[] = {8, 7, 6, 5, 4, 3, 2};

std::string DigitsAndX(std::string_view s) {
    std::string out;
    for (char c : s)
        if (IsDigit(c) || c == 'X') out += c;
    return out;
}

// The first `count` digits among the first `within` characters.
std::string FirstDigits(std::string_view s, size_t count, size_t within) {
    std::string out;
    for (size_t i = 0; i < s.size() && i < within && out.size() < count; ++i)
        if (IsDigit(s[i])) out += s[i];
    return out;
}

std::string_view CutAtSlash(std::string_view s) { return s.substr(0, s.find('/')); }

// Digits (and 'X') of the short forms: ISBN-10, ISSN with its two issue digits, ISMN-10 after M.
constexpr size_t kIsbn10Digits = 10;
constexpr size_t kIssnDigits = 10;
constexpr size_t kIsmn10Digits = 9;

// Typed data is already in EAN-13 form when it begins with the EAN prefix and has more digits
// than the short form: short numbers may begin with the same digits (the ISBN-10 groups 978
// and 979, ISSN 9777-5940, ISMN M-9791-7475-8).
bool InEanForm(std::string_view text, std::string_view prefix, size_t shortFormDigits) {
    return text.rfind(prefix, 0) == 0 && DigitsAndX(text).size() > shortFormDigits;
}

// The add-on of a publication number: after a '/', else for the add-on codes the last
// `fixed` characters; removed from the text either way.
struct Split {
    std::string text;
    std::string addOn;
    bool afterSlash = false;
};

Split SplitAddOn(std::string_view text, size_t slashLimit, size_t fixed) {
    Split s;
    const size_t slash = text.find('/');
    if (slash != std::string_view::npos) {
        s.text = text.substr(0, slash);
        s.addOn = text.substr(slash + 1, slashLimit);
        s.afterSlash = true;
    } else if (fixed > 0) {
        const size_t keep = text.size() > fixed ? text.size() - fixed : 0;
        s.text = text.substr(0, keep);
        s.addOn = text.substr(keep);
    } else {
        s.text = text;
    }
    return s;
}

void ApplyAddOn(PublicationResult& r, const Split& split, int32_t code, int32_t nompc) {
    if (split.addOn.empty()) return;
    const bool two = split.addOn.size() == 2;
    if (split.afterSlash && (code == kIsbn || code == kIssn) && nompc > 0) r.widenTo39ths = two ? 49 : 58;
    r.data += split.addOn;
    r.workingCode = two ? kEan13Plus2 : kEan13Plus5;
    r.addonDigits = two ? 2 : 5;
    r.nominalWidth = two ? 2450 : 2900;
    r.dlen = two ? 14 : 17;
}

PublicationResult ConvertIsbn(int32_t code, std::string_view data, int32_t nompc) {
    PublicationResult r;
    const size_t fixed = code == kIsbnPlus2 ? 2 : code == kIsbnPlus5 ? 5 : 0;
    const std::string typed = SplitAddOn(data, 5, fixed).text;
    const bool prefixed = !InEanForm(typed, "978", kIsbn10Digits) && !InEanForm(typed, "979", kIsbn10Digits);
    const std::string text = prefixed ? "978-" + std::string(data) : std::string(data);
    const Split split = SplitAddOn(text, 5, fixed);
    r.line = "ISBN " + split.text;
    r.data = FirstDigits(split.text, 12, 24);
    // An ISBN-10 with its check character becomes an ISBN-13: the line shows the check digit of
    // the 13-digit number, not the old one, so that it states a valid ISBN.
    if (prefixed && r.data.size() == 12 && DigitsAndX(split.text.substr(4)).size() == 10) {
        const size_t check = r.line.find_last_of("0123456789X");
        r.line[check] = static_cast<char>('0' + Gs1CheckDigit(r.data));
    }
    ApplyAddOn(r, split, code, nompc);
    return r;
}

PublicationResult ConvertIssn(int32_t code, std::string_view data, int32_t nompc) {
    PublicationResult r;
    const size_t fixed = code == kIssnPlus2 ? 2 : code == kIssnPlus5 ? 5 : 0;
    const Split split = SplitAddOn(data, std::string_view::npos, fixed);
    const std::string_view text = split.text;
    if (InEanForm(text, "977", kIssnDigits)) {
        r.line = "ISSN " + FormatIssn(text.substr(3));
        r.data = DigitsAndX(text).substr(0, 12);
    } else {
        const std::string issn = FormatIssn(text);
        if (issn.size() < 7) {
            r.errcode = KVX_ERR_LENGTH;
            return r;
        }
        r.line = "ISSN " + issn;
        const std::string kept = DigitsAndX(text);
        // The eighth character is the ISSN check character; the two after it the issue digits.
        const std::string issue = kept.size() > 8 ? kept.substr(8, 2) : "00";
        r.data = ("977" + kept.substr(0, 7) + issue).substr(0, 12);
    }
    if (r.data.size() < 12) r.data.resize(12, '0');
    ApplyAddOn(r, split, code, nompc);
    return r;
}

PublicationResult ConvertIsmn(std::string_view data) {
    PublicationResult r;
    const std::string_view text = CutAtSlash(data);
    r.line = "ISMN " + std::string(text);
    const std::string digits = FirstDigits(text, 12, std::string_view::npos);
    // The letter M of a ten-character ISMN stands for 979-0.
    r.data = (digits.size() < 12 && !InEanForm(digits, "979", kIsmn10Digits)) ? ("9790" + digits).substr(0, 12)
                                                                               : digits;
    return r;
}

}  // namespace

std::string FormatIssn(std::string_view text) {
    text = CutAtSlash(text);
    const std::string kept = text.find('-') != std::string_view::npos ? DigitsAndX(text) : std::string(text);
    if (kept.size() < 7) return {};
    const int check = 11 - WeightedModulo(std::string_view(kept).substr(0, 7), kIssnWeights, 11, WeightsFrom::kLeft);
    const char checkChar = check == 11 ? '0' : check == 10 ? 'X' : static_cast<char>('0' + check);
    return kept.substr(0, 4) + "-" + kept.substr(4, 3) + checkChar;
}

PublicationResult ConvertPublication(int32_t code, std::string_view data, int32_t nompc) {
    switch (code) {
        case kIsbn:
        case kIsbnPlus2:
        case kIsbnPlus5:
            return ConvertIsbn(code, data, nompc);
        case kIssn:
        case kIssnPlus2:
        case kIssnPlus5:
            return ConvertIssn(code, data, nompc);
        default:
            return ConvertIsmn(data);
    }
}

}  // namespace kvx
