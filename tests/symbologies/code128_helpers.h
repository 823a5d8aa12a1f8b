// Readable dumps of Code 128 prepared strings and symbol values, an independent reading of
// symbol values back into data, and a fixture that restores the control-character slots.
#pragma once

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvexa.h"
#include "symbologies/linear/code128.h"

namespace kvx::test {

// "StartC 12 34 CodeA 5": controls by name, digit pairs while in set C, control bytes in hex.
inline std::string Tokens(std::string_view s) {
    static const char* const kNames[] = {"DEL",   "FNC3",  "FNC2",   "Shift",  "CodeC",  "CodeB",
                                         "CodeA", "FNC1",  "StartA", "StartB", "StartC", "NUL"};
    std::string out;
    bool setC = false;
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (!out.empty()) out += ' ';
        if (c >= 197 && c <= 208) {
            out += kNames[c - 197];
            if (c == c128::kStartC || c == c128::kCodeC) setC = true;
            if (c == c128::kStartA || c == c128::kStartB || c == c128::kCodeA || c == c128::kCodeB) setC = false;
        } else if (setC && c >= '0' && c <= '9' && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9') {
            out += s.substr(i, 2);
            ++i;
        } else if (c < 0x20 || c >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// "105 12 34 101 21 | 57": the values, the check character after the bar.
inline std::string ValueDump(const std::vector<int>& v) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        if (i) out += i + 1 == v.size() ? " | " : " ";
        out += std::to_string(v[i]);
    }
    return out;
}

// Reads symbol values the way a Code 128 reader does; FNC1 after the start reads as nothing
// and elsewhere as GS (0x1D); FNC2, FNC3 and FNC4 read as the bytes 0xF2, 0xF3, 0xF4. nullopt
// when the check character is wrong or a start code follows the first position.
inline std::optional<std::string> ReadValues(const std::vector<int>& v) {
    if (v.size() < 2 || v[0] < 103 || v[0] > 105) return std::nullopt;
    long sum = v[0];
    for (size_t i = 1; i + 1 < v.size(); ++i) sum += static_cast<long>(i) * v[i];
    if (sum % 103 != v.back()) return std::nullopt;
    int set = v[0] - 103;  // 0 A, 1 B, 2 C
    bool shift = false;
    std::string out;
    for (size_t i = 1; i + 1 < v.size(); ++i) {
        const int x = v[i];
        if (x < 0 || x > 102) return std::nullopt;
        if (set == 2) {
            if (x < 100) {
                out += static_cast<char>('0' + x / 10);
                out += static_cast<char>('0' + x % 10);
            } else if (x == 100) set = 1;
            else if (x == 101) set = 0;
            else if (i > 1) out += '\x1D';
            continue;
        }
        const int s = shift ? 1 - set : set;
        shift = false;
        if (x == 96 || x == 97) {
            out += static_cast<char>(x == 96 ? 0xF3 : 0xF2);
        } else if (x < 96) {
            out += static_cast<char>(s == 0 ? (x < 64 ? x + 32 : x - 64) : x + 32);
        } else if (x == 98) {
            shift = true;
        } else if (x == 99) {
            set = 2;
        } else if (x == 100 && set == 0) {
            set = 1;
        } else if (x == 101 && set == 1) {
            set = 0;
        } else if (x == 102) {
            if (i > 1) out += '\x1D';
        } else {
            out += '\xF4';  // FNC4: 100 in set B, 101 in set A
        }
    }
    return out;
}

// The symbol characters of Code 128 as ISO/IEC 15417 publishes them, bar and space widths from a
// bar, values 0 to 105; written out here so that a typo of the library's table shows.
inline constexpr std::string_view kPublishedWidths[] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211", "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111", "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112", "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232",
};
static_assert(std::size(kPublishedWidths) == 106);
inline constexpr std::string_view kPublishedStopWidths = "2331112";

// Widths from a bar as modules ('1' dark).
inline std::string WidthsToModules(std::string_view widths) {
    std::string m;
    for (size_t i = 0; i < widths.size(); ++i) m.append(static_cast<size_t>(widths[i] - '0'), i % 2 ? '0' : '1');
    return m;
}
inline std::string PublishedPattern(int v) { return WidthsToModules(kPublishedWidths[static_cast<size_t>(v)]); }
inline std::string PublishedStop() { return WidthsToModules(kPublishedStopWidths); }

// Restores the default slots and clears the custom-controls flag around each test.
class Code128Controls : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        for (int k = 0; k < 12; ++k) set128Controls(k, static_cast<BYTE>(197 + k));
        set128Controls(-1, 0);
    }
};

}  // namespace kvx::test
