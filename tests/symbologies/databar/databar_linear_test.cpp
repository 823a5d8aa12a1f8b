// DataBar Omnidirectional, Truncated and Limited element widths: the item number read from the
// data, the layout of the 46 elements, the finder pair the checksum picks, the Limited range.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "korvexa.h"
#include "limited_reader.h"
#include "symbologies/databar/databar.h"

namespace kvx {
namespace {

std::vector<int> Widths(const std::string& s) {
    std::vector<int> w;
    for (char c : s) w.push_back(c - '0');
    return w;
}

int Sum(const std::vector<int>& w, size_t from, size_t count) {
    int s = 0;
    for (size_t i = from; i < from + count; ++i) s += w[i];
    return s;
}

TEST(DataBarItemValue, ThirteenDigitsFromEveryFormOfTheData) {
    struct Case {
        const char* data;
        int32_t errcode;
        int64_t value;
        const char* why;
    } cases[] = {
        {"0001234567890", 0, 1234567890, "13 digits"},
        {"00012345678905", 0, 1234567890, "14 digits: the check digit is dropped"},
        {"00012345678909", 0, 1234567890, "a wrong check digit is dropped untested"},
        {"(01)00012345678905", 0, 1234567890, "under its application identifier"},
        {"(01)0001234567890", 0, 1234567890, "13 digits under the identifier"},
        {"9999999999999", 0, 9999999999999, "the largest item value"},
        {"0000000000000", 0, 0, "the smallest"},
        {"000123456789", KVX_ERR_LENGTH, 0, "12 digits"},
        {"000123456789051", KVX_ERR_LENGTH, 0, "15 digits"},
        {"", KVX_ERR_LENGTH, 0, "nothing"},
        {"(01)", KVX_ERR_LENGTH, 0, "the identifier alone"},
        {"00012A4567890", KVX_ERR_CHAR, 0, "a letter would have ended the number and drawn item 12"},
        {"0001234567 90", KVX_ERR_CHAR, 0, "a space inside"},
        {"12(01)34567890123", KVX_ERR_CHAR, 0, "the identifier not at the start leaves part of it behind"},
    };
    for (const Case& c : cases) {
        int64_t value = -1;
        EXPECT_EQ(DataBarItemValue(c.data, value), c.errcode) << c.why;
        if (c.errcode == 0) EXPECT_EQ(value, c.value) << c.why;
    }
}

// The nine finder patterns: left finder at elements 10 to 14, right one reversed at 31 to 35.
const std::vector<std::string> kOmniFinders = {"38211", "35511", "33711", "31911", "27411",
                                               "25611", "23811", "15711", "13911"};

int FinderNumber(std::string f, bool reversed) {
    if (reversed) f = std::string(f.rbegin(), f.rend());
    for (size_t i = 0; i < kOmniFinders.size(); ++i)
        if (kOmniFinders[i] == f) return static_cast<int>(i);
    return -1;
}

TEST(DataBarOmni, FortySixElementsInTheirPlaces) {
    std::mt19937 rng(46);
    for (int round = 0; round < 200; ++round) {
        std::string data;
        for (int i = 0; i < 13; ++i) data += static_cast<char>('0' + rng() % 10);
        if (round == 0) data = "0000000000000";
        if (round == 1) data = "9999999999999";
        SCOPED_TRACE(data);
        std::string omni, truncated;
        ASSERT_EQ(EncodeDataBar(static_cast<int32_t>(DataBarKind::kOmnidirectional), data, omni), 0);
        ASSERT_EQ(EncodeDataBar(static_cast<int32_t>(DataBarKind::kTruncated), data, truncated), 0);
        EXPECT_EQ(omni, truncated) << "the same symbol, drawn shorter";
        ASSERT_EQ(omni.size(), 46u);
        const std::vector<int> w = Widths(omni);
        EXPECT_EQ(Sum(w, 0, 46), 96);
        EXPECT_EQ(omni.substr(0, 2), "11") << "left guard";
        EXPECT_EQ(omni.substr(44), "11") << "right guard";
        EXPECT_EQ(Sum(w, 2, 8), 16) << "outside left character";
        EXPECT_EQ(Sum(w, 15, 8), 15) << "inside left character";
        EXPECT_EQ(Sum(w, 23, 8), 15) << "inside right character";
        EXPECT_EQ(Sum(w, 36, 8), 16) << "outside right character";
        const int left = FinderNumber(omni.substr(10, 5), false), right = FinderNumber(omni.substr(31, 5), true);
        EXPECT_GE(left, 0);
        EXPECT_GE(right, 0);
        // The pairs (0, 8) and (8, 0) are not used.
        EXPECT_FALSE(left == 0 && right == 8);
        EXPECT_FALSE(left == 8 && right == 0);
        for (int x : w) EXPECT_TRUE(x >= 1 && x <= 9);
    }
}

TEST(DataBarOmni, ChecksumPicksTheFinderPair) {
    // Checksums (modulo 79) skip the pairs (0, 8) and (8, 0): checksum 7 is (0, 7), 8 is (1, 0),
    // 70 is (7, 8), 71 is (8, 1), 78 is (8, 8).
    struct Case {
        const char* data;
        int left, right;
        const char* why;
    } cases[] = {
        {"0000001192276", 8, 1, "checksum 71: after the skipped (8, 0)"},
        {"0000001817877", 8, 1, "checksum 71 again"},
    };
    for (const Case& c : cases) {
        std::string w;
        ASSERT_EQ(EncodeDataBarOmni(c.data, w), 0);
        EXPECT_EQ(FinderNumber(w.substr(10, 5), false), c.left) << c.why;
        EXPECT_EQ(FinderNumber(w.substr(31, 5), true), c.right) << c.why;
    }
}

TEST(DataBarOmni, DataFormsGiveOneSymbolAndErrorsGiveNone) {
    std::string reference;
    ASSERT_EQ(EncodeDataBarOmni("0001234567890", reference), 0);
    for (const char* same : {"00012345678905", "(01)00012345678905", "00012345678901"}) {
        std::string w;
        EXPECT_EQ(EncodeDataBarOmni(same, w), 0) << same;
        EXPECT_EQ(w, reference) << same;
    }
    struct Case {
        const char* data;
        int32_t errcode;
    } errors[] = {
        {"000123456789", KVX_ERR_LENGTH}, {"000123456789051", KVX_ERR_LENGTH}, {"00O1234567890", KVX_ERR_CHAR}};
    for (const Case& c : errors) {
        std::string w = "untouched";
        EXPECT_EQ(EncodeDataBarOmni(c.data, w), c.errcode) << c.data;
        EXPECT_EQ(w, "untouched") << "nothing written";
    }
}

TEST(DataBarLimited, ReadsBackAsItsValueWithItsCheckCharacter) {
    struct Case {
        const char* data;
        int32_t errcode;
        int64_t value;
        const char* why;
    } cases[] = {
        {"1234567890123", 0, 1234567890123, "an item number"},
        {"(01)15012345678907", 0, 1501234567890, "under its identifier with the check digit"},
        {"0000000000000", 0, 0, "the first value"},
        {"1999999999999", 0, 1999999999999, "the largest item number with indicator digit 1"},
        {"1101599640431", 0, 1101599640431, "checksum 88: the last check character"},
        {"2000000000000", KVX_ERR_LENGTH, 0, "indicator digit 2, though the characters could hold it"},
        {"2000001545030", KVX_ERR_LENGTH, 0, "the largest value the characters could hold"},
        {"2500000000000", KVX_ERR_LENGTH, 0, "indicator digit 2"},
        {"(01)25012345678905", KVX_ERR_LENGTH, 0, "indicator digit 2 under its identifier"},
        {"9999999999999", KVX_ERR_LENGTH, 0, "the largest 13 digits"},
        {"123456789012", KVX_ERR_LENGTH, 0, "12 digits"},
        {"123456789O123", KVX_ERR_CHAR, 0, "a letter O among the digits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::string w;
        ASSERT_EQ(EncodeDataBarLimited(c.data, w), c.errcode);
        if (c.errcode != 0) {
            EXPECT_TRUE(w.empty());
            continue;
        }
        ASSERT_EQ(w.size(), 46u);
        const std::vector<int> widths = Widths(w);
        EXPECT_EQ(Sum(widths, 0, 46), 74);
        EXPECT_EQ(Sum(widths, 2, 14), 26) << "left character";
        EXPECT_EQ(Sum(widths, 16, 14), 18) << "check character with its two closing elements";
        EXPECT_EQ(Sum(widths, 30, 14), 26) << "right character";
        const test::LimitedReading r = test::ReadLimited(widths);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.value, c.value);
        test::ExpectStandardCheckCharacter(r);
    }
}

TEST(DataBarLimited, EveryChecksumGivesTheStandardsCheckCharacter) {
#ifndef KVX_HAVE_ZINT
    GTEST_SKIP() << "libzint is not installed: the standard's check characters come from it";
#else
    // libzint knows all 89 check characters.
    for (size_t sum = 0; sum < 89; ++sum) ASSERT_EQ(test::ZintLimitedCheckCharacters()[sum].size(), 14u) << sum;
    // Random item values until every one of the 89 checksums has been drawn.
    std::mt19937_64 rng(70);
    std::set<int> checksums;
    for (int round = 0; round < 3000 && checksums.size() < 89; ++round) {
        const int64_t value = static_cast<int64_t>(rng() % 2000000000000ull);
        char data[16];
        std::snprintf(data, sizeof data, "%013lld", static_cast<long long>(value));
        SCOPED_TRACE(data);
        std::string w;
        ASSERT_EQ(EncodeDataBarLimited(data, w), 0);
        const test::LimitedReading r = test::ReadLimited(Widths(w));
        ASSERT_EQ(r.value, value);
        test::ExpectStandardCheckCharacter(r);
        if (HasFailure()) return;
        checksums.insert(r.checksum);
    }
    EXPECT_EQ(checksums.size(), 89u);
#endif
}

TEST(EncodeDataBar, KindsWithoutASymbolDrawNothing) {
    for (int32_t kind : {3, 4, 6, -1, 99}) {
        std::string w = "old";
        EXPECT_EQ(EncodeDataBar(kind, "0001234567890", w), 0) << kind;
        EXPECT_TRUE(w.empty()) << kind;
    }
}

}  // namespace
}  // namespace kvx
