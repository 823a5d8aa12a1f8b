#include "symbologies/linear/code11.h"

#include <vector>

#include "params/pattern_tables.h"
#include "symbologies/common/check_digits.h"
#include "symbologies/linear/two_of_five.h"

namespace kvx {

namespace {

constexpr int kCWeights[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
constexpr int kKWeights[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
constexpr int kModulus = 11;
constexpr size_t kDataForK = 11;
constexpr int kDashValue = 10;

// '-' (and whatever sorts below '0') is 10.
int Value(char c) { return c < '0' ? kDashValue : c - '0'; }

char CheckCharacter(std::string_view data, std::span<const int> weights) {
    std::vector<int> values;
    for (const char c : data) values.push_back(Value(c));
    const int check = WeightedModulo(values, weights, kModulus, WeightsFrom::kRight);
    return check == kDashValue ? '-' : static_cast<char>('0' + check);
}

}  // namespace

std::string Code11CheckCharacters(std::string_view data) {
    std::string checks(1, CheckCharacter(data, kCWeights));
    if (data.size() >= kDataForK) checks += CheckCharacter(std::string(data) + checks, kKWeights);
    return checks;
}

void DrawCode11(BranchContext& b) {
    std::string data = b.data;
    std::string text = b.data;
    if (b.params->achk) {
        data += Code11CheckCharacters(b.data);
        if (b.params->schk) text = data;
    }
    b.elements.append("010110010");
    EncodeDigitRows(Code11Table(b.table()), b.params, data, b.elements, true);
    if (b.failed()) return;
    b.elements.append("10110010");
    b.FinishModules(text, BearerOrder::kTextThenBearers);
}

}  // namespace kvx
