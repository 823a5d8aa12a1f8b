#include "engine/catalogue_query.h"

#include "engine/dispatch.h"

namespace kvx {

bool QuerySymbology(const LibrarySnapshot& library, int32_t code, const BarParams& p, SymbologyFacts* out) {
    if (!LookupSymbology(nullptr, code, &out->descriptor)) return false;
    int32_t code128Characters = 0;
    if (UsesCode128WidthRule(code)) {
        const BranchRow* row = BranchRowFor(code);
        if (row != nullptr && row->nominalCharacters != nullptr) code128Characters = row->nominalCharacters(code, p, library);
    }
    out->nominalWidth = NominalWidth(code, out->descriptor, p, code128Characters);
    out->nominalHeight = NominalHeight(code, out->descriptor);
    return true;
}

}  // namespace kvx
