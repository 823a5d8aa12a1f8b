// Error codes of BarParams.errcode and their messages.
#pragma once

#include <cstdint>

namespace kvx {

// The message of an error code; "Error creating barcode" for any code outside 0..10.
const char* ErrorMessage(int32_t code);

}  // namespace kvx
