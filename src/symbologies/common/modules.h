// Module strings from element widths, for the encoders whose tables give widths.
#pragma once

#include <string>
#include <string_view>

namespace kvx {

// Appends run widths as modules: each width (a digit character) becomes that many '1' (dark)
// or '0' (light) characters, the colours alternating from the first, dark when firstDark.
void AppendWidths(std::string& modules, std::string_view widths, bool firstDark);

// Appends a narrow/wide pattern ('1' wide, anything else narrow) as modules: a narrow element is
// one module, a wide element wideModules modules, the colours alternating from the first.
void AppendWideNarrow(std::string& modules, std::string_view pattern, int wideModules, bool firstDark);

}  // namespace kvx
