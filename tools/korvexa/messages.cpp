#include "messages.h"

#include <cstring>
#include <vector>

#include "cli.h"
#include "korvexa_platform.h"
#include "symbology_names.h"

namespace kvxcli {
namespace {

constexpr int kLongestProbe = 24;  // beyond the longest fixed length and its add-on

// The error BarCodep reports for `length` copies of `fill` (only the length is asked for).
int32_t ErrorFor(BarParams block, int length, char fill, int32_t achk) {
    std::memset(block.data, fill, static_cast<size_t>(length));
    block.data[length] = '\0';
    block.achk = achk;
    block.units = -1;
    BarCodep(nullptr, &block);
    return block.errcode;
}

std::vector<int> Lengths(const BarParams& block, int32_t achk) {
    std::vector<int> lengths;
    for (int n = 1; n <= kLongestProbe; ++n)
        if (ErrorFor(block, n, '0', achk) == KVX_OK) lengths.push_back(n);  // zeros carry a check digit 0
    return lengths;
}

std::string Join(const std::vector<int>& lengths) {
    std::string s;
    for (size_t i = 0; i < lengths.size(); ++i) {
        if (i > 0) s += i + 1 == lengths.size() ? " or " : ", ";
        s += std::to_string(lengths[i]);
    }
    return s;
}

}  // namespace

std::string ExpectedLength(const BarParams& block) {
    BarParams info = block;
    if (BarInfo(nullptr, block.code, &info) != block.code || (info.dlen == 0 && info.addon == 0)) return {};
    const std::vector<int> checked = Lengths(block, 1), plain = Lengths(block, 0);
    if (plain.empty() || plain.size() > 4 || checked.size() > 4) return {};
    // Letters refused where as many zeros pass: a numeric symbology.
    const bool digits = ErrorFor(block, plain.front(), 'A', 0) != KVX_OK &&
                        (checked.empty() || ErrorFor(block, checked.front(), 'A', 1) != KVX_OK);
    const char* unit = digits ? " digits" : " characters";
    const std::string& name = SymbologyName(block.code);
    if (checked == plain || checked.empty()) return name + " takes " + Join(plain) + unit;
    return name + " takes " + Join(checked) + unit + " with --achk, " + Join(plain) + " without";
}

std::string DrawingError(const BarParams& failed) {
    const int32_t code = failed.errcode > 0 ? failed.errcode : KVX_ERR_FILE;
    std::string message = ErrorText(code);
    if (code == KVX_ERR_LENGTH) {
        const std::string expected = ExpectedLength(failed);
        if (!expected.empty())
            message += ": " + expected + " (this has " + std::to_string(std::strlen(failed.data)) + ")";
    } else if (code == KVX_ERR_FILE && KvxGetLastFileError() != 0) {
        message += " (" + std::string(std::strerror(KvxGetLastFileError())) + ")";
    }
    return message;
}

}  // namespace kvxcli
