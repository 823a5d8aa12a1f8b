#include "symbologies/linear/code39.h"

#include <iterator>
#include <span>

#include "params/symbology_codes.h"
#include "symbologies/common/check_digits.h"

namespace kvx {

namespace {

constexpr char kPound = static_cast<char>(0xA3);

// The seven-digit PZN is six digits and a check digit, the eight-digit one (since 2013) seven
// digits and a check digit; the last digit weighs 7, the one before 6, and so on.
constexpr size_t kPzn7Digits = 6;
constexpr size_t kPzn8Digits = 7;
constexpr int kPznWeights[] = {7, 6, 5, 4, 3, 2, 1};
constexpr int kPosteDigits = 8;
constexpr int kPosteWeights[kPosteDigits] = {8, 6, 4, 2, 3, 5, 9, 7};
// Poste Italiane 39 data: two leading characters, 8 digits and the check digit, trailing capitals.
constexpr size_t kPosteMaxData = 20;

bool SentAsItself(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == ' ' || c == '-' || c == '.';
}

void Gap(BranchContext& b, std::string& modules) {
    if (b.ex2()) modules += '0';
}

void AppendStart(BranchContext& b, const Code39Table& table, std::string& modules) {
    modules += '0';
    LookupCode39(table, b.params, '*', modules, b.rowCount(), Code39Table::kStartStopRow);
    Gap(b, modules);
}

void AppendStop(BranchContext& b, const Code39Table& table, std::string& modules) {
    LookupCode39(table, b.params, '*', modules, b.rowCount(), Code39Table::kStartStopRow);
}

// Every character by search, each with the wide-gap option; the sum of the values.
int32_t AppendCharacters(BranchContext& b, const Code39Table& table, std::string_view chars, std::string& modules) {
    int32_t sum = 0;
    for (char c : chars) {
        sum += LookupCode39(table, b.params, c, modules, b.rowCount(), -1);
        if (b.failed()) return sum;
        Gap(b, modules);
    }
    return sum;
}

// Codes 8, 13 and (on expanded data) 18.
void DrawCode39(BranchContext& b, const Code39Table& table, std::string_view chars, std::string text) {
    std::string& modules = b.elements;
    AppendStart(b, table, modules);
    const int32_t sum = AppendCharacters(b, table, chars, modules);
    if (b.failed()) return;
    if (b.params->achk) {
        const int32_t check = sum % Code39Table::kCheckModulus;
        LookupCode39(table, b.params, 0, modules, b.rowCount(), check);
        Gap(b, modules);
        if (b.params->schk) text += table.Key(check);
    }
    AppendStop(b, table, modules);
    if (b.ex1()) text = "*" + text + "*";
    b.FinishModules(text);
}

void DrawPzn(BranchContext& b, const Code39Table& table) {
    const std::string& data = b.data;
    // Six digits get their check digit; seven and eight are the two PZN forms with theirs.
    // Anything longer is refused rather than cut to another, valid-looking number.
    if (data.size() < kPzn7Digits || data.size() > kPzn8Digits + 1) {
        b.Fail(KVX_ERR_LENGTH);
        return;
    }
    // Only digits have a weight; anything else would give a meaningless check digit.
    if (data.find_first_not_of("0123456789") != std::string::npos) {
        b.Fail(KVX_ERR_CHAR);
        return;
    }
    const size_t digits = data.size() == kPzn8Digits + 1 ? kPzn8Digits : kPzn7Digits;
    const int32_t check = PznCheckDigit(std::string_view(data).substr(0, digits));
    if (check < 0) {
        b.Fail(KVX_ERR_CHAR);
        return;
    }
    if (data.size() > digits && data[digits] != '0' + check) {
        b.Fail(KVX_ERR_DATA);
        return;
    }
    std::string encoded(1, '-');
    encoded.append(data, 0, digits);
    encoded.push_back(static_cast<char>('0' + check));
    std::string& modules = b.elements;
    AppendStart(b, table, modules);
    AppendCharacters(b, table, encoded, modules);
    if (b.failed()) return;
    AppendStop(b, table, modules);
    b.FinishModules("PZN" + encoded);
}

void DrawPosteItaliane39(BranchContext& b, const Code39Table& table) {
    const std::string& data = b.data;
    if (data.size() > kPosteMaxData) {
        b.Fail(KVX_ERR_LENGTH);
        return;
    }
    const std::string prefix = data.substr(0, 2);
    std::string digits;
    for (size_t i = prefix.size(); i < data.size(); ++i)
        if (data[i] >= '0' && data[i] <= '9') digits += data[i];
    size_t suffixStart = data.size();
    while (suffixStart > prefix.size() && data[suffixStart - 1] >= 'A' && data[suffixStart - 1] <= 'Z') --suffixStart;
    const std::string suffix = data.substr(suffixStart);
    if (b.params->achk) {
        digits = digits.substr(0, kPosteDigits);
        if (digits.size() == kPosteDigits) digits += static_cast<char>('0' + PosteItaliane39CheckDigit(digits));
    }
    if (digits.size() != kPosteDigits + 1) {
        b.Fail(KVX_ERR_LENGTH);
        return;
    }
    const std::string text =
        prefix + "  " + digits.substr(0, 4) + " " + digits.substr(4, 4) + " " + digits.substr(8, 1) + "  " + suffix;
    std::string& modules = b.elements;
    AppendStart(b, table, modules);
    AppendCharacters(b, table, prefix + digits + suffix, modules);
    if (b.failed()) return;
    AppendStop(b, table, modules);
    b.FinishModules(text);
}

}  // namespace

int32_t LookupCode39(const Code39Table& table, BarParams* params, char character, std::string& modules,
                     int32_t rowCount, int32_t value) {
    int32_t row = value;
    if (row < 0) {
        row = table.Find(character, rowCount);
        if (row < 0) {
            params->errcode = KVX_ERR_CHAR;
            return 0;
        }
    }
    const std::string_view pattern = table.Pattern(row);
    if (pattern.empty()) {
        params->errcode = KVX_ERR_CHAR;
        return 0;
    }
    modules.append(pattern);
    modules += '0';
    return row;
}

bool ExpandFullAscii39(const Code39Table& table, std::string_view data, std::string& out) {
    out.clear();
    for (char c : data) {
        if (c == kPound) c = '#';
        if (SentAsItself(c)) {
            out += c;
            continue;
        }
        const unsigned char u = static_cast<unsigned char>(c);
        if (u > 0x7F) return false;
        out.append(table.FullAscii(u));
    }
    return true;
}

int32_t PznCheckDigit(std::string_view digits) {
    if (digits.size() > std::size(kPznWeights)) return -1;
    const std::span<const int> weights = std::span(kPznWeights).first(digits.size());
    const int32_t check = WeightedModulo(digits, weights, 11, WeightsFrom::kRight);
    return check > 9 ? -1 : check;
}

int32_t PosteItaliane39CheckDigit(std::string_view digits) {
    const int32_t r = WeightedModulo(digits.substr(0, kPosteDigits), kPosteWeights, 11, WeightsFrom::kLeft);
    return r == 0 ? 5 : r == 1 ? 0 : 11 - r;
}

void DrawCode39Family(BranchContext& b) {
    const Code39Table table(b.table());
    b.UseRatioMode();
    switch (b.workingCode()) {
        case kExtCode39: {
            std::string expanded;
            if (!ExpandFullAscii39(table, b.data, expanded)) {
                b.Fail(KVX_ERR_CHAR);
                return;
            }
            // Not cut to the data field's size: a cut pair would make the symbol read as other data.
            const std::string text = b.data;
            b.data = expanded;
            DrawCode39(b, table, b.data, text);
            return;
        }
        case kPosteItaliane39:
            DrawPosteItaliane39(b, table);
            return;
        case kPzn:
            DrawPzn(b, table);
            return;
        default:
            DrawCode39(b, table, b.data, b.data);
            return;
    }
}

}  // namespace kvx
