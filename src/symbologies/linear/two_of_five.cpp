#include "symbologies/linear/two_of_five.h"

#include "params/symbology_codes.h"
#include "symbologies/common/check_digits.h"
#include "symbologies/common/modules.h"

namespace kvx {

namespace {

constexpr int kInterleavedWeights[] = {3, 1};
constexpr int kDeutschePostWeights[] = {4, 9};
constexpr size_t kPosteItalianeDigits = 11;
constexpr size_t kPosteItalianeMaxData = 13;

// Interleaved start and stop, narrow-narrow and wide-narrow.
constexpr std::string_view kInterleavedStart = "01010";
constexpr std::string_view kInterleavedStop = "11010";

int DigitValue(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

std::string DigitsOf(std::string_view data) {
    std::string digits;
    for (const char c : data)
        if (DigitValue(c) >= 0) digits += c;
    return digits;
}

// Start, pairs, stop; false when a character could not be encoded.
bool AppendInterleavedSymbol(BranchContext& b, std::string_view digits) {
    const TwoOfFiveTable table(b.table());
    b.elements.append(kInterleavedStart);
    EncodeInterleaved(table, b.params, digits, b.elements);
    if (b.failed()) return false;
    b.elements.append(kInterleavedStop);
    return true;
}

// I-2/5 and Deutsche Post: the digits of the data, an even count once the check digit is in.
void DrawInterleaved(BranchContext& b) {
    std::string text = b.data;
    std::string digits = DigitsOf(b.data);
    const bool achk = b.params->achk != 0;
    if ((digits.size() % 2 == 1) != achk) digits.insert(0, 1, '0');
    if (achk) {
        const char check = static_cast<char>('0' + InterleavedCheckDigit(digits, b.ex1()));
        digits += check;
        if (b.params->schk) text += check;
    }
    if (!AppendInterleavedSymbol(b, digits)) return;
    b.FinishModules(text, BearerOrder::kTextThenBearers);
}

void DrawPosteItaliane25(BranchContext& b) {
    if (b.data.size() > kPosteItalianeMaxData) {
        b.Fail(KVX_ERR_LENGTH);
        return;
    }
    std::string digits = DigitsOf(b.data);
    if (digits.size() == kPosteItalianeDigits) digits += static_cast<char>('0' + PosteItaliane25CheckDigit(digits));
    if (digits.size() != kPosteItalianeDigits + 1) {
        b.Fail(KVX_ERR_LENGTH);
        return;
    }
    std::string text = digits.substr(0, kPosteItalianeDigits);
    text += b.ex1() ? ' ' : '-';
    text += digits.back();
    if (!AppendInterleavedSymbol(b, digits)) return;
    b.FinishModules(text);
}

}  // namespace

void EncodeInterleaved(const TwoOfFiveTable& table, BarParams* params, std::string_view digits,
                       std::string& modules) {
    for (size_t i = 0; i < digits.size(); i += 2) {
        if (digits[i] == ' ') continue;
        const std::string_view bars = table.Pattern(DigitValue(digits[i]));
        const std::string_view spaces = i + 1 < digits.size() ? table.Pattern(DigitValue(digits[i + 1])) : "";
        if (bars.empty() || spaces.empty()) {
            params->errcode = KVX_ERR_CHAR;
            return;
        }
        for (size_t k = 0; k < bars.size(); ++k) {
            modules.append(bars[k] == '1' ? "11" : "1");
            modules.append(spaces[k] == '1' ? "00" : "0");
        }
    }
}

void EncodeThreeBar(const TwoOfFiveTable& table, BarParams* params, std::string_view digits,
                    std::string& modules, int wideWidth) {
    for (const char c : digits) {
        const std::string_view weights = table.Pattern(DigitValue(c));
        if (weights.empty()) {
            params->errcode = KVX_ERR_CHAR;
            return;
        }
        AppendWideNarrow(modules, weights, wideWidth == 3 ? 3 : 2, true);
        modules += '0';
    }
}

void Mod10Check(std::string& digits) { digits += static_cast<char>('0' + Gs1CheckDigit(digits)); }

int InterleavedCheckDigit(std::string_view digits, bool deutschePost) {
    const int r = deutschePost ? WeightedModulo(digits, kDeutschePostWeights, 10, WeightsFrom::kLeft)
                               : WeightedModulo(digits, kInterleavedWeights, 10, WeightsFrom::kLeft);
    return (10 - r) % 10;
}

int PosteItaliane25CheckDigit(std::string_view digits) {
    int odd = 0, even = 0;
    for (size_t i = 0; i < kPosteItalianeDigits && i < digits.size(); ++i)
        (i % 2 == 0 ? odd : even) += DigitValue(digits[i]);
    int sum = 0;
    for (int n = 11 * even + odd; n > 0; n /= 10) sum += n % 10;
    return sum % 10;
}

void DrawInterleaved25(BranchContext& b) {
    b.UseRatioMode();
    if (b.workingCode() == kPosteItaliane25)
        DrawPosteItaliane25(b);
    else
        DrawInterleaved(b);
}

void DrawIndustrial25(BranchContext& b) {
    b.UseRatioMode();
    // Industrial 2 of 5 starts wide-wide-narrow and stops wide-narrow-wide; the IATA form (and 2
    // of 5 with ex1) starts narrow-narrow and stops wide-narrow. Every space is narrow: the last
    // digit's light module is the one before the stop.
    std::string_view start = "011011010", stop = "11010110";
    if (b.workingCode() == kIata25 || b.ex1()) {
        start = "01010";
        stop = "11010";
    }
    b.elements.append(start);
    EncodeDigitRows(Industrial25Table(b.table()), b.params, b.data, b.elements, false);
    if (b.failed()) return;
    b.elements.append(stop);
    b.FinishModules(b.data, BearerOrder::kTextThenBearers);
}

void DrawThreeBar25(BranchContext& b) {
    b.UseRatioMode();
    const bool matrix = b.workingCode() == kMatrix25;
    std::string digits = b.data;
    std::string text = b.data;
    if (b.params->achk) {
        Mod10Check(digits);
        if (b.params->schk) text = digits;
    }
    b.elements.append(matrix ? "01111101010" : "001010");
    EncodeThreeBar(TwoOfFiveTable(b.table()), b.params, digits, b.elements, matrix ? 3 : 2);
    if (b.failed()) return;
    b.elements.append(matrix ? "1111101010" : "110100");
    b.FinishModules(text, BearerOrder::kTextThenBearers);
}

}  // namespace kvx
