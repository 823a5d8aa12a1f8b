// The checks of the standards a symbology's data follows, beyond what the encoders refuse:
// the GS1 syntax of GS1 data, and check digits the user typed that the library would replace
// or draw unchecked. The drawing exports draw without them; hosts and the tool ask for them.
#pragma once

#include <cstdint>
#include <string_view>

#include "params/globals.h"
#include "symbologies/common/data_fault.h"

namespace kvx {

// What the checks read of a block.
struct StandardCheckInput {
    int32_t code;
    std::string_view data;
    bool achk;
    int32_t flags;
    Code128Controls code128;  // the FNC1 character of GS1-128 data
};

// Whether the symbology's data is GS1 data (its checks are the GS1 syntax's): GS1-128, EAN-14,
// SSCC and the four DataBar codes.
bool IsGs1DataCode(int32_t code);

// The first fault, or none.
// - GS1-128 and DataBar Expanded: the element strings as the encoder reads them (an FNC1 may
//   stand before an AI: the FNC1 control in GS1-128, '#' in DataBar Expanded).
// - EAN-14 and DataBar Omnidirectional, Truncated and Limited with 14 digits, SSCC with 18
//   (achk clear): the GS1 check digit of the number typed ("SSCC check digit is 7, not 8").
// - EAN/UPC codes with achk clear, ITF-14 with achk clear, ISBN, ISSN and ISMN as typed: the
//   check digit or character typed ("ISBN check digit is 4, not 3").
// Data of another length or with other characters is left to the drawing, which refuses it.
DataFault CheckStandardData(const StandardCheckInput& in);

}  // namespace kvx
