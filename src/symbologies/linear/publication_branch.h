// The redirection of ISBN, ISSN and ISMN to EAN-13 in the engine frame.
#pragma once

#include <cstdint>
#include <string>

#include "engine/branch.h"

namespace kvx {

// Codes 38, 48, 49, 54 to 57, right after the catalogue lookup: converts the working data to
// EAN-13 data (working code 0, 2 or 3, book-number mode on, the requested code kept), sets
// dlen and achk 1 in the block, widens the caller's rectangle for an add-on typed after '/'
// with a nominal size, and keeps the publication number line for the drawing (b.ctx.book).
void PrepareBookNumber(BranchContext& b);

}  // namespace kvx
