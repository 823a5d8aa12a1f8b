// The combinatorial helpers of DataBar against a brute-force enumeration of element widths,
// for every character set the three symbologies use.
#include "symbologies/databar/databar_widths.h"

#include <gtest/gtest.h>

#include <vector>

#include "combinations.h"

namespace kvx {
namespace {

TEST(CountCombinations, SmallerFactorsDividedOutEarly) {
    struct Case {
        int n, r, expected;
        const char* why;
    } cases[] = {
        {5, 2, 10, "the smaller denominator"},
        {5, 3, 10, "symmetric"},
        {16, 5, 4368, "a Limited character set"},
        {24, 5, 42504, "the largest count a Limited character asks for"},
        {7, 0, 1, "choosing none"},
        {7, 7, 1, "choosing all"},
        {0, 0, 1, "nothing"},
    };
    for (const Case& c : cases) EXPECT_EQ(CountCombinations(c.n, c.r), c.expected) << c.why;
}

// The character sets of the three symbologies: modules, elements, widest element, no-narrow.
struct Set {
    int modules, elements, widest;
    bool noNarrow;
    const char* why;
};

const Set kSets[] = {
    {12, 4, 8, true, "Omnidirectional outside, odd elements of group 0"},
    {4, 4, 1, false, "Omnidirectional outside, even elements of group 0: one combination"},
    {6, 4, 3, true, "Omnidirectional outside group 3, odd"},
    {10, 4, 6, false, "Omnidirectional outside group 3, even"},
    {5, 4, 2, false, "Omnidirectional inside group 0, odd"},
    {10, 4, 7, true, "Omnidirectional inside group 0, even"},
    {11, 4, 8, false, "Omnidirectional inside group 3, odd"},
    {17, 7, 6, true, "Limited group 0, odd"},
    {9, 7, 3, false, "Limited group 0, even"},
    {19, 7, 8, true, "Limited group 5, odd"},
    {7, 7, 1, false, "Limited group 5, even: every element one module"},
    {7, 7, 1, true, "Limited group 6, odd: every element one module"},
    {19, 7, 8, false, "Limited group 6, even"},
    {8, 6, 3, true, "Limited check character sets"},
    {12, 4, 7, false, "Expanded group 0, odd"},
    {5, 4, 2, true, "Expanded group 0, even"},
    {4, 4, 1, false, "Expanded group 4, odd"},
    {13, 4, 8, true, "Expanded group 4, even"},
};

TEST(DataBarWidths, EveryValueGivesItsCombinationInOrder) {
    for (const Set& s : kSets) {
        SCOPED_TRACE(s.why);
        const auto all = test::AllCombinations(s.modules, s.elements, s.widest, s.noNarrow);
        ASSERT_FALSE(all.empty());
        for (size_t v = 0; v < all.size(); ++v) {
            const ElementWidths w = DataBarWidths(static_cast<int32_t>(v), s.modules, s.elements, s.widest, s.noNarrow);
            ASSERT_EQ(w.count, s.elements);
            const std::vector<int> got(w.width.begin(), w.width.begin() + w.count);
            ASSERT_EQ(got, all[v]) << "value " << v;
        }
    }
}

TEST(DataBarWidths, ValuePastTheLastCombinationStaysInsideTheModules) {
    // A value beyond the set still gives elements of at least one module that sum up.
    const ElementWidths w = DataBarWidths(5000, 8, 6, 3, true);
    int sum = 0;
    for (int i = 0; i < w.count; ++i) {
        EXPECT_GE(w[i], 1);
        sum += w[i];
    }
    EXPECT_EQ(sum, 8);
}

}  // namespace
}  // namespace kvx
