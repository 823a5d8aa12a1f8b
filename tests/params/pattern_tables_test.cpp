// Structural checks of the pattern tables against the rules of their symbologies.
#include "params/pattern_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "params/catalogue.h"

namespace kvx {
namespace {

const PatternTable& T(int family) {
    const PatternTable* t = GetPatternTable(family);
    EXPECT_NE(t, nullptr) << "family " << family;
    return *t;
}

// Element widths of a module string that starts with a bar ('1').
std::vector<int> Runs(std::string_view modules) {
    std::vector<int> runs;
    for (size_t i = 0; i < modules.size();) {
        size_t j = i;
        while (j < modules.size() && modules[j] == modules[i]) ++j;
        runs.push_back(static_cast<int>(j - i));
        i = j;
    }
    return runs;
}

int Sum(const std::vector<int>& v, size_t from, size_t step) {
    int s = 0;
    for (size_t i = from; i < v.size(); i += step) s += v[i];
    return s;
}

// Wide/narrow form of a run list: '1' where the element is wider than one module.
std::string WideForm(const std::vector<int>& runs) {
    std::string s;
    for (int r : runs) s += r > 1 ? '1' : '0';
    return s;
}

// Splits the text into lines at CR LF; the text must end with a line end.
std::vector<std::string> Lines(const char* text) {
    std::vector<std::string> lines;
    std::string_view rest(text);
    while (!rest.empty()) {
        const size_t end = rest.find("\r\n");
        EXPECT_NE(end, std::string_view::npos) << "text not ended by CR LF";
        if (end == std::string_view::npos) break;
        lines.emplace_back(rest.substr(0, end));
        rest.remove_prefix(end + 2);
    }
    return lines;
}

// ---- selection ----

TEST(PatternTableSelection, EveryFamilyHasItsTableAndNoOtherDoes) {
    for (int family = 0; family <= 13; ++family) {
        const PatternTable* t = GetPatternTable(family);
        ASSERT_NE(t, nullptr) << family;
        EXPECT_EQ(t->family, family);
        EXPECT_EQ(t->rowLength, t->keyWidth + t->patternLength + 2) << family;
    }
    for (int family : {-1, -100, 14, 15, 72, 1000}) EXPECT_EQ(GetPatternTable(family), nullptr) << family;
}

TEST(PatternTableSelection, FamilyNineIsTheCode39Table) {
    EXPECT_EQ(T(9).text, T(2).text);
    EXPECT_EQ(T(9).rows, 44);
}

TEST(PatternTableSelection, CatalogueLookupSelectsTheFamilyOfTheCode) {
    struct Case { int code; int family; } cases[] = {
        {0, 0}, {6, 1}, {8, 2}, {25, 3}, {9, 4}, {14, 5}, {11, 6}, {15, 7}, {16, 8},
        {28, 10}, {34, 11}, {36, 12}, {41, 13}, {67, 2}, {59, 6},
    };
    for (const Case& c : cases) {
        SymbologyDescriptor d{};
        const PatternTable* selected = nullptr;
        ASSERT_TRUE(LookupSymbology(nullptr, c.code, &d, &selected)) << c.code;
        ASSERT_NE(selected, nullptr) << c.code;
        EXPECT_EQ(selected->family, c.family) << c.code;
    }
}

// ---- text form ----

struct TextFormCase {
    int family;
    const char* countLine;
    int rows;
    int rowLength;
    std::vector<std::pair<int, int>> extra;  // (lines, characters per line) after the rows
};

TEST(PatternTableText, CountLineRowsExtraLinesAndOneEmptyLine) {
    const std::vector<TextFormCase> cases = {
        {0, "10", 10, 8, {{10, 8}, {10, 8}, {4, 4}, {10, 7}}},  // EAN parity sections
        {1, "10", 10, 9, {}},
        {2, "44", 44, 16, {{128, 2}}},                          // full-ASCII pairs
        {3, "127", 128, 20, {}},
        {4, "105", 106, 16, {}},
        {5, "10", 10, 13, {}},
        {6, "10", 10, 15, {}},
        {7, "11", 11, 11, {}},
        {8, "24", 24, 11, {}},
        {9, "44", 44, 16, {{128, 2}}},
        {10, "10", 10, 9, {}},
        {11, "36", 36, 8, {{6, 6}}},                            // check-character matrix
        {12, "47", 47, 12, {{128, 2}}},
        {13, "74", 10, 6, {{64, 5}}},                           // Australia Post C rows
    };
    for (const TextFormCase& c : cases) {
        SCOPED_TRACE(c.family);
        const PatternTable& t = T(c.family);
        EXPECT_EQ(t.rows, c.rows);
        EXPECT_EQ(t.rowLength, c.rowLength);
        EXPECT_EQ(t.header, static_cast<int>(std::strlen(c.countLine)) + 2);
        const std::vector<std::string> lines = Lines(t.text);
        size_t n = 0;
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[n++], c.countLine);
        for (int i = 0; i < c.rows; ++i, ++n) {
            ASSERT_LT(n, lines.size());
            EXPECT_EQ(static_cast<int>(lines[n].size()), c.rowLength - 2) << "row " << i;
        }
        for (auto [count, length] : c.extra) {
            for (int i = 0; i < count; ++i, ++n) {
                ASSERT_LT(n, lines.size());
                EXPECT_EQ(static_cast<int>(lines[n].size()), length) << "extra line " << i;
            }
        }
        ASSERT_EQ(lines.size(), n + 1) << "one empty line ends the table";
        EXPECT_EQ(lines[n], "");
    }
}

TEST(PatternTableText, CountValueReadsTwoCharacters) {
    const std::pair<int, int> cases[] = {{0, 10}, {1, 10}, {2, 44}, {3, 12}, {4, 10}, {5, 10}, {6, 10},
                                         {7, 11}, {8, 24}, {9, 44}, {10, 10}, {11, 36}, {12, 47}, {13, 74}};
    for (auto [family, count] : cases) EXPECT_EQ(CountValue(T(family)), count) << family;
}

TEST(PatternTableText, RowOffsetsFromTheTableStart) {
    struct Case { int family; int step; int base; } cases[] = {
        {2, 16, 6}, {9, 16, 6}, {12, 12, 6}, {4, 16, 8}, {3, 20, 7}, {1, 9, 6}, {10, 9, 6},
    };
    for (const Case& c : cases) {
        const PatternTable& t = T(c.family);
        for (int i = 0; i < t.rows; ++i)
            ASSERT_EQ(RowPattern(t, i).data() - t.text, c.step * i + c.base) << c.family << " row " << i;
    }
}

TEST(PatternTableText, RowPatternOutsideTheRowsIsEmpty) {
    EXPECT_TRUE(RowPattern(T(2), -1).empty());
    EXPECT_TRUE(RowPattern(T(2), 44).empty());
    EXPECT_TRUE(RowPattern(T(4), 106).empty());
    EXPECT_EQ(RowPattern(T(4), 105).size(), 11u);
}

// ---- key search ----

TEST(PatternTableKeys, SearchFindsTheFirstRowWithTheKey) {
    struct Case { int family; char key; int count; int row; } cases[] = {
        {2, '*', 44, 43},  {2, '#', 44, -1}, {2, '0', 44, 0},   {2, 'A', 44, 10}, {2, ' ', 44, 38},
        {2, '%', 44, 42},  {2, 'a', 44, -1}, {2, '*', 43, -1},  // '*' lies beyond a count of 43
        {12, '&', 47, 43}, {12, ')', 47, 46}, {12, '*', 47, -1}, {12, '%', 47, 42},
        {8, 'A', 24, 16},  {8, 'T', 24, 20}, {8, 'E', 24, 23},  {8, 'a', 24, -1}, {8, ':', 24, 12},
        {11, 'Z', 36, 35}, {11, '#', 36, -1}, {11, 'a', 36, -1},
        {7, '-', 11, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindRow(T(c.family), c.key, c.count), c.row) << c.family << " '" << c.key << "'";
}

TEST(PatternTableKeys, SearchStopsAtTheLastRowWhateverTheCount) {
    // Right after the last two-of-five row the text holds the empty line's CR.
    EXPECT_EQ(FindRow(T(1), '\r', 11), -1);
    EXPECT_EQ(FindRow(T(2), '\r', 1000), -1);
    EXPECT_EQ(FindRow(T(2), '%', 1000), 42);
}

TEST(PatternTableKeys, KeysOfTheMultiCharacterTables) {
    EXPECT_EQ(RowKey(T(4), 0), "  0");
    EXPECT_EQ(RowKey(T(4), 105), "105");
    const std::pair<int, const char*> telepen[] = {{0, "0 "}, {9, "9 "}, {10, "10"}, {32, "32"},
                                                   {33, "! "}, {65, "A "}, {126, "~ "}, {127, "  "}};
    for (auto [c, key] : telepen) EXPECT_EQ(RowKey(T(3), c), key) << c;
}

// ---- Code 39 ----

TEST(Code39Table, EveryCharacterHasThreeWideElementsOfNine) {
    const PatternTable& t = T(2);
    std::set<std::string_view> seen;
    for (int i = 0; i < t.rows; ++i) {
        const std::string_view p = RowPattern(t, i);
        ASSERT_EQ(p.size(), 12u) << i;
        EXPECT_EQ(p.front(), '1') << i;
        EXPECT_EQ(p.back(), '1') << i;
        const std::vector<int> runs = Runs(p);
        ASSERT_EQ(runs.size(), 9u) << i;
        EXPECT_EQ(std::count_if(runs.begin(), runs.end(), [](int r) { return r == 2; }), 3) << i;
        EXPECT_TRUE(std::all_of(runs.begin(), runs.end(), [](int r) { return r == 1 || r == 2; })) << i;
        EXPECT_TRUE(seen.insert(p).second) << "duplicate row " << i;
    }
}

// Code 39 is built from the two-of-five bar patterns: the characters of one decade share the
// position of their wide space, and the four characters $ / + % have three wide spaces.
TEST(Code39Table, CharactersFollowTheTwoOfFiveConstruction) {
    const PatternTable& t = T(2);
    const std::string keys = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*";
    for (int v = 0; v < 44; ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(RowKey(t, v), std::string(1, keys[static_cast<size_t>(v)]) + " ");
        const std::string wide = WideForm(Runs(RowPattern(t, v)));
        std::string bars, spaces;
        for (size_t e = 0; e < wide.size(); ++e) (e % 2 == 0 ? bars : spaces) += wide[e];
        if (v >= 39 && v <= 42) {
            EXPECT_EQ(bars, "00000");
            const char* threeWide[] = {"1110", "1101", "1011", "0111"};  // $ / + %
            EXPECT_EQ(spaces, threeWide[v - 39]);
            continue;
        }
        int digit, wideSpace;
        if (v < 10) digit = v, wideSpace = 1;
        else if (v < 20) digit = (v - 9) % 10, wideSpace = 2;
        else if (v < 30) digit = (v - 19) % 10, wideSpace = 3;
        else if (v < 39) digit = v - 29, wideSpace = 0;
        else digit = 0, wideSpace = 0;  // '*'
        EXPECT_EQ(bars, RowPattern(T(1), digit));
        std::string expectSpaces = "0000";
        expectSpaces[static_cast<size_t>(wideSpace)] = '1';
        EXPECT_EQ(spaces, expectSpaces);
    }
}

TEST(Code39Table, KnownPatterns) {
    const std::pair<char, const char*> cases[] = {
        {'*', "100101101101"}, {'0', "101001101101"}, {'1', "110100101011"},
        {'A', "110101001011"}, {'W', "110011010101"}, {' ', "100110101101"},
        {'$', "100100100101"}, {'%', "101001001001"},
    };
    for (auto [key, pattern] : cases) EXPECT_EQ(RowPattern(T(2), FindRow(T(2), key, 44)), pattern) << key;
}

TEST(Code39Table, FullAsciiPairs) {
    const std::pair<int, const char*> cases[] = {
        {0, "%U"},  {1, "$A"},  {26, "$Z"},  {27, "%A"},  {31, "%E"},  {33, "/A"},  {35, "/C"},
        {36, "/D"}, {37, "/E"}, {43, "/K"},  {47, "/O"},  {58, "/Z"},  {59, "%F"},  {63, "%J"},
        {64, "%V"}, {91, "%K"}, {95, "%O"},  {96, "%W"},  {97, "+A"},  {122, "+Z"}, {123, "%P"},
        {127, "%T"},
    };
    for (auto [c, pair] : cases) EXPECT_EQ(FullAsciiLine(T(2), c), pair) << c;
    EXPECT_EQ(FullAsciiLine(T(9), 97), "+A");
}

TEST(Code39Table, FullAsciiPairsAreDistinctCode39Characters) {
    const PatternTable& t = T(2);
    std::set<std::string_view> seen;
    for (int c = 0; c < 128; ++c) {
        const bool native = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == ' ';
        const std::string_view line = FullAsciiLine(t, c);
        ASSERT_EQ(line.size(), 2u) << c;
        if (native) continue;
        EXPECT_NE(std::string_view("$%/+").find(line[0]), std::string_view::npos) << c;
        const int row = FindRow(t, line[1], 43);
        EXPECT_TRUE(row >= 10 && row <= 35) << c << ": second character must be a capital";
        EXPECT_TRUE(seen.insert(line).second) << "duplicate pair for " << c;
    }
    EXPECT_TRUE(FullAsciiLine(t, 128).empty());
    EXPECT_TRUE(FullAsciiLine(t, -1).empty());
    EXPECT_TRUE(FullAsciiLine(T(4), 0).empty());
}

// ---- Code 93 ----

TEST(Code93Table, EveryCharacterIsNineModulesOfThreeBarsAndThreeSpaces) {
    const PatternTable& t = T(12);
    std::set<std::string> seen;
    for (int i = 0; i < t.rows; ++i) {
        const std::string p = std::string(RowPattern(t, i)) + "0";  // the light ninth module
        ASSERT_EQ(p.size(), 9u) << i;
        const std::vector<int> runs = Runs(p);
        ASSERT_EQ(p[0], '1') << i;
        ASSERT_EQ(runs.size(), 6u) << i;
        EXPECT_TRUE(std::all_of(runs.begin(), runs.end(), [](int r) { return r >= 1 && r <= 4; })) << i;
        EXPECT_TRUE(seen.insert(p).second) << "duplicate row " << i;
    }
    EXPECT_EQ(seen.count("101011110"), 0u) << "no character may look like the start";
}

TEST(Code93Table, KnownPatterns) {
    // Element widths (bar, space, bar, space, bar, space) of AIM USS-93.
    const std::pair<char, const char*> cases[] = {
        {'0', "131112"}, {'1', "111213"}, {'9', "141111"}, {'A', "211113"}, {'Z', "123111"},
        {'-', "121131"}, {' ', "311211"}, {'%', "211131"}, {'&', "121221"}, {'\'', "312111"},
        {'(', "311121"}, {')', "122211"},
    };
    for (auto [key, widths] : cases) {
        std::string expect;
        for (size_t e = 0; e < 6; ++e) expect.append(static_cast<size_t>(widths[e] - '0'), e % 2 == 0 ? '1' : '0');
        const int row = FindRow(T(12), key, 47);
        ASSERT_GE(row, 0) << key;
        EXPECT_EQ(std::string(RowPattern(T(12), row)) + "0", expect) << key;
    }
}

TEST(Code93Table, FullAsciiLines) {
    const std::pair<int, const char*> cases[] = {
        {0, "2U"},  {1, "1A"},  {26, "1Z"}, {27, "2A"}, {31, "2E"},  {32, "0 "},  {33, "3A"},
        {35, "3C"}, {36, "0 "}, {37, "0 "}, {38, "3F"}, {43, "0 "},  {44, "3L"},  {45, "0 "},
        {47, "0 "}, {48, "0 "}, {58, "3Z"}, {59, "2F"}, {63, "2J"},  {64, "2V"},  {65, "0 "},
        {91, "2K"}, {95, "2O"}, {96, "2W"}, {97, "4A"}, {122, "4Z"}, {123, "2P"}, {127, "2T"},
    };
    for (auto [c, line] : cases) EXPECT_EQ(FullAsciiLine(T(12), c), line) << c;
}

TEST(Code93Table, FullAsciiLinesSendOwnCharactersAsThemselves) {
    const PatternTable& t = T(12);
    std::set<std::string_view> seen;
    for (int c = 0; c < 128; ++c) {
        const std::string_view line = FullAsciiLine(t, c);
        ASSERT_EQ(line.size(), 2u);
        const int own = FindRow(t, static_cast<char>(c), 43);
        if (line == "0 ") {
            EXPECT_GE(own, 0) << c << " has no row of its own";
            continue;
        }
        EXPECT_EQ(own, -1) << c << " has a row of its own but is shifted";
        EXPECT_TRUE(line[0] >= '1' && line[0] <= '4') << c;
        EXPECT_TRUE(line[1] >= 'A' && line[1] <= 'Z') << c;
        // The encoder turns shift digit k into the key character k - 11.
        EXPECT_EQ(FindRow(t, static_cast<char>(line[0] - 11), 47), 43 + (line[0] - '1')) << c;
        EXPECT_TRUE(seen.insert(line).second) << "duplicate line for " << c;
    }
}

// ---- Code 128 ----

TEST(Code128Table, EveryValueIsElevenModulesOfThreeBarsAndThreeSpaces) {
    const PatternTable& t = T(4);
    std::set<std::string_view> seen;
    for (int v = 0; v < 106; ++v) {
        const std::string_view p = RowPattern(t, v);
        ASSERT_EQ(p.size(), 11u) << v;
        ASSERT_EQ(p[0], '1') << v;
        const std::vector<int> runs = Runs(p);
        ASSERT_EQ(runs.size(), 6u) << v;
        EXPECT_TRUE(std::all_of(runs.begin(), runs.end(), [](int r) { return r >= 1 && r <= 4; })) << v;
        EXPECT_EQ(Sum(runs, 0, 2) % 2, 0) << v << ": bar modules must be even";
        EXPECT_TRUE(seen.insert(p).second) << "duplicate value " << v;
        char key[4];
        std::snprintf(key, sizeof key, "%3d", v);
        EXPECT_EQ(RowKey(t, v), key);
    }
}

TEST(Code128Table, KnownPatterns) {
    const std::pair<int, const char*> cases[] = {
        {0, "11011001100"},   {1, "11001101100"},   {16, "10011101100"}, {33, "10100011000"},
        {64, "10100001100"},  {95, "10111101000"},  {98, "11110100010"}, {99, "10111011110"},
        {100, "10111101110"}, {101, "11101011110"}, {102, "11110101110"}, {103, "11010000100"},
        {104, "11010010000"}, {105, "11010011100"},
    };
    for (auto [v, pattern] : cases) EXPECT_EQ(RowPattern(T(4), v), pattern) << v;
}

// ---- Telepen ----

// Reads a 16-module character back by the Telepen rule: narrow one module, wide three;
// (narrow bar, narrow space) 1, (wide, narrow) 00, (wide, wide) 010, (narrow, wide) opens a
// block with 01 and closes it with 10. Returns -1 for a pattern that breaks the rule.
int DecodeTelepen(std::string_view modules) {
    const std::vector<int> runs = Runs(modules);
    if (runs.size() % 2 != 0 || modules.empty() || modules[0] != '1') return -1;
    std::string bits;
    bool inBlock = false;
    for (size_t e = 0; e < runs.size(); e += 2) {
        const int bar = runs[e], space = runs[e + 1];
        if ((bar != 1 && bar != 3) || (space != 1 && space != 3)) return -1;
        if (bar == 1 && space == 1) bits += "1";
        else if (bar == 1 && space == 3) bits += inBlock ? "10" : "01", inBlock = !inBlock;
        else if (inBlock) return -1;  // wide bars only stand outside a block
        else bits += space == 1 ? "00" : "010";
    }
    if (inBlock || bits.size() != 8) return -1;
    if (std::count(bits.begin(), bits.end(), '1') % 2 != 0) return -1;  // even parity
    int value = 0;
    for (int b = 0; b < 7; ++b) value |= (bits[static_cast<size_t>(b)] - '0') << b;
    return value;
}

TEST(TelepenTable, EveryCharacterIsSixteenModulesAndDecodesToItself) {
    const PatternTable& t = T(3);
    for (int c = 0; c < 128; ++c) {
        const std::string_view p = RowPattern(t, c);
        ASSERT_EQ(p.size(), 16u) << c;
        EXPECT_EQ(DecodeTelepen(p), c) << c << " " << p;
    }
}

TEST(TelepenTable, KnownPatterns) {
    const std::pair<int, const char*> cases[] = {
        {'_', "1010101010111000"},  // start
        {'z', "1110001010101010"},  // stop
        {0, "1110111011101110"},    // all eight bits zero
        {'o', "1010101010001000"},  // block 0110
        {'8', "1110100010100010"},  // 00, block 01110, 1
    };
    for (auto [c, pattern] : cases) EXPECT_EQ(RowPattern(T(3), c), pattern) << c;
}

TEST(TelepenTable, DecoderRejectsBrokenPatterns) {
    EXPECT_EQ(DecodeTelepen("1010101010111000"), '_');
    EXPECT_EQ(DecodeTelepen("1010101010101000"), -1);  // block left open
    EXPECT_EQ(DecodeTelepen("1010101011011000"), -1);  // element of two modules
}

// ---- two-of-five and its relatives ----

TEST(TwoOfFiveTable, WeightsSevenFourTwoOneZeroGiveTheDigit) {
    const int weights[] = {1, 2, 4, 7, 0};
    for (int d = 0; d < 10; ++d) {
        const std::string_view w = RowPattern(T(1), d);
        ASSERT_EQ(w.size(), 5u);
        EXPECT_EQ(std::count(w.begin(), w.end(), '1'), 2) << d;
        int sum = 0;
        for (size_t k = 0; k < 5; ++k) sum += (w[k] == '1') * weights[k];
        EXPECT_EQ(sum % 11, d) << d;  // 4 + 7 = 11 stands for 0
        EXPECT_EQ(RowKey(T(1), d), std::string(1, static_cast<char>('0' + d)) + " ");
    }
}

TEST(Industrial25Table, BarsOnlyFromTheTwoOfFiveWeights) {
    for (int d = 0; d < 10; ++d) {
        const std::string_view p = RowPattern(T(6), d);
        ASSERT_EQ(p.size(), 11u) << d;
        const std::vector<int> runs = Runs(p);
        ASSERT_EQ(runs.size(), 9u) << d;
        std::string bars;
        for (size_t e = 0; e < runs.size(); ++e) {
            if (e % 2 == 1) EXPECT_EQ(runs[e], 1) << d << ": spaces are narrow";
            else bars += runs[e] == 2 ? '1' : '0';
        }
        EXPECT_EQ(bars, RowPattern(T(1), d)) << d;
    }
    EXPECT_EQ(RowPattern(T(6), 0), "10101101101");
}

TEST(Code11Table, SevenModulesAndTheStandardWidePositions) {
    // '1' marks a wide element of the standard Code 11 characters 0-9 and '-'.
    const char* wide[] = {"00001", "10001", "01001", "11000", "00101", "10100",
                          "01100", "00011", "10010", "10000", "00100"};
    const PatternTable& t = T(7);
    for (int i = 0; i < 11; ++i) {
        const std::string_view p = RowPattern(t, i);
        ASSERT_EQ(p.size(), 7u) << i;
        const std::vector<int> runs = Runs(p);
        ASSERT_EQ(runs.size(), 5u) << i;
        EXPECT_EQ(WideForm(runs), wide[i]) << i;
        // A single wide element is three modules, a pair two each.
        const int wideCount = static_cast<int>(std::count(wide[i], wide[i] + 5, '1'));
        for (int r : runs) EXPECT_TRUE(r == 1 || r == (wideCount == 1 ? 3 : 2)) << i;
    }
    EXPECT_EQ(RowPattern(t, 1), "1101011");
    EXPECT_EQ(RowPattern(t, 10), "1011101");
}

TEST(CodeBTable, NineModuleDigits) {
    const PatternTable& t = T(5);
    std::set<std::string_view> seen;
    for (int d = 0; d < 10; ++d) {
        const std::string_view p = RowPattern(t, d);
        ASSERT_EQ(p.size(), 9u);
        EXPECT_EQ(p.front(), '1');
        EXPECT_EQ(p.back(), '1');
        EXPECT_TRUE(seen.insert(p).second) << d;
    }
    EXPECT_EQ(RowPattern(t, 0), "101110001");
    EXPECT_EQ(RowPattern(t, 4), "111000101");
    EXPECT_EQ(RowPattern(t, 9), "101000111");
}

// ---- Codabar ----

TEST(CodabarTable, WideElementsByCharacterClass) {
    const PatternTable& t = T(8);
    const std::string keys = "0123456789-$:./+ABCDTN*E";
    std::set<std::string_view> seen;
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE(keys[static_cast<size_t>(i)]);
        EXPECT_EQ(RowKey(t, i)[0], keys[static_cast<size_t>(i)]);
        const std::string_view w = RowPattern(t, i);
        ASSERT_EQ(w.size(), 7u);
        int wideBars = 0, wideSpaces = 0;
        for (size_t e = 0; e < 7; ++e)
            if (w[e] == '1') (e % 2 == 0 ? wideBars : wideSpaces)++;
        if (i < 12) EXPECT_TRUE(wideBars == 1 && wideSpaces == 1);       // digits, '-', '$'
        else if (i < 16) EXPECT_TRUE(wideBars == 3 && wideSpaces == 0);  // ':', '.', '/', '+'
        else EXPECT_TRUE(wideBars == 1 && wideSpaces == 2);              // start/stop
        if (i < 20) EXPECT_TRUE(seen.insert(w).second);
        else EXPECT_EQ(w, RowPattern(t, i - 4)) << "T N * E repeat A B C D";
    }
}

TEST(CodabarTable, KnownPatterns) {
    // As modules with wide = two: the usual printed forms.
    const std::pair<char, const char*> cases[] = {
        {'0', "101010011"}, {'1', "101011001"}, {'3', "110010101"}, {'9', "110100101"},
        {'-', "101001101"}, {'$', "101100101"}, {':', "1101011011"}, {'/', "1101101011"},
        {'.', "1101101101"}, {'+', "1011011011"}, {'A', "1011001001"}, {'B', "1001001011"},
        {'C', "1010010011"}, {'D', "1010011001"},
    };
    const PatternTable& t = T(8);
    for (auto [key, modules] : cases) {
        const std::string_view w = RowPattern(t, FindRow(t, key, 24));
        std::string m;
        for (size_t e = 0; e < w.size(); ++e) m.append(w[e] == '1' ? 2 : 1, e % 2 == 0 ? '1' : '0');
        EXPECT_EQ(m, modules) << key;
    }
}

// ---- EAN/UPC ----

std::string EanSetA(int digit) {
    const std::string_view w = EanSectionRow(0, digit);
    std::string m;
    for (size_t e = 0; e < w.size(); ++e) m.append(static_cast<size_t>(w[e] - '0'), e % 2 == 0 ? '0' : '1');
    return m;
}

TEST(EanTable, SetADigitsAreSevenModulesWithOddParity) {
    std::set<std::string> setA, setB;
    for (int d = 0; d < 10; ++d) {
        const std::string a = EanSetA(d);
        ASSERT_EQ(a.size(), 7u) << d;
        EXPECT_EQ(a.front(), '0') << d;
        EXPECT_EQ(a.back(), '1') << d;
        EXPECT_EQ(std::count(a.begin(), a.end(), '1') % 2, 1) << d;
        EXPECT_EQ(RowPattern(T(0), d), EanSectionRow(0, d));
        setA.insert(a);
        std::string c = a;  // set C: complement of A; set B: C reversed (even parity)
        for (char& m : c) m = m == '1' ? '0' : '1';
        setB.insert(std::string(c.rbegin(), c.rend()));
    }
    EXPECT_EQ(setA.size(), 10u);
    EXPECT_EQ(setB.size(), 10u);
    for (const std::string& b : setB) EXPECT_EQ(setA.count(b), 0u) << b;
    EXPECT_EQ(EanSetA(0), "0001101");
    EXPECT_EQ(EanSetA(9), "0001011");
    EXPECT_EQ(EanSectionRow(0, 0), "3211");
}

TEST(EanTable, ParityRowsOfTheStandard) {
    const char* ean13[] = {"000000", "001011", "001101", "001110", "010011",
                           "011001", "011100", "010101", "010110", "011010"};
    const char* upce[] = {"111000", "110100", "110010", "110001", "101100",
                          "100110", "100011", "101010", "101001", "100101"};
    const char* addOn5[] = {"11000", "10100", "10010", "10001", "01100",
                            "00110", "00011", "01010", "01001", "00101"};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(EanSectionRow(1, i), ean13[i]) << i;
        EXPECT_EQ(EanSectionRow(2, i), upce[i]) << i;
        EXPECT_EQ(EanSectionRow(4, i), addOn5[i]) << i;
    }
    const char* addOn2[] = {"00", "01", "10", "11"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(EanSectionRow(3, i), addOn2[i]) << i;
}

TEST(EanTable, ParityRowsAreDistinctAndBalanced) {
    struct Section { int section, rows, setB; } sections[] = {{1, 10, 3}, {2, 10, 3}, {4, 10, 2}};
    for (const Section& s : sections) {
        std::set<std::string_view> seen;
        for (int i = 0; i < s.rows; ++i) {
            const std::string_view p = EanSectionRow(s.section, i);
            // EAN-13 rows 1 to 9 have three set B digits; row 0 (EAN-8, UPC-A) none.
            const int expected = s.section == 1 && i == 0 ? 0 : s.setB;
            EXPECT_EQ(std::count(p.begin(), p.end(), '1'), expected) << s.section << " row " << i;
            if (s.section == 1) EXPECT_EQ(p[0], '0') << "the first left digit is always set A";
            EXPECT_TRUE(seen.insert(p).second) << s.section << " row " << i;
        }
    }
}

TEST(EanTable, SectionRowsOutOfRangeAreEmpty) {
    EXPECT_TRUE(EanSectionRow(3, 4).empty());
    EXPECT_TRUE(EanSectionRow(1, 10).empty());
    EXPECT_TRUE(EanSectionRow(5, 0).empty());
    EXPECT_TRUE(EanSectionRow(-1, 0).empty());
}

// ---- POSTNET ----

TEST(PostnetTable, TwoTallBarsWeightedSevenFourTwoOneZero) {
    const int weights[] = {7, 4, 2, 1, 0};
    for (int d = 0; d < 10; ++d) {
        const std::string_view p = RowPattern(T(10), d);
        ASSERT_EQ(p.size(), 5u);
        EXPECT_EQ(std::count(p.begin(), p.end(), '1'), 2) << d;
        int sum = 0;
        for (size_t k = 0; k < 5; ++k) sum += (p[k] == '1') * weights[k];
        EXPECT_EQ(sum % 11, d) << d;  // 7 + 4 stands for 0
    }
    EXPECT_EQ(RowPattern(T(10), 0), "11000");
    EXPECT_EQ(RowPattern(T(10), 1), "00011");
    EXPECT_EQ(RowPattern(T(10), 9), "10100");
}

// ---- RM4SCC ----

TEST(Rm4sccTable, TwoAscendersAndTwoDescendersByMatrixPosition) {
    // Ascenders carry the matrix row, descenders the column, both as pairs of the four bars.
    const char* pairs[] = {"0011", "0101", "0110", "1001", "1010", "1100"};
    const PatternTable& t = T(11);
    std::set<std::string_view> seen;
    for (int r = 0; r < 6; ++r) {
        const std::string_view matrixRow = Rm4sccMatrixRow(r);
        ASSERT_EQ(matrixRow.size(), 6u);
        for (int c = 0; c < 6; ++c) {
            const char key = matrixRow[static_cast<size_t>(c)];
            SCOPED_TRACE(key);
            const int row = FindRow(t, key, 36);
            ASSERT_EQ(row, r * 6 + c) << "the matrix follows the table order";
            const std::string_view p = RowPattern(t, row);
            ASSERT_EQ(p.size(), 4u);
            std::string up, down;
            for (char s : p) {
                ASSERT_TRUE(s >= '0' && s <= '3');
                up += (s == '2' || s == '3') ? '1' : '0';
                down += (s == '1' || s == '3') ? '1' : '0';
            }
            EXPECT_EQ(up, pairs[r]);
            EXPECT_EQ(down, pairs[c]);
            EXPECT_TRUE(seen.insert(p).second);
        }
    }
    EXPECT_TRUE(Rm4sccMatrixRow(6).empty());
}

TEST(Rm4sccTable, KnownPatterns) {
    const std::pair<char, const char*> cases[] = {{'0', "0033"}, {'1', "0123"}, {'2', "0132"},
                                                  {'3', "1023"}, {'A', "1212"}, {'Z', "3300"}};
    for (auto [key, pattern] : cases) EXPECT_EQ(RowPattern(T(11), FindRow(T(11), key, 36)), pattern) << key;
    EXPECT_EQ(Rm4sccMatrixRow(0), "012345");
    EXPECT_EQ(Rm4sccMatrixRow(5), "UVWXYZ");
}

// ---- Australia Post ----

TEST(AusPostTable, NRowsAreBaseThreePairs) {
    for (int d = 0; d < 10; ++d) {
        const std::string_view n = AusPostNRow(d);
        ASSERT_EQ(n.size(), 2u);
        EXPECT_EQ(RowPattern(T(13), d), n);
        if (d == 9) {
            EXPECT_EQ(n, "30");
            continue;
        }
        EXPECT_TRUE(n[0] < '3' && n[1] < '3') << d;
        EXPECT_EQ((n[0] - '0') * 3 + (n[1] - '0'), d);
    }
    EXPECT_TRUE(AusPostNRow(10).empty());
}

TEST(AusPostTable, NRowsGiveThePublishedSymbolBars) {
    // FCC 11 and delivery point 39987520 give the bars after the two start bars, in the
    // four-state notation ('3' full, '2' ascender, '1' descender, '0' tracker).
    std::string bars;
    for (char d : std::string("1139987520"))
        for (char v : AusPostNRow(d - '0')) bars += static_cast<char>('3' - (v - '0'));
    EXPECT_EQ(bars, std::string("2032322303031112213133003121202303120").substr(2, 20));
}

TEST(AusPostTable, CRowsCoverEveryThreeBarCombinationOnce) {
    const std::string keys = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz #";
    std::set<std::string_view> seen;
    for (int i = 0; i < 64; ++i) {
        const std::string_view c = AusPostCRow(i);
        ASSERT_EQ(c.size(), 3u);
        EXPECT_EQ(FindAusPostCRow(keys[static_cast<size_t>(i)]), i);
        for (char v : c) EXPECT_TRUE(v >= '0' && v <= '3');
        EXPECT_TRUE(seen.insert(c).second) << keys[static_cast<size_t>(i)];
    }
    EXPECT_EQ(FindAusPostCRow('!'), -1);
    EXPECT_EQ(FindAusPostCRow('\r'), -1);
    EXPECT_TRUE(AusPostCRow(64).empty());
}

TEST(AusPostTable, CRowsInTheStandardOrder) {
    // Capitals then '0' count through the combinations without a tracker in the last two bars
    // in base-3 order, '1' to '9' follow with a leading tracker; space, '#' and the small
    // letters take the rest in order.
    std::vector<std::string> noTracker, rest;
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b)
            for (int c = 0; c < 4; ++c) {
                const std::string s{static_cast<char>('0' + a), static_cast<char>('0' + b), static_cast<char>('0' + c)};
                (b < 3 && c < 3 ? noTracker : rest).push_back(s);
            }
    const std::string order1 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (size_t i = 0; i < order1.size(); ++i)
        EXPECT_EQ(AusPostCRow(FindAusPostCRow(order1[i])), noTracker[i]) << order1[i];
    const std::string order2 = " #abcdefghijklmnopqrstuvwxyz";
    for (size_t i = 0; i < order2.size(); ++i)
        EXPECT_EQ(AusPostCRow(FindAusPostCRow(order2[i])), rest[i]) << order2[i];
    EXPECT_EQ(AusPostCRow(FindAusPostCRow('A')), "000");
    EXPECT_EQ(AusPostCRow(FindAusPostCRow('0')), "222");
    EXPECT_EQ(AusPostCRow(FindAusPostCRow('z')), "333");
}

}  // namespace
}  // namespace kvx
