#include "symbologies/databar/databar_widths.h"

#include <algorithm>

namespace kvx {

int32_t CountCombinations(int32_t n, int32_t r) {
    const int32_t minDenominator = std::min(r, n - r);
    const int32_t maxDenominator = std::max(r, n - r);
    int32_t value = 1;
    int32_t j = 1;
    for (int32_t i = n; i > maxDenominator; --i) {
        value *= i;
        if (j <= minDenominator) value /= j++;
    }
    for (; j <= minDenominator; ++j) value /= j;
    return value;
}

ElementWidths DataBarWidths(int32_t value, int32_t modules, int elements, int32_t widest, bool noNarrow) {
    ElementWidths out;
    elements = std::clamp(elements, 2, kDataBarMaxElements);
    out.count = elements;
    int32_t n = modules;
    bool narrowBefore = false;  // an element before this one is one module wide
    int bar = 0;
    for (; bar < elements - 1; ++bar) {
        const int32_t rest = elements - bar - 1;  // elements after this one
        int32_t width = 1;
        int32_t sub = 0;
        // Widths grow while the value lies beyond the combinations of the narrower ones; the
        // remaining elements keep at least a module each, so an out-of-range value stops there.
        for (; width < n - rest; ++width) {
            sub = CountCombinations(n - width - 1, rest - 1);
            if (!noNarrow && !narrowBefore && width > 1 && n - width - rest >= rest)
                sub -= CountCombinations(n - width - rest - 1, rest - 1);  // none of them narrow
            if (rest > 1) {
                int32_t tooWide = 0;
                for (int32_t w = n - width - (rest - 1); w > widest; --w)
                    tooWide += CountCombinations(n - width - w - 1, rest - 2);
                sub -= tooWide * rest;
            } else if (n - width > widest) {
                --sub;
            }
            if (value < sub) break;
            value -= sub;
        }
        n -= width;
        if (width == 1) narrowBefore = true;
        out.width[static_cast<size_t>(bar)] = width;
    }
    out.width[static_cast<size_t>(bar)] = n;
    return out;
}

const CharacterGroup& GroupOf(std::span<const CharacterGroup> groups, int32_t value) {
    size_t g = 0;
    while (g + 1 < groups.size() && groups[g + 1].boundary <= value) ++g;
    return groups[g];
}

CharacterWidths Interleave(const ElementWidths& odd, const ElementWidths& even) {
    CharacterWidths c;
    c.count = odd.count + even.count;
    for (int i = 0; i < odd.count; ++i) {
        c.width[static_cast<size_t>(2 * i)] = odd[i];
        c.width[static_cast<size_t>(2 * i + 1)] = even[i];
    }
    return c;
}

CharacterWidths DataBarCharacter(const CharacterSet& set, int32_t value) {
    const CharacterGroup& g = GroupOf(set.groups, value);
    const int32_t v = value - g.boundary;
    const int32_t oddValue = set.oddFastest ? v % g.combinations : v / g.combinations;
    const int32_t evenValue = set.oddFastest ? v / g.combinations : v % g.combinations;
    const ElementWidths odd = DataBarWidths(oddValue, g.oddModules, set.elements, g.widestOdd, set.oddNoNarrow);
    const ElementWidths even = DataBarWidths(evenValue, set.modules - g.oddModules, set.elements,
                                             kDataBarWidestPair - g.widestOdd, !set.oddNoNarrow);
    return Interleave(odd, even);
}

void AppendElements(std::string& out, const CharacterWidths& c, bool reversed) {
    for (int i = 0; i < c.count; ++i) out += static_cast<char>('0' + c[reversed ? c.count - 1 - i : i]);
}

void AppendElements(std::string& out, std::string_view widths, bool reversed) {
    if (reversed)
        out.append(widths.rbegin(), widths.rend());
    else
        out.append(widths);
}

}  // namespace kvx
