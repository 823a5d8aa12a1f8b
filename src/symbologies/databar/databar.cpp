#include "symbologies/databar/databar.h"

#include "params/symbology_codes.h"
#include "symbologies/common/modules.h"
#include "symbologies/databar/databar_expanded.h"

namespace kvx {

namespace {

constexpr size_t kItemDigits = 13;
constexpr std::string_view kItemIdentifier = "(01)";

DataBarKind KindOf(int32_t code) {
    switch (code) {
        case kDataBarTruncated: return DataBarKind::kTruncated;
        case kDataBarLimited: return DataBarKind::kLimited;
        case kDataBarExpanded: return DataBarKind::kExpanded;
        default: return DataBarKind::kOmnidirectional;
    }
}

}  // namespace

int32_t EncodeDataBar(int32_t kind, std::string_view data, std::string& widths) {
    widths.clear();
    switch (static_cast<DataBarKind>(kind)) {
        case DataBarKind::kOmnidirectional:
        case DataBarKind::kTruncated: return EncodeDataBarOmni(data, widths);
        case DataBarKind::kLimited: return EncodeDataBarLimited(data, widths);
        case DataBarKind::kExpanded: return EncodeDataBarExpanded(data, widths);
    }
    return 0;
}

int32_t DataBarItemValue(std::string_view data, int64_t& value) {
    value = 0;
    if (data.find(kItemIdentifier) != std::string_view::npos)
        data.remove_prefix(std::min(data.size(), kItemIdentifier.size()));
    if (data.size() == kItemDigits + 1) data.remove_suffix(1);  // the check digit, not tested
    if (data.size() != kItemDigits) return KVX_ERR_LENGTH;
    for (char c : data) {
        // A letter would end the number early and draw another item.
        if (c < '0' || c > '9') return KVX_ERR_CHAR;
        value = value * 10 + (c - '0');
    }
    return 0;
}

void DrawDataBar(BranchContext& b) {
    std::string widths;
    const int32_t error = EncodeDataBar(static_cast<int32_t>(KindOf(b.workingCode())), b.data, widths);
    if (error > 0) {
        b.Fail(error);
        return;
    }
    std::string& modules = b.elements;
    modules = "00";
    AppendWidths(modules, widths, false);
    modules += "00";
    b.FinishModules(b.data);
}

}  // namespace kvx
