// libzint as an independent encoder for the tests: a symbol's rows of modules as zint makes them.
#pragma once

#include <string>
#include <vector>

namespace kvx::test {

// What the options of zint's symbol structure say; -1 leaves zint's default.
struct ZintOptions {
    int option1 = -1;
    int option2 = 0;
    int option3 = 0;
    int inputMode = 0;  // DATA_MODE
    int outputOptions = 0;
};

struct ZintSymbol {
    int status = -1;                // ZBarcode_Encode's result: 0, a warning below 5, an error from 5
    std::string error;              // zint's message
    std::vector<std::string> rows;  // '1' a dark module, '0' a light one, each row `width` long
    std::string text;               // zint's human-readable text
    bool ok() const { return status >= 0 && status < 5; }
};

ZintSymbol ZintEncode(int symbology, const std::string& data, const ZintOptions& options = {});

}  // namespace kvx::test
