#include "symbologies/postal/postal_common.h"

#include "symbologies/common/check_digits.h"

namespace kvx {

std::string DigitsOf(std::string_view data) {
    std::string digits;
    for (char c : data)
        if (c >= '0' && c <= '9') digits += c;
    return digits;
}

int32_t DigitSumCheck(std::string_view digits) {
    static constexpr int kEqualWeights[] = {1};
    return (10 - WeightedModulo(digits, kEqualWeights, 10, WeightsFrom::kLeft)) % 10;
}

void ReportNominalSize(BranchContext& b, int32_t width, int32_t height) {
    // The same percentages as the pipeline's nominal sizing: outside them the block draws as
    // if it asked for none.
    if (b.params->nompc < 11 || b.params->nompc > 399) return;
    RECT& r = b.callerRect;
    const bool vertical = b.orientation() == 1 || b.orientation() == 2;
    r.right = r.left + (vertical ? height : width);
    r.bottom = r.top + (vertical ? width : height);
}

}  // namespace kvx
