// Module strings from element widths, for the encoders whose tables give widths.
#pragma once

#include <string>
#include <string_view>

namespace kvx {

// Appends run widths as modules: each width (a digit character) becomes that many '1' (dark)
// or '0' (light) characters, the colours alternating from the first, dark when firstDark.
void AppendWidths(std::string& modules, std::string_view widths, bool firstDark);

}  // namespace kvx
