#include "engine/dispatch.h"

namespace kvx {

const BranchRow* BranchRowFor(int32_t code) {
    for (const BranchRow& row : BranchRows())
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
