// Every combination of element widths by brute force, in the order DataBar numbers them: the
// first element's width ascending, then the second's, and so on.
#pragma once

#include <functional>
#include <vector>

namespace kvx::test {

// The widths of `elements` elements summing to `modules`, none wider than `widest`, and unless
// noNarrow at least one of them one module wide.
inline std::vector<std::vector<int>> AllCombinations(int modules, int elements, int widest, bool noNarrow) {
    std::vector<std::vector<int>> out;
    std::vector<int> w(static_cast<size_t>(elements));
    std::function<void(int, int)> fill = [&](int i, int left) {
        if (i == elements - 1) {
            if (left < 1 || left > widest) return;
            w[static_cast<size_t>(i)] = left;
            bool narrow = false;
            for (int x : w) narrow = narrow || x == 1;
            if (noNarrow || narrow) out.push_back(w);
            return;
        }
        for (int x = 1; x <= widest && x <= left - (elements - 1 - i); ++x) {
            w[static_cast<size_t>(i)] = x;
            fill(i + 1, left - x);
        }
    };
    fill(0, modules);
    return out;
}

// The number of a combination among AllCombinations, -1 when it is not one of them.
inline int CombinationNumber(const std::vector<int>& widths, int widest, bool noNarrow) {
    int modules = 0;
    for (int x : widths) modules += x;
    const auto all = AllCombinations(modules, static_cast<int>(widths.size()), widest, noNarrow);
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == widths) return static_cast<int>(i);
    return -1;
}

}  // namespace kvx::test
