// The combinatorial helpers of GS1 DataBar: counting combinations and turning a character value
// into the widths of its elements. Every DataBar symbology builds its characters with them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kvx {

// The most elements of one character set in any DataBar symbology (Limited: 7).
constexpr int kDataBarMaxElements = 7;

// The widths of one set of elements (odd or even elements of a character), in modules.
struct ElementWidths {
    std::array<int, kDataBarMaxElements> width{};
    int count = 0;

    int operator[](int i) const { return width[static_cast<size_t>(i)]; }
};

// The combinations of r items out of n, in 32-bit integers: multiplied by the larger factors and
// divided by the smaller ones as soon as possible, so that the sizes DataBar uses never overflow.
int32_t CountCombinations(int32_t n, int32_t r);

// The widths of the value-th combination (in ascending order of the widths, first element
// first) of `elements` elements summing to `modules` modules, none wider than `widest`; unless
// noNarrow is set, at least one element is one module wide. The last element takes the modules
// that remain. elements is 2 to kDataBarMaxElements.
ElementWidths DataBarWidths(int32_t value, int32_t modules, int elements, int32_t widest, bool noNarrow);

// One group of a DataBar character set: the characters from `boundary` on split into an odd
// and an even value by `combinations`, the combinations of the set that varies fastest.
struct CharacterGroup {
    int32_t boundary;
    int32_t combinations;
    int32_t oddModules;  // modules of the odd elements; the even ones take the rest
    int32_t widestOdd;   // the widest odd element; the widest even one is 9 minus it
};

// The group of a character value: the last whose boundary is not above it.
const CharacterGroup& GroupOf(std::span<const CharacterGroup> groups, int32_t value);

// The elements of one character, odd and even widths interleaved, odd first.
struct CharacterWidths {
    std::array<int, 2 * kDataBarMaxElements> width{};
    int count = 0;

    int operator[](int i) const { return width[static_cast<size_t>(i)]; }
};
CharacterWidths Interleave(const ElementWidths& odd, const ElementWidths& even);

// The widest odd and the widest even element of a character add up to this.
constexpr int32_t kDataBarWidestPair = 9;

// One kind of character: its groups, its modules and elements per set, which set's value varies
// fastest, and which set may have no narrow element (the other must have one).
struct CharacterSet {
    std::span<const CharacterGroup> groups;
    int32_t modules;
    int elements;  // of each set
    bool oddFastest;
    bool oddNoNarrow;
};

// The elements of the character of that value.
CharacterWidths DataBarCharacter(const CharacterSet& set, int32_t value);

// Appends widths as digits, forward or read from the last element.
void AppendElements(std::string& out, const CharacterWidths& c, bool reversed);
void AppendElements(std::string& out, std::string_view widths, bool reversed);

// The checksum weights of every DataBar symbology: weight k is 3^k modulo the checksum's modulus.
template <size_t N>
constexpr std::array<int32_t, N> ChecksumWeights(int32_t modulus) {
    std::array<int32_t, N> w{};
    int32_t x = 1;
    for (size_t k = 0; k < N; ++k) {
        w[k] = x;
        x = x * 3 % modulus;
    }
    return w;
}

}  // namespace kvx
