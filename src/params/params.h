// The parameter block's defaults.
#pragma once

#include "korvexa.h"

namespace kvx {

// Writes the default of every input field; leaves name, dlen, chkd, nmod, width, height, addon.
void ApplyDefaults(BarParams* p);

// Copies at most 15 characters of a catalogue name and a NUL into the 16-byte name field.
void StoreName(BarParams* p, const char* name);

}  // namespace kvx
