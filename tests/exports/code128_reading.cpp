#include "code128_reading.h"

#include <array>
#include <string_view>

namespace kvxtest {
namespace {

// The element widths (bar, space, bar, space, bar, space) of the symbol values 0 to 105 of
// ISO/IEC 15417, and of the stop character's first six elements.
constexpr std::array<std::string_view, 106> kWidths = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",  //   0
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",  //  10
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",  //  20
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",  //  30
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",  //  40
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",  //  50
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",  //  60
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",  //  70
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",  //  80
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",  //  90
    "114131", "311141", "411131", "211412", "211214", "211232",                                          // 100
};
constexpr std::string_view kStopStart = "233111";
constexpr int kShift = 98, kCodeC = 99, kCodeB = 100, kCodeA = 101, kFnc1 = 102, kStartA = 103, kStartC = 105;

// The widths of 11 modules from `at`; empty when they do not start with a bar.
std::string Widths(const std::string& modules, size_t at) {
    if (at + 11 > modules.size() || modules[at] != '1') return {};
    std::string widths;
    size_t run = 1;
    for (size_t i = at + 1; i < at + 11; ++i) {
        if (modules[i] == modules[i - 1]) {
            ++run;
        } else {
            widths += static_cast<char>('0' + run);
            run = 1;
        }
    }
    widths += static_cast<char>('0' + run);
    return widths;
}

int ValueOf(const std::string& widths) {
    for (size_t v = 0; v < kWidths.size(); ++v)
        if (kWidths[v] == widths) return static_cast<int>(v);
    return -1;
}

}  // namespace

std::optional<std::vector<Code128Item>> ReadCode128(const std::string& modules) {
    size_t at = modules.find('1');
    if (at == std::string::npos) return std::nullopt;
    std::vector<int> values;
    for (;; at += 11) {
        const std::string widths = Widths(modules, at);
        if (widths == kStopStart) break;
        const int v = ValueOf(widths);
        if (v < 0) return std::nullopt;
        values.push_back(v);
    }
    if (values.size() < 2 || values.front() < kStartA) return std::nullopt;
    values.pop_back();  // the check character

    std::vector<Code128Item> items;
    enum Set { kA, kB, kC } set = static_cast<Set>(values.front() - kStartA);
    bool shifted = false;
    for (size_t i = 1; i < values.size(); ++i) {
        const int v = values[i];
        const Set now = shifted ? (set == kA ? kB : kA) : set;
        shifted = false;
        if (now == kC) {
            if (v < 100) {
                items.push_back({Code128Item::kChar, static_cast<unsigned char>('0' + v / 10)});
                items.push_back({Code128Item::kChar, static_cast<unsigned char>('0' + v % 10)});
            } else if (v == kCodeB || v == kCodeA) {
                set = v == kCodeB ? kB : kA;
            } else if (v == kFnc1) {
                items.push_back({Code128Item::kFunction, 1});
            } else {
                return std::nullopt;
            }
            continue;
        }
        if (v < 64) {
            items.push_back({Code128Item::kChar, static_cast<unsigned char>(v + 32)});
        } else if (v < 96) {
            items.push_back({Code128Item::kChar, static_cast<unsigned char>(now == kA ? v - 64 : v + 32)});
        } else if (v == 96 || v == 97) {
            items.push_back({Code128Item::kFunction, static_cast<unsigned char>(v == 96 ? 3 : 2)});
        } else if (v == kShift) {
            shifted = true;
        } else if (v == kCodeC) {
            set = kC;
        } else if (v == kFnc1) {
            items.push_back({Code128Item::kFunction, 1});
        } else if ((v == kCodeB && now == kB) || (v == kCodeA && now == kA)) {
            items.push_back({Code128Item::kFunction, 4});
        } else if (v == kCodeB || v == kCodeA) {
            set = v == kCodeB ? kB : kA;
        } else {
            return std::nullopt;  // a start character inside the symbol
        }
    }
    return items;
}

}  // namespace kvxtest
