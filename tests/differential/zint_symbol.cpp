#include "differential/zint_symbol.h"

#include <zint.h>

#include <memory>

namespace kvx::test {

ZintSymbol ZintEncode(int symbology, const std::string& data, const ZintOptions& options) {
    const std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> s(ZBarcode_Create(), ZBarcode_Delete);
    ZintSymbol out;
    if (!s) return out;
    s->symbology = symbology;
    s->option_1 = options.option1;
    s->option_2 = options.option2;
    s->option_3 = options.option3;
    s->input_mode = options.inputMode;
    s->output_options = options.outputOptions;
    out.status = ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
    out.error = s->errtxt;
    out.text = reinterpret_cast<const char*>(s->text);
    if (!out.ok()) return out;
    // A row holds its modules as bits, the first module in the lowest bit of the first byte.
    for (int y = 0; y < s->rows; ++y) {
        std::string row;
        for (int x = 0; x < s->width; ++x) row += (s->encoded_data[y][x >> 3] >> (x & 7)) & 1 ? '1' : '0';
        out.rows.push_back(row);
    }
    return out;
}

}  // namespace kvx::test
