// Module strings from element widths, for the encoders whose tables give widths.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kvx {

// Modules of one width character: '1' to '9' give 1 to 9, anything else none.
constexpr size_t WidthModules(char w) { return w > '0' && w <= '9' ? static_cast<size_t>(w - '0') : 0; }

// Room PutWidths may write past the modules it puts: each run is stored as a whole block.
constexpr size_t kWidthSlack = 16;

// Writes run widths as modules at out and returns the end: each width (a digit character)
// becomes that many '1' (dark) or '0' (light) characters, the colours alternating from the
// first, dark when firstDark. out must have room for the modules and kWidthSlack more.
char* PutWidths(char* out, std::string_view widths, bool firstDark);

// Appends run widths as modules, as PutWidths writes them.
void AppendWidths(std::string& modules, std::string_view widths, bool firstDark);

// Appends a narrow/wide pattern ('1' wide, anything else narrow) as modules: a narrow element is
// one module, a wide element wideModules modules, the colours alternating from the first.
void AppendWideNarrow(std::string& modules, std::string_view pattern, int wideModules, bool firstDark);

}  // namespace kvx
