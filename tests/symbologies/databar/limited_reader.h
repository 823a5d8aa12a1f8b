// A reader of DataBar Limited for the tests, from its 46 element widths: the characters from the
// symbology's character groups, the checksum from its weights, and the check character the
// checksum asks for as libzint, an independent encoder, draws it (no reader on this machine knows
// Limited, and our own table of check characters is what the reading must check).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "combinations.h"
#ifdef KVX_HAVE_ZINT
#include "differential/zint_symbol.h"
#endif

namespace kvx::test {

struct LimitedReading {
    bool ok = false;        // the guards and the check character's two closing elements are in place
    int64_t value = -1;     // the 13-digit item value, -1 when a character is not one
    int checksum = -1;      // of the two characters' widths
    std::vector<int> check; // the check character's 14 widths
};

namespace limited {

struct Group {
    int oddModules;
    int widestOdd;
};
// The seven groups of a Limited character (26 modules, 7 odd and 7 even elements).
constexpr Group kGroups[] = {{17, 6}, {13, 5}, {9, 3}, {15, 5}, {11, 4}, {19, 8}, {7, 1}};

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

// The checksum of the characters: element k (left character 0 to 13, right 14 to 27) weighs
// 3^k modulo 89.
inline int Checksum(const std::vector<int>& w) {
    int sum = 0, weight = 1;
    for (int k = 0; k < 28; ++k) {
        sum += w[static_cast<size_t>(k < 14 ? 2 + k : 30 + k - 14)] * weight;
        weight = weight * 3 % 89;
    }
    return sum % 89;
}

// Element widths of a row of modules, from its first module (a space).
inline std::vector<int> Runs(const std::string& modules) {
    std::vector<int> w;
    char colour = '0';
    for (char m : modules) {
        if (w.empty() || m != colour) {
            w.push_back(0);
            colour = m;
        }
        ++w.back();
    }
    return w;
}

}  // namespace limited

// widths: the 46 element widths, a space first.
inline LimitedReading ReadLimited(const std::vector<int>& w) {
    LimitedReading r;
    if (w.size() != 46) return r;
    r.ok = w[0] == 1 && w[1] == 1 && w[28] == 1 && w[29] == 1 && w[44] == 1 && w[45] == 1;
    const int64_t left = limited::CharacterValue(w, 2), right = limited::CharacterValue(w, 30);
    if (left >= 0 && right >= 0) r.value = left * 2013571 + right;
    r.checksum = limited::Checksum(w);
    r.check.assign(w.begin() + 16, w.begin() + 30);
    return r;
}

#ifdef KVX_HAVE_ZINT
// The 89 check characters by checksum, as libzint draws them: libzint's symbols of random item
// values until every checksum has been seen. A checksum that two symbols give different check
// characters for is left empty, so that no reading agrees with it.
inline const std::array<std::vector<int>, 89>& ZintLimitedCheckCharacters() {
    static const std::array<std::vector<int>, 89> characters = [] {
        constexpr int kBarcodeDbarLtd = 30;  // BARCODE_DBAR_LTD
        std::array<std::vector<int>, 89> found;
        std::array<bool, 89> clash{};
        std::mt19937_64 rng(24724);
        size_t seen = 0;
        for (int round = 0; round < 20000 && seen < 89; ++round) {
            char digits[16];
            std::snprintf(digits, sizeof digits, "%013llu", static_cast<unsigned long long>(rng() % 2000000000000ull));
            const ZintSymbol z = ZintEncode(kBarcodeDbarLtd, digits);
            if (!z.ok() || z.rows.size() != 1 || z.rows[0].size() < 74) continue;
            const std::vector<int> w = limited::Runs(z.rows[0].substr(0, 74));
            if (w.size() != 46) continue;
            const int sum = limited::Checksum(w);
            const std::vector<int> check(w.begin() + 16, w.begin() + 30);
            auto& slot = found[static_cast<size_t>(sum)];
            if (slot.empty() && !clash[static_cast<size_t>(sum)]) {
                slot = check;
                ++seen;
            } else if (slot != check) {
                clash[static_cast<size_t>(sum)] = true;
                slot.clear();
            }
        }
        return found;
    }();
    return characters;
}
#endif

// The reading's check character is the one its checksum asks for, as libzint draws it. Without
// libzint there is nothing independent to hold it against, and it is not checked.
inline void ExpectStandardCheckCharacter(const LimitedReading& r) {
#ifdef KVX_HAVE_ZINT
    ASSERT_TRUE(r.checksum >= 0 && r.checksum < 89);
    EXPECT_EQ(r.check, ZintLimitedCheckCharacters()[static_cast<size_t>(r.checksum)]) << "checksum " << r.checksum;
#else
    (void)r;
#endif
}

}  // namespace kvx::test
