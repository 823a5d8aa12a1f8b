// Exports that check data against its standards and its symbology's characters, and say why
// a drawing failed.
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/data_description.h"
#include "korvexa_platform.h"
#include "params/symbology_codes.h"
#include "symbologies/common/standard_checks.h"

namespace {

// The message into the host's buffer, cut to fit with its NUL; nothing for a null or empty one.
void CopyMessage(const std::string& message, char* out, int size) {
    if (out == nullptr || size <= 0) return;
    const size_t n = std::min(message.size(), static_cast<size_t>(size) - 1);
    std::memcpy(out, message.data(), n);
    out[n] = '\0';
}

// What a description of the block says, into the host's buffer; -1 for no block.
int32_t Described(int32_t (*describe)(const BarParams&, std::string&), const BarParams* params, char* message,
                  int size) {
    if (params == nullptr) {
        CopyMessage("no parameter block", message, size);
        return -1;
    }
    std::string text;
    const int32_t errcode = describe(*params, text);
    CopyMessage(text, message, size);
    return errcode;
}

}  // namespace

extern "C" {

KVX_API int32_t KvxCheckGs1(const char* data, char* message, int size) {
    const kvx::DataFault f = kvx::CheckStandardData(
        {kvx::kGs1128, data != nullptr ? data : "", false, 0, kvx::TakeLibrarySnapshot().code128});
    CopyMessage(f.message, message, size);
    return f.errcode;
}

KVX_API int32_t KvxDescribeError(const BarParams* params, char* message, int size) {
    return Described(kvx::DescribeData, params, message, size);
}

KVX_API int32_t KvxCheckCharacters(const BarParams* params, char* message, int size) {
    return Described(kvx::DescribeCharacters, params, message, size);
}

}  // extern "C"
