// Check digits shared by the encoders: the GS1 modulo 10, and weighted sums modulo any number.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kvx {

// The GS1 modulo-10 check digit of EAN/UPC, ITF-14, EAN-14 and SSCC: weights 3, 1, 3 ... from
// the rightmost character, check = ((sum + 9) / 10) x 10 - sum, which is (10 - sum mod 10)
// mod 10 for digits. Every character counts as its byte value minus '0', so a non-digit gives
// a value the digit encoders refuse (it may lie outside 0 to 9).
int Gs1CheckDigit(std::string_view digits);

// Which end of the data the first weight belongs to; the weights repeat from there.
enum class WeightsFrom { kLeft, kRight };

// Sum of value x weight over the characters (each counting as its byte value minus '0'), the
// weights repeating from the given end.
int64_t WeightedSum(std::string_view digits, std::span<const int> weights, WeightsFrom from);
// The same over values already looked up (table rows, check values).
int64_t WeightedSum(std::span<const int> values, std::span<const int> weights, WeightsFrom from);

// The weighted sum modulo `modulus`, as a residue 0 .. modulus - 1 (also when a non-digit
// makes the sum negative).
int WeightedModulo(std::string_view digits, std::span<const int> weights, int modulus, WeightsFrom from);
int WeightedModulo(std::span<const int> values, std::span<const int> weights, int modulus, WeightsFrom from);

// The modulo 10 check of Codabar and MSI: the characters at the 1st, 3rd, ... places from the
// right, in their order, form a number N; s = the digit sum of 2N plus the values of the other
// characters; the check is the next multiple of 10 not below s, minus s. values holds each
// character's digit (0 to 15) from the left; 2N is doubled digit by digit with its carries, so
// the digit sum is exact at any length.
int DoubledDigitSumCheck(std::span<const int> values);

}  // namespace kvx
