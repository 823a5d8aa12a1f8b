#include "engine/dispatch.h"

#include <array>

#include "params/symbology_codes.h"

namespace kvx {

const BranchRow* BranchRowFor(int32_t code) {
    // Every drawing looks its code up twice: the rows by code, gathered once.
    static const std::array<const BranchRow*, kSymbologyCount> kByCode = [] {
        std::array<const BranchRow*, kSymbologyCount> byCode{};
        for (const BranchRow& row : BranchRows())
            for (int32_t c : row.codes)
                if (c >= 0 && c < kSymbologyCount && byCode[static_cast<size_t>(c)] == nullptr)
                    byCode[static_cast<size_t>(c)] = &row;
        return byCode;
    }();
    if (code >= 0 && code < kSymbologyCount) return kByCode[static_cast<size_t>(code)];
    for (const BranchRow& row : BranchRows())  // a row for a code beyond the catalogue
        for (int32_t c : row.codes)
            if (c == code) return &row;
    return nullptr;
}

BranchDraw BranchFor(int32_t workingCode) {
    const BranchRow* row = BranchRowFor(workingCode);
    return row ? row->draw : nullptr;
}

bool HasBranchRow(int32_t code) { return BranchRowFor(code) != nullptr; }

BranchPrepare PrepareFor(int32_t code) {
    const BranchRow* row = BranchRowFor(code);
    return row ? row->prepare : nullptr;
}

}  // namespace kvx
