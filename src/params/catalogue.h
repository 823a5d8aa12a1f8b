// The symbology catalogue: the 72 codes and the facts the library needs before encoding.
#pragma once

#include <cstdint>
#include <string>

#include "korvexa.h"
#include "params/pattern_tables.h"
#include "params/symbology_codes.h"

namespace kvx {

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

// Fills the descriptor and, when table is given, the family's pattern table (which the drawing
// makes its current one); false for a code outside 0..71 (or a family without a table). The
// module handle is not used.
bool LookupSymbology(HMODULE module, int32_t code, SymbologyDescriptor* out, const PatternTable** table = nullptr);

// The codes whose nominal width counts Code 128 symbol characters.
bool UsesCode128WidthRule(int32_t code);

// Nominal width in 0.01 mm by the catalogue's width rules (reads data, achk and flags).
// code128Characters is n of the Code 128 rule, (11 x n + 24) x unit: the symbol characters
// the Code 128 encoder counts for the data; the other rules ignore it.
int32_t NominalWidth(int32_t code, const SymbologyDescriptor& d, const BarParams& p, int32_t code128Characters);
// Nominal height in 0.01 mm.
int32_t NominalHeight(int32_t code, const SymbologyDescriptor& d);

// Catalogue code for a name (case-insensitive), -1 when no symbology has it.
int32_t SymbologyByName(const char* name);

// The full catalogue name of a code (names may be longer than the 15 characters BarInfo stores).
const char* SymbologyName(int32_t code);

// The name of a code for a message: its catalogue name, or "code N" outside the catalogue.
std::string SymbologyLabel(int32_t code);

}  // namespace kvx
