#include "params/errors.h"

#include <array>
#include <cstddef>

namespace kvx {

const char* ErrorMessage(int32_t code) {
    static constexpr std::array<const char*, 11> kMessages{
        "OK",
        "Invalid data length",
        "Invalid code type",
        "Invalid parameters",
        "Illegal character in data",
        "Invalid embedded code",
        "Line width too small",
        "Font error",
        "Error creating image",
        "Invalid barcode data",
        "Error writing file",
    };
    if (code < 0 || code >= static_cast<int32_t>(kMessages.size())) return "Error creating barcode";
    return kMessages[static_cast<size_t>(code)];
}

}  // namespace kvx
