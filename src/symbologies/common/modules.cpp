#include "symbologies/common/modules.h"

#include <cstring>

namespace kvx {

void AppendWidths(std::string& modules, std::string_view widths, bool firstDark) {
    // Encoders call this for every character: the runs of up to 16 widths are written into a
    // local buffer, each as a whole 16-byte block of its colour (a run is at most 9 modules),
    // and appended at once.
    static constexpr char kDark[16] = {'1', '1', '1', '1', '1', '1', '1', '1', '1', '1', '1', '1', '1', '1', '1', '1'};
    static constexpr char kLight[16] = {'0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0'};
    constexpr size_t kPart = 16;  // even, so that every part starts with the colour of the first
    char runs[9 * kPart + sizeof kDark];
    for (size_t from = 0; from < widths.size(); from += kPart) {
        char* out = runs;
        bool dark = firstDark;
        for (const char w : widths.substr(from, kPart)) {
            if (w > '0' && w <= '9') {
                std::memcpy(out, dark ? kDark : kLight, sizeof kDark);
                out += w - '0';
            }
            dark = !dark;
        }
        modules.append(runs, static_cast<size_t>(out - runs));
    }
}

void AppendWideNarrow(std::string& modules, std::string_view pattern, int wideModules, bool firstDark) {
    bool dark = firstDark;
    for (const char e : pattern) {
        modules.append(e == '1' ? static_cast<size_t>(wideModules) : 1, dark ? '1' : '0');
        dark = !dark;
    }
}

}  // namespace kvx
