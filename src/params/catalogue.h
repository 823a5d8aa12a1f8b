// The symbology catalogue: the 72 codes and the facts the library needs before encoding.
#pragma once

#include <cstdint>

#include "korvexa.h"

namespace kvx {

constexpr int kSymbologyCount = 72;

struct SymbologyDescriptor {
    char name[24];
    int32_t family;       // pattern table family
    int32_t fixedLength;  // data characters including the check digit; 0 variable
    int32_t checkFlag;    // the library can compute the last character (achk)
    int32_t flag2;        // reported by BarInfo, not acted on
    int32_t widthUnit;    // base of the nominal width; 0 none
    int32_t heightUnit;   // half the nominal height in 0.01 mm; 0 none
    int32_t addonDigits;  // 0, 2 or 5
};

// Fills the descriptor and makes the family's pattern table current; false for a code
// outside 0..71 (or a family without a table). The module handle is not used.
bool LookupSymbology(HMODULE module, int32_t code, SymbologyDescriptor* out);

// Nominal width in 0.01 mm by the catalogue's width rules (reads data, achk and flags).
int32_t NominalWidth(int32_t code, const SymbologyDescriptor& d, const BarParams& p);
// Nominal height in 0.01 mm.
int32_t NominalHeight(int32_t code, const SymbologyDescriptor& d);

// Catalogue code for a name (case-insensitive), -1 when no symbology has it.
int32_t SymbologyByName(const char* name);

// The full catalogue name of a code (names may be longer than the 15 characters BarInfo stores).
const char* SymbologyName(int32_t code);

}  // namespace kvx
