// Options shared by the commands that draw a symbol: one option per BarParams input and the font.
#pragma once

#include <string>
#include <vector>

#include "korvexa.h"

namespace kvxcli {

struct SymbolRequest {
    BarParams params;  // BarInit defaults, then the options
    LOGFONTA font;     // "Arial", 10 pt unless --font, --font-size, --bold, --italic
};

// Reads "CODE DATA [options]" (a leading "--" ends the options, so data may begin with '-').
// Arguments this parser does not know are left in `rest` in their order, for the command's own
// options; an option it knows with a bad value throws UsageError.
SymbolRequest ParseSymbolArguments(const std::vector<std::string>& args, std::vector<std::string>* rest);

// The help text of the shared options.
extern const char* const kSymbolOptionsHelp;

}  // namespace kvxcli
