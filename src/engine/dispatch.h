// The branch of every working code, from the rows of the symbologies layer.
#pragma once

#include <cstdint>

#include "engine/branch.h"

namespace kvx {

// The row of a code; null for a code outside the catalogue.
const BranchRow* BranchRowFor(int32_t code);
// The draw function of a working code; null when no branch draws it (error 2).
BranchDraw BranchFor(int32_t workingCode);
// True when the code has a row in the dispatch table (drawn or waiting for its encoder).
bool HasBranchRow(int32_t code);
// The hook run after the catalogue lookup, null when the code has none.
BranchPrepare PrepareFor(int32_t code);

}  // namespace kvx
