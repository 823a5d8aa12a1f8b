#include "symbologies/linear/code39.h"

#include "params/pattern_tables.h"

namespace kvx {

namespace {

constexpr int32_t kStartStopRow = 43;  // '*'
constexpr char kPound = static_cast<char>(0xA3);

const PatternTable& Code39Table() { return *GetPatternTable(2); }

bool SentAsItself(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == ' ' || c == '-' || c == '.';
}

void Gap(BranchContext& b, std::string& modules) {
    if (b.ex2()) modules += '0';
}

void AppendStart(BranchContext& b, std::string& modules) {
    modules += '0';
    LookupCode39(b.dc, b.params, '*', modules, b.rowCount(), kStartStopRow);
    Gap(b, modules);
}

void AppendStop(BranchContext& b, std::string& modules) {
    LookupCode39(b.dc, b.params, '*', modules, b.rowCount(), kStartStopRow);
}

// Every character by search, each with the wide-gap option; the sum of the values.
int32_t AppendCharacters(BranchContext& b, std::string_view chars, std::string& modules) {
    int32_t sum = 0;
    for (char c : chars) {
        sum += LookupCode39(b.dc, b.params, c, modules, b.rowCount(), -1);
        if (b.failed()) return sum;
        Gap(b, modules);
    }
    return sum;
}

// Quiet zone, bars, bearers and text: the common end of every code of the family.
void Finish(BranchContext& b, std::string_view text) {
    if (b.margin() != 0) b.AddQuietZone();
    if (b.RenderBars(b.barRect, b.textHeight)) return;
    if (b.bearerSize() != 0) b.DrawBearers();
    b.RenderText(b.barRect, text);
}

// Codes 8, 13 and (on expanded data) 18.
void DrawCode39(BranchContext& b, std::string_view chars, std::string text) {
    std::string& modules = b.elements;
    AppendStart(b, modules);
    const int32_t sum = AppendCharacters(b, chars, modules);
    if (b.failed()) return;
    if (b.params->achk) {
        const int32_t check = sum % 43;
        LookupCode39(b.dc, b.params, 0, modules, b.rowCount(), check);
        Gap(b, modules);
        if (b.params->schk) text += RowKey(Code39Table(), check)[0];
    }
    AppendStop(b, modules);
    if (b.ex1()) text = "*" + text + "*";
    Finish(b, text);
}

void DrawPzn(BranchContext& b) {
    if (b.data.size() < 6) {
        b.Fail(1);
        return;
    }
    // Only digits have a weight; anything else would give a meaningless check digit.
    for (size_t i = 0; i < 6; ++i)
        if (b.data[i] < '0' || b.data[i] > '9') {
            b.Fail(4);
            return;
        }
    const int32_t check = PznCheckDigit(b.data);
    if (check < 0) {
        b.Fail(4);
        return;
    }
    const std::string encoded = "-" + b.data.substr(0, 6) + static_cast<char>('0' + check);
    std::string& modules = b.elements;
    AppendStart(b, modules);
    AppendCharacters(b, encoded, modules);
    if (b.failed()) return;
    AppendStop(b, modules);
    Finish(b, "PZN" + encoded);
}

void DrawPosteItaliane39(BranchContext& b) {
    const std::string& data = b.data;
    if (data.size() > 20) {
        b.Fail(1);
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
        digits = digits.substr(0, 8);
        if (digits.size() == 8) digits += static_cast<char>('0' + PosteItaliane39CheckDigit(digits));
    }
    if (digits.size() != 9) {
        b.Fail(1);
        return;
    }
    const std::string text =
        prefix + "  " + digits.substr(0, 4) + " " + digits.substr(4, 4) + " " + digits.substr(8, 1) + "  " + suffix;
    std::string& modules = b.elements;
    AppendStart(b, modules);
    AppendCharacters(b, prefix + digits + suffix, modules);
    if (b.failed()) return;
    AppendStop(b, modules);
    Finish(b, text);
}

}  // namespace

int32_t LookupCode39(HDC, BarParams* params, char character, std::string& modules, int32_t rowCount,
                     int32_t value) {
    const PatternTable& table = Code39Table();
    int32_t row = value;
    if (row < 0) {
        row = FindRow(table, character, rowCount);
        if (row < 0) {
            params->errcode = 4;
            return 0;
        }
    }
    const std::string_view pattern = RowPattern(table, row);
    if (pattern.empty()) {
        params->errcode = 4;
        return 0;
    }
    modules.append(pattern);
    modules += '0';
    return row;
}

bool ExpandFullAscii39(std::string_view data, std::string& out) {
    out.clear();
    const PatternTable& table = Code39Table();
    for (char c : data) {
        if (c == kPound) c = '#';
        if (SentAsItself(c)) {
            out += c;
            continue;
        }
        const unsigned char u = static_cast<unsigned char>(c);
        if (u > 0x7F) return false;
        out.append(FullAsciiLine(table, u));
    }
    return true;
}

int32_t PznCheckDigit(std::string_view digits) {
    int32_t s = 0;
    for (int i = 0; i < 6; ++i) s += (digits[static_cast<size_t>(i)] - '0') * (i + 2);
    const int32_t check = s % 11;
    return check > 9 ? -1 : check;
}

int32_t PosteItaliane39CheckDigit(std::string_view digits) {
    static constexpr int32_t kWeights[8] = {8, 6, 4, 2, 3, 5, 9, 7};
    int32_t s = 0;
    for (size_t i = 0; i < 8; ++i) s += (digits[i] - '0') * kWeights[i];
    const int32_t r = s % 11;
    return r == 0 ? 5 : r == 1 ? 0 : 11 - r;
}

void DrawCode39Family(BranchContext& b) {
    b.UseRatioMode();
    switch (b.workingCode()) {
        case 18: {
            std::string expanded;
            if (!ExpandFullAscii39(b.data, expanded)) {
                b.Fail(4);
                return;
            }
            // Not cut to the data field's size: a cut pair would make the symbol read as other data.
            const std::string text = b.data;
            b.data = expanded;
            DrawCode39(b, b.data, text);
            return;
        }
        case 52:
            DrawPosteItaliane39(b);
            return;
        case 67:
            DrawPzn(b);
            return;
        default:
            DrawCode39(b, b.data, b.data);
            return;
    }
}

}  // namespace kvx
