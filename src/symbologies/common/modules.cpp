#include "symbologies/common/modules.h"

namespace kvx {

void AppendWidths(std::string& modules, std::string_view widths, bool firstDark) {
    bool dark = firstDark;
    for (const char w : widths) {
        if (w > '0' && w <= '9') modules.append(static_cast<size_t>(w - '0'), dark ? '1' : '0');
        dark = !dark;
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
