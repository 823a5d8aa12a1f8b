// The catalogue as the library's own code asks it: the entry of a code with its nominal size
// for a block's data. The BarInfo export answers hosts from it; the pipeline's nominal size
// and the element-string export use it directly.
#pragma once

#include <cstdint>

#include "korvexa.h"
#include "params/catalogue.h"
#include "params/globals.h"

namespace kvx {

struct SymbologyFacts {
    SymbologyDescriptor descriptor;
    int32_t nominalWidth;   // 0.01 mm; 0 for no nominal width
    int32_t nominalHeight;  // 0.01 mm; 0 for no nominal height
};

// False for a code outside the catalogue. The nominal width of some codes depends on the
// block's data, achk and flags, and for the Code 128 rule on the library's Code 128 slots.
bool QuerySymbology(const LibrarySnapshot& library, int32_t code, const BarParams& p, SymbologyFacts* out);

}  // namespace kvx
