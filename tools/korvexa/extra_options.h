// What the two symbology-specific options (ex1, ex2: --ex1, --ex2) do for each symbology.
#pragma once

#include <cstdint>

namespace kvxcli {

struct ExtraOptions {
    const char* ex1;  // nullptr: not used by this symbology
    const char* ex2;
};

// The options of a code 0 to 71 (both nullptr for an unknown code).
ExtraOptions ExtraOptionsOf(int32_t code);

}  // namespace kvxcli
