// What the commands that draw share: one option per BarParams input, the font, and the data.
#pragma once

#include <string>

#include "arguments.h"
#include "korvexa.h"
#include "typed_data.h"

namespace kvxcli {

struct SymbolRequest {
    BarParams params;  // BarInit defaults, then the options
    KvxLOGFONTA font;  // "Arial", 10 pt unless --font, --font-size, --bold, --italic
    TypedData typed;   // the data as given; params.data is made from it for the symbology
    bool achkGiven = false, schkGiven = false, ratioGiven = false;  // --achk, --no-achk, --schk, --no-schk, --ratio
};

// The block's data from the typed data, for the block's symbology, and the tool's defaults
// that depend on the symbology (Code 93 draws its check characters, which readers require,
// and shows them only with --schk; Matrix 2/5 draws its wide elements three modules wide).
// Throws Failure for data the symbology cannot take.
void PrepareRequest(SymbolRequest& request);

class SymbolOptions {
public:
    SymbolOptions();

    // Registers the symbol, font and data options; their actions fill request().
    void AddTo(Arguments& arguments);

    // The data as given: "-" is standard input (less a UTF-8 byte-order mark and one line end);
    // UTF-8 unless --encoding windows-1252, with the escape sequences of --esc. Throws Failure for
    // data it cannot read.
    TypedData Read(const std::string& text) const;
    // Text as given (no standard input).
    TypedData Convert(const std::string& text) const;

    // Sets the block's code and data from the two arguments CODE DATA, as PrepareRequest does.
    void SetSymbol(const std::string& code, const std::string& data);

    // Whether text is read as UTF-8 (not --encoding windows-1252).
    bool utf8() const { return utf8_; }

    SymbolRequest& request() { return request_; }
    const SymbolRequest& request() const { return request_; }

private:
    SymbolRequest request_;
    bool utf8_ = true;
    bool escapes_ = false;
};

// Text less the UTF-8 byte-order mark that Windows editors and spreadsheets put before a file.
std::string WithoutByteOrderMark(std::string text);

// Copies library data (at most 80 bytes) into a block; throws Failure when it is longer.
void SetData(BarParams& params, const std::string& data);

}  // namespace kvxcli
