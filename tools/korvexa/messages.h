// What the tool says when the library refuses a symbol or a file.
#pragma once

#include <string>

#include "korvexa.h"

namespace kvxcli {

// The message of a failed drawing, from KvxDescribeError: the character, the length rule
// ("EAN-13 takes 12 digits with --achk, 13 without; this has 14"), the check digit or the limit;
// for a file, the system's reason.
std::string DrawingError(const BarParams& failed);

}  // namespace kvxcli
