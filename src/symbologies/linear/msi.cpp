#include "symbologies/linear/msi.h"

#include <vector>

#include "symbologies/common/check_digits.h"

namespace kvx {

namespace {

constexpr int kModulo11Weights[] = {2, 3, 4, 5, 6, 7};
constexpr int kBits = 4;

std::vector<int> Values(std::string_view data) {
    std::vector<int> values;
    // A character that is not a digit is refused when the symbol is encoded.
    for (const char c : data) values.push_back(HexValue(c) < 0 ? 0 : HexValue(c));
    return values;
}

}  // namespace

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

char MsiModulo10(std::string_view data) { return static_cast<char>('0' + DoubledDigitSumCheck(Values(data))); }

int MsiModulo11(std::string_view data) {
    return (11 - WeightedModulo(Values(data), kModulo11Weights, 11, WeightsFrom::kRight)) % 11;
}

std::string MsiCheckDigits(std::string_view data, bool twoModulo10, bool modulo11) {
    std::string checked(data);
    if (twoModulo10) {
        checked += MsiModulo10(checked);
    } else if (modulo11) {
        // A check value of 10 is written as the two digits "10", as MSI readers take it.
        checked += std::to_string(MsiModulo11(checked));
    }
    checked += MsiModulo10(checked);
    return checked.substr(data.size());
}

void DrawMsi(BranchContext& b) {
    std::string data = b.data;
    std::string text = b.data;
    if (b.params->achk) {
        data += MsiCheckDigits(b.data, b.ex1(), b.ex2());
        if (b.params->schk) text = data;
    }
    std::string& modules = b.elements;
    modules.append("0110");
    for (const char c : data) {
        const int v = HexValue(c);
        if (v < 0) {
            b.Fail(KVX_ERR_CHAR);
            return;
        }
        for (int bit = kBits - 1; bit >= 0; --bit) modules.append((v >> bit & 1) ? "110" : "100");
    }
    modules.append("10010");
    b.FinishModules(text, BearerOrder::kTextThenBearers);
}

}  // namespace kvx
