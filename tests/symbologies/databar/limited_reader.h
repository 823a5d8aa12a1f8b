// A reader of DataBar Limited for the tests, from its 46 element widths, built from the
// symbology's character groups: no reader on this machine knows Limited.
#pragma once

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "combinations.h"

namespace kvx::test {

struct LimitedReading {
    bool ok = false;         // the guards and the check character's fixed elements are in place
    int64_t value = -1;      // the 13-digit item value, -1 when a character is not one
    int check = -1;          // the value the check character carries
    int expectedCheck = -2;  // the value the checksum of the two characters asks for
};

namespace limited {

struct Group {
    int oddModules;
    int widestOdd;
};
// The seven groups of a Limited character (26 modules, 7 odd and 7 even elements).
constexpr Group kGroups[] = {{17, 6}, {13, 5}, {9, 3}, {15, 5}, {11, 4}, {19, 8}, {7, 1}};

// The check character values, by checksum 0 to 88.
inline std::vector<int> CheckValues() {
    std::vector<int> v;
    const int ranges[][2] = {{0, 43},    {45, 45},   {52, 52},   {57, 57},   {63, 66},
                             {73, 79},   {82, 82},   {126, 130}, {132, 132}, {141, 146},
                             {210, 217}, {220, 220}, {316, 320}, {322, 323}, {326, 327}};
    for (const auto& r : ranges)
        for (int x = r[0]; x <= r[1]; ++x) v.push_back(x);
    return v;
}

inline const std::vector<std::vector<int>>& Cached(int modules, int elements, int widest, bool noNarrow) {
    static std::map<std::tuple<int, int, int, bool>, std::vector<std::vector<int>>> cache;
    auto key = std::make_tuple(modules, elements, widest, noNarrow);
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, AllCombinations(modules, elements, widest, noNarrow)).first;
    return it->second;
}

inline int Number(const std::vector<int>& widths, int widest, bool noNarrow) {
    int modules = 0;
    for (int x : widths) modules += x;
    const auto& all = Cached(modules, static_cast<int>(widths.size()), widest, noNarrow);
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == widths) return static_cast<int>(i);
    return -1;
}

// Odd (even positions) or even elements of a stretch of widths.
inline std::vector<int> Every(const std::vector<int>& w, size_t from, size_t count, size_t first) {
    std::vector<int> out;
    for (size_t i = first; i < count; i += 2) out.push_back(w[from + i]);
    return out;
}

// The value of the 14-element character at w[from]; -1 when it is none.
inline int64_t CharacterValue(const std::vector<int>& w, size_t from) {
    const std::vector<int> odd = Every(w, from, 14, 0), even = Every(w, from, 14, 1);
    int oddModules = 0;
    for (int x : odd) oddModules += x;
    int64_t boundary = 0;
    for (const Group& g : kGroups) {
        const int64_t oddCount = static_cast<int64_t>(Cached(g.oddModules, 7, g.widestOdd, true).size());
        const int64_t evenCount = static_cast<int64_t>(Cached(26 - g.oddModules, 7, 9 - g.widestOdd, false).size());
        if (g.oddModules == oddModules) {
            const int vo = Number(odd, g.widestOdd, true), ve = Number(even, 9 - g.widestOdd, false);
            if (vo < 0 || ve < 0) return -1;
            return boundary + vo * evenCount + ve;
        }
        boundary += oddCount * evenCount;
    }
    return -1;
}

}  // namespace limited

// widths: the 46 element widths, a space first.
inline LimitedReading ReadLimited(const std::vector<int>& w) {
    LimitedReading r;
    if (w.size() != 46) return r;
    r.ok = w[0] == 1 && w[1] == 1 && w[28] == 1 && w[29] == 1 && w[44] == 1 && w[45] == 1;
    const int64_t left = limited::CharacterValue(w, 2), right = limited::CharacterValue(w, 30);
    if (left >= 0 && right >= 0) r.value = left * 2013571 + right;
    const int a = limited::Number(limited::Every(w, 16, 12, 0), 3, true);
    const int b = limited::Number(limited::Every(w, 16, 12, 1), 3, true);
    if (a >= 0 && b >= 0) r.check = a * static_cast<int>(limited::Cached(8, 6, 3, true).size()) + b;
    // Weight of element k (left character 0 to 13, right 14 to 27): 3^k modulo 89.
    int sum = 0, weight = 1;
    for (int k = 0; k < 28; ++k) {
        sum += w[static_cast<size_t>(k < 14 ? 2 + k : 30 + k - 14)] * weight;
        weight = weight * 3 % 89;
    }
    r.expectedCheck = limited::CheckValues()[static_cast<size_t>(sum % 89)];
    return r;
}

}  // namespace kvx::test
