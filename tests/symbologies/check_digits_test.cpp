// The check digits and the width-to-module step the encoders share.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "symbologies/common/check_digits.h"
#include "symbologies/common/modules.h"

namespace kvx {
namespace {

TEST(Gs1CheckDigit, WeightsThreeOneFromTheRight) {
    struct Case {
        const char* digits;
        int check;
    } cases[] = {
        {"590123412345", 7},        // EAN-13 example
        {"9638507", 4},             // EAN-8 example
        {"04210000526", 4},         // UPC-A expansion of UPC-E 425261
        {"14210000526", 1},         // the same with number system 1
        {"978030640615", 7},        // ISBN 0-306-40615-2 as EAN-13
        {"1234567890123", 1},       // EAN-14 item number
        {"00000000000000000", 0},   // SSCC of zeros
        {"000000000000", 0},        // sum 0 gives 0, not 10
        {"0", 0},
        {"1", 7},                   // weight 3 on the rightmost digit
        {"1234:67", 5},             // a colon counts as 10: 21 + 6 + 30 + 4 + 9 + 2 + 3 = 75
        {"", 0},                    // nothing to weigh
        {"\x01", 11},               // a control byte weighs -47 x 3: no digit comes out
    };
    for (const Case& c : cases) EXPECT_EQ(Gs1CheckDigit(c.digits), c.check) << c.digits;
}

TEST(WeightedModulo, WeightsRepeatFromTheGivenEnd) {
    const std::vector<int> pzn{2, 3, 4, 5, 6, 7};
    const std::vector<int> poste{8, 6, 4, 2, 3, 5, 9, 7};
    const std::vector<int> threeNine{3, 9};
    const std::vector<int> threeOne{3, 1};
    struct Case {
        const char* digits;
        const std::vector<int>& weights;
        int modulus;
        WeightsFrom from;
        int expected;
        const char* why;
    } cases[] = {
        {"123456", pzn, 11, WeightsFrom::kLeft, 2, "PZN: 2 + 6 + 12 + 20 + 30 + 42 = 112"},
        {"12345678", poste, 11, WeightsFrom::kLeft, 6, "Poste Italiane 39: 204 modulo 11"},
        {"86104", threeNine, 10, WeightsFrom::kRight, 3, "five-digit add-on: 3x4 + 9x0 + 3x1 + 9x6 + 3x8 = 93"},
        {"12", threeNine, 10, WeightsFrom::kRight, 5, "from the right the 2 takes weight 3"},
        {"12", threeNine, 10, WeightsFrom::kLeft, 1, "from the left the 1 takes weight 3"},
        {"1234567", threeOne, 10, WeightsFrom::kRight, 0, "the weights repeat past their end: 60"},
        {"/", threeOne, 10, WeightsFrom::kRight, 7, "a negative sum (-3) still gives a residue 0 to 9"},
        {"", pzn, 11, WeightsFrom::kLeft, 0, "nothing to weigh"},
    };
    for (const Case& c : cases) EXPECT_EQ(WeightedModulo(c.digits, c.weights, c.modulus, c.from), c.expected) << c.why;

    // Values already looked up: the SICI form, modulo 37.
    const std::vector<int> values{36, 1, 2};
    EXPECT_EQ(WeightedSum(values, threeOne, WeightsFrom::kRight), 3 * 2 + 1 * 1 + 3 * 36);
    EXPECT_EQ(WeightedModulo(values, threeOne, 37, WeightsFrom::kRight), 115 % 37);
}

TEST(AppendWidths, RunWidthsBecomeAlternatingModules) {
    struct Case {
        const char* before;
        const char* widths;
        bool firstDark;
        const char* modules;
        const char* why;
    } cases[] = {
        {"", "3211", false, "0001101", "EAN set A digit 0: space first"},
        {"", "1123", false, "0100111", "EAN set B digit 0: the widths mirrored, space first"},
        {"", "3211", true, "1110010", "EAN set C digit 0: bar first"},
        {"101", "11", true, "10110", "appends to what is there"},
        {"", "", true, "", "no widths, no modules"},
        {"", "909", false, "000000000000000000", "a zero width keeps the colour sequence"},
    };
    for (const Case& c : cases) {
        std::string m = c.before;
        AppendWidths(m, c.widths, c.firstDark);
        EXPECT_EQ(m, c.modules) << c.why;
    }
}

}  // namespace
}  // namespace kvx
