// Whether a drawing leaves its symbol readable: the bars must show, each apart from the next.
#pragma once

#include <string>

#include "symbol_options.h"

namespace kvxcli {

// Renders the symbol as the library would for the file (at dpi, or at *size pixels; dpi 0: a
// resolution that gives every module a few pixels, for vector files) and looks for lines that
// cross every bar. A warning when too few do (text taller than the rectangle, bars narrower
// than the pixels); empty when the symbol shows, or when it is not made of modules.
std::string ReadabilityWarning(SymbolRequest request, KvxRECT rect, const KvxSIZE* size, int32_t dpi);

}  // namespace kvxcli
