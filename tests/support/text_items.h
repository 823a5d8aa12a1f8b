// Compares placed text items (drawn or laid out) with a table of expected ones.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "korvexa.h"

namespace kvxtest {

struct ExpectedText {
    const char* text;
    int x, y;
    unsigned align;
    RECT clip;
};

inline bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Item has text, x, y, align and clip fields.
template <class Item>
void ExpectTextItems(const std::vector<Item>& got, const std::vector<ExpectedText>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i].text);
        EXPECT_EQ(got[i].text, want[i].text);
        EXPECT_EQ(got[i].x, want[i].x);
        EXPECT_EQ(got[i].y, want[i].y);
        EXPECT_EQ(got[i].align, want[i].align);
        EXPECT_TRUE(SameRect(got[i].clip, want[i].clip))
            << got[i].clip.left << "," << got[i].clip.top << "," << got[i].clip.right << "," << got[i].clip.bottom;
    }
}

}  // namespace kvxtest
