// GS1 DataBar Omnidirectional (and Truncated, the same symbol drawn shorter).
#include <array>
#include <string_view>

#include "symbologies/databar/databar.h"
#include "symbologies/databar/databar_widths.h"

namespace kvx {

namespace {

constexpr int64_t kPairValues = 4537077;  // the values of one pair: outside 2841 x inside 1597
constexpr int32_t kInsideValues = 1597;
constexpr int32_t kOutsideModules = 16;
constexpr int32_t kInsideModules = 15;
constexpr int kSetElements = 4;
constexpr int kCharacters = 4;
constexpr int kCharacterElements = 2 * kSetElements;
constexpr int32_t kChecksumModulus = 79;
// Eight weights a character: outside left, inside left, outside right, inside right.
constexpr auto kWeights = ChecksumWeights<kCharacters * kCharacterElements>(kChecksumModulus);
static_assert(kWeights[8] == 4 && kWeights[16] == 16 && kWeights[31] == 59);

// Outside characters (values 0 to 2840): combinations are those of the even elements.
constexpr CharacterGroup kOutsideGroups[] = {
    {0, 1, 12, 8}, {161, 10, 10, 6}, {961, 34, 8, 4}, {2015, 70, 6, 3}, {2715, 126, 4, 1},
};
// Inside characters (values 0 to 1596): combinations are those of the odd elements.
constexpr CharacterGroup kInsideGroups[] = {
    {0, 4, 5, 2},
    {336, 20, 7, 4},
    {1036, 48, 9, 6},
    {1516, 81, 11, 8},
};

constexpr std::array<std::string_view, 9> kFinders = {
    "38211", "35511", "33711", "31911", "27411", "25611", "23811", "15711", "13911",
};
constexpr int kFinderCount = static_cast<int>(kFinders.size());

constexpr CharacterSet kOutside = {kOutsideGroups, kOutsideModules, kSetElements, false, true};
constexpr CharacterSet kInside = {kInsideGroups, kInsideModules, kSetElements, true, false};

// The checksum of the four characters, as the finder pair (left * 9 + right) it selects.
int32_t FinderPairValue(const std::array<CharacterWidths, kCharacters>& characters) {
    int32_t sum = 0;
    for (int c = 0; c < kCharacters; ++c)
        for (int i = 0; i < kCharacterElements; ++i)
            sum += characters[static_cast<size_t>(c)][i] * kWeights[static_cast<size_t>(c * kCharacterElements + i)];
    int32_t checksum = sum % kChecksumModulus;
    // The pairs (0, 8) and (8, 0) are never used.
    if (checksum >= 8) ++checksum;
    if (checksum >= 72) ++checksum;
    return checksum;
}

}  // namespace

int32_t EncodeDataBarOmni(std::string_view data, std::string& widths) {
    int64_t value = 0;
    if (const int32_t error = DataBarItemValue(data, value)) return error;
    const int64_t left = value / kPairValues;
    const int64_t right = value % kPairValues;
    const std::array<CharacterWidths, kCharacters> characters = {
        DataBarCharacter(kOutside, static_cast<int32_t>(left / kInsideValues)),
        DataBarCharacter(kInside, static_cast<int32_t>(left % kInsideValues)),
        DataBarCharacter(kOutside, static_cast<int32_t>(right / kInsideValues)),
        DataBarCharacter(kInside, static_cast<int32_t>(right % kInsideValues)),
    };
    const int32_t pair = FinderPairValue(characters);
    widths.clear();
    widths += "11";
    AppendElements(widths, characters[0], false);
    AppendElements(widths, kFinders[static_cast<size_t>(pair / kFinderCount)], false);
    AppendElements(widths, characters[1], true);
    AppendElements(widths, characters[3], false);
    AppendElements(widths, kFinders[static_cast<size_t>(pair % kFinderCount)], true);
    AppendElements(widths, characters[2], true);
    widths += "11";
    return 0;
}

}  // namespace kvx
