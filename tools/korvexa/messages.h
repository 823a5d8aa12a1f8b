// What the tool says when the library refuses a symbol or a file.
#pragma once

#include <string>

#include "korvexa.h"

namespace kvxcli {

// The message of a failed drawing: ErrorMess's text and, for a wrong length, the lengths the
// symbology takes ("EAN-13 takes 12 digits with --achk, 13 without"); for a file, the system's
// reason.
std::string DrawingError(const BarParams& failed);

// The lengths of data a symbology takes with and without --achk, found by asking the library;
// empty when it takes more than a few lengths.
std::string ExpectedLength(const BarParams& block);

}  // namespace kvxcli
