// What the commands that draw share: one option per BarParams input, the font, and the data.
#pragma once

#include <string>

#include "arguments.h"
#include "korvexa.h"

namespace kvxcli {

struct SymbolRequest {
    BarParams params;  // BarInit defaults, then the options
    KvxLOGFONTA font;  // "Arial", 10 pt unless --font, --font-size, --bold, --italic
};

class SymbolOptions {
public:
    SymbolOptions();

    // Registers the symbol, font and data options; their actions fill request().
    void AddTo(Arguments& arguments);

    // The data as the library reads it: "-" is standard input (less one line end), and text is
    // converted from UTF-8 unless --encoding windows-1252. Throws Failure for data it cannot hold.
    std::string LibraryData(const std::string& text) const;
    // Text as the library reads it (no standard input).
    std::string Convert(const std::string& text) const;

    // Sets the block's code and data from the two arguments CODE DATA.
    void SetSymbol(const std::string& code, const std::string& data);

    SymbolRequest& request() { return request_; }
    const SymbolRequest& request() const { return request_; }

private:
    SymbolRequest request_;
    bool utf8_ = true;
};

// Copies library data (at most 80 bytes) into a block; throws Failure when it is longer.
void SetData(BarParams& params, const std::string& data);

}  // namespace kvxcli
