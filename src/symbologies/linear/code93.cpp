#include "symbologies/linear/code93.h"

#include <vector>

#include "params/symbology_codes.h"
#include "symbologies/common/check_digits.h"

namespace kvx {

namespace {

// A light module, then the start character; the stop character, the termination bar and a light
// module.
constexpr std::string_view kStart = "0101011110";
constexpr std::string_view kStop = "10101111010";

// From the rightmost character: C weights 1 to 20; K weights 1 to 15 with C itself weighted 1,
// so the data's run from 2.
constexpr int kCWeights[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
constexpr int kKWeights[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1};

bool SentAsItself(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == ' '; }

// The shift digit '1' to '4' names the rows ($) (%) (/) (+), keyed '&' to ')'.
char ShiftKey(char shiftDigit) { return static_cast<char>(shiftDigit - 11); }

}  // namespace

int32_t LookupCode93(const Code93Table& table, BarParams* params, char character, std::string& modules,
                     int32_t rowCount, int32_t value) {
    const int32_t row = value < 0 ? table.Find(character, rowCount) : value;
    const std::string_view pattern = table.Pattern(row);
    if (pattern.empty()) {
        params->errcode = KVX_ERR_CHAR;
        return 0;
    }
    modules.append(pattern);
    modules += '0';
    return row;
}

std::string ExpandFullAscii93(const Code93Table& table, std::string_view data) {
    std::string out;
    for (const char c : data) {
        const std::string_view line = table.FullAscii(static_cast<unsigned char>(c));
        if (SentAsItself(c) || line.size() != 2 || line[0] == '0') {
            out += c;
            continue;
        }
        out += ShiftKey(line[0]);
        out += line[1];
    }
    return out;
}

Code93Checks Code93CheckValues(std::span<const int> values) {
    const int32_t c = static_cast<int32_t>(WeightedModulo(values, kCWeights, Code93Table::kCheckModulus, WeightsFrom::kRight));
    const int64_t k = WeightedSum(values, kKWeights, WeightsFrom::kRight) + c;
    return {c, static_cast<int32_t>(k % Code93Table::kCheckModulus)};
}

void DrawCode93Family(BranchContext& b) {
    const Code93Table table(b.table());
    std::string text = b.data;
    // Not cut to the data field's size: a cut shift pair would read as other data.
    if (b.workingCode() == kExtCode93) b.data = ExpandFullAscii93(table, b.data);
    std::string& modules = b.elements;
    modules.append(kStart);
    std::vector<int> values;
    for (const char c : b.data) {
        values.push_back(LookupCode93(table, b.params, c, modules, b.rowCount(), -1));
        if (b.failed()) return;
    }
    if (b.params->achk) {
        const Code93Checks checks = Code93CheckValues(values);
        LookupCode93(table, b.params, 0, modules, b.rowCount(), checks.c);
        LookupCode93(table, b.params, 0, modules, b.rowCount(), checks.k);
        if (b.params->schk) {
            text += table.Key(checks.c);
            text += table.Key(checks.k);
        }
    }
    modules.append(kStop);
    b.FinishModules(text, BearerOrder::kTextThenBearers);
}

}  // namespace kvx
