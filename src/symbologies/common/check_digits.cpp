#include "symbologies/common/check_digits.h"

#include <cstddef>

namespace kvx {

namespace {

template <typename ValueAt>
int64_t Sum(size_t n, ValueAt value, std::span<const int> weights, WeightsFrom from) {
    if (weights.empty()) return 0;
    int64_t sum = 0;
    size_t w = 0;
    for (size_t k = 0; k < n; ++k) {
        const size_t i = from == WeightsFrom::kLeft ? k : n - 1 - k;
        sum += static_cast<int64_t>(value(i)) * weights[w];
        if (++w == weights.size()) w = 0;
    }
    return sum;
}

int Residue(int64_t sum, int modulus) {
    if (modulus <= 0) return 0;
    return static_cast<int>(((sum % modulus) + modulus) % modulus);
}

}  // namespace

int64_t WeightedSum(std::string_view digits, std::span<const int> weights, WeightsFrom from) {
    return Sum(
        digits.size(), [&](size_t i) { return static_cast<unsigned char>(digits[i]) - '0'; }, weights, from);
}

int64_t WeightedSum(std::span<const int> values, std::span<const int> weights, WeightsFrom from) {
    return Sum(values.size(), [&](size_t i) { return values[i]; }, weights, from);
}

int WeightedModulo(std::string_view digits, std::span<const int> weights, int modulus, WeightsFrom from) {
    return Residue(WeightedSum(digits, weights, from), modulus);
}

int WeightedModulo(std::span<const int> values, std::span<const int> weights, int modulus, WeightsFrom from) {
    return Residue(WeightedSum(values, weights, from), modulus);
}

int Gs1CheckDigit(std::string_view digits) {
    // The weights 3, 1, 3, ... from the right: the two sums apart, weighted once. Every EAN and
    // GS1 drawing computes this.
    auto value = [&](size_t i) { return static_cast<unsigned char>(digits[i]) - '0'; };
    int64_t three = 0, one = 0;
    size_t k = digits.size();
    for (; k >= 2; k -= 2) {
        three += value(k - 1);
        one += value(k - 2);
    }
    if (k == 1) three += value(0);
    const int64_t sum = 3 * three + one;
    return static_cast<int>(((sum + 9) / 10) * 10 - sum);
}

int DoubledDigitSumCheck(std::span<const int> values) {
    int64_t sum = 0;
    int carry = 0;  // of the doubling, from the lower places of N
    bool doubled = true;
    for (size_t k = values.size(); k-- > 0; doubled = !doubled) {
        if (!doubled) {
            sum += values[k];
            continue;
        }
        const int twice = 2 * values[k] + carry;
        sum += twice % 10;
        carry = twice / 10;
    }
    for (; carry > 0; carry /= 10) sum += carry % 10;
    return static_cast<int>((10 - sum % 10) % 10);
}

}  // namespace kvx
