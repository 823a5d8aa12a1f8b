#include "symbologies/common/modules.h"

#include <cstring>

namespace kvx {

namespace {

constexpr char kDark[kWidthSlack] = {'1', '1', '1', '1', '1', '1', '1', '1', '1', '1', '1', '1', '1', '1', '1', '1'};
constexpr char kLight[kWidthSlack] = {'0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0'};
static_assert(WidthModules('9') <= kWidthSlack, "a run fits in one block");

}  // namespace

char* PutWidths(char* out, std::string_view widths, bool firstDark) {
    // Encoders call this for every character: a whole block of the run's colour is stored and
    // the end moved on by the run's width, with no loop over the modules.
    bool dark = firstDark;
    for (const char w : widths) {
        std::memcpy(out, dark ? kDark : kLight, kWidthSlack);
        out += WidthModules(w);
        dark = !dark;
    }
    return out;
}

void AppendWidths(std::string& modules, std::string_view widths, bool firstDark) {
    size_t total = 0;
    for (const char w : widths) total += WidthModules(w);
    const size_t at = modules.size();
    modules.resize(at + total + kWidthSlack);
    PutWidths(modules.data() + at, widths, firstDark);
    modules.resize(at + total);
}

void AppendWideNarrow(std::string& modules, std::string_view pattern, int wideModules, bool firstDark) {
    bool dark = firstDark;
    for (const char e : pattern) {
        modules.append(e == '1' ? static_cast<size_t>(wideModules) : 1, dark ? '1' : '0');
        dark = !dark;
    }
}

}  // namespace kvx
