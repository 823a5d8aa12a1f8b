// GS1 DataBar Limited.
#include <array>
#include <string_view>

#include "symbologies/databar/databar.h"
#include "symbologies/databar/databar_widths.h"

namespace kvx {

namespace {

constexpr int64_t kCharacterValues = 2013571;
// Limited holds item numbers with the indicator digit 0 or 1 only.
constexpr int64_t kValueLimit = 2000000000000;
constexpr int32_t kCharacterModules = 26;
constexpr int kSetElements = 7;
constexpr int kCharacterElements = 2 * kSetElements;
constexpr int32_t kChecksumModulus = 89;
// Fourteen weights a character: left, then right.
constexpr auto kWeights = ChecksumWeights<2 * kCharacterElements>(kChecksumModulus);
static_assert(kWeights[13] == 66 && kWeights[14] == 20 && kWeights[27] == 74);

constexpr CharacterGroup kGroups[] = {
    {0, 28, 17, 6},         {183064, 728, 13, 5}, {820064, 6454, 9, 3},   {1000776, 203, 15, 5},
    {1491021, 2408, 11, 4}, {1979845, 1, 19, 8},  {1996939, 16632, 7, 1},
};

// The check character of each checksum 0 to 88: its value among the 441 combinations of two
// six-element sets of 8 modules.
constexpr std::array<int16_t, kChecksumModulus> kCheckValues = {
    0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  17,  18,  19,  20,  21,  22,
    23,  24,  25,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35,  36,  37,  38,  39,  40,  41,  42,  43,  45,  52,
    57,  63,  64,  65,  66,  73,  74,  75,  76,  77,  78,  79,  82,  126, 127, 128, 129, 130, 132, 141, 142, 143, 144,
    145, 146, 210, 211, 212, 213, 214, 215, 216, 217, 220, 316, 317, 318, 319, 320, 322, 323, 326, 337,
};
constexpr int32_t kCheckSetCombinations = 21;
constexpr int32_t kCheckSetModules = 8;
constexpr int kCheckSetElements = 6;
constexpr int32_t kCheckWidest = 3;

constexpr CharacterSet kCharacters = {kGroups, kCharacterModules, kSetElements, false, true};

int32_t Checksum(const CharacterWidths& left, const CharacterWidths& right) {
    int32_t sum = 0;
    for (int i = 0; i < kCharacterElements; ++i) {
        sum += left[i] * kWeights[static_cast<size_t>(i)];
        sum += right[i] * kWeights[static_cast<size_t>(kCharacterElements + i)];
    }
    return sum % kChecksumModulus;
}

}  // namespace

int32_t EncodeDataBarLimited(std::string_view data, std::string& widths) {
    int64_t value = 0;
    if (const int32_t error = DataBarItemValue(data, value)) return error;
    if (value >= kValueLimit) return KVX_ERR_LENGTH;
    const int64_t left = value / kCharacterValues;
    const CharacterWidths leftCharacter = DataBarCharacter(kCharacters, static_cast<int32_t>(left));
    const CharacterWidths rightCharacter =
        DataBarCharacter(kCharacters, static_cast<int32_t>(value % kCharacterValues));
    const int32_t check = kCheckValues[static_cast<size_t>(Checksum(leftCharacter, rightCharacter))];
    const ElementWidths first =
        DataBarWidths(check / kCheckSetCombinations, kCheckSetModules, kCheckSetElements, kCheckWidest, true);
    const ElementWidths second =
        DataBarWidths(check % kCheckSetCombinations, kCheckSetModules, kCheckSetElements, kCheckWidest, true);
    widths.clear();
    widths += "11";
    AppendElements(widths, leftCharacter, false);
    AppendElements(widths, Interleave(first, second), false);
    widths += "11";
    AppendElements(widths, rightCharacter, false);
    widths += "11";
    return 0;
}

}  // namespace kvx
