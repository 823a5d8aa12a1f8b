#include "engine/dispatch.h"

#include <initializer_list>

#include "symbologies/linear/code128.h"
#include "symbologies/linear/code39.h"
#include "symbologies/linear/ean_branch.h"
#include "symbologies/linear/gs1_128.h"
#include "symbologies/linear/publication_branch.h"

namespace kvx {

namespace {

struct BranchRow {
    std::initializer_list<int32_t> codes;
    BranchDraw draw;        // null: the encoder of these codes is not part of the library yet
    BranchPrepare prepare;  // optional
};

// One row per branch; a new encoder replaces the null of its row.
const BranchRow kBranches[] = {
    {{0, 1, 2, 3, 4, 5, 19, 20, 21, 22, 23, 24, 64, 65}, DrawEanFamily, nullptr},  // EAN/UPC
    {{38, 48, 49, 54, 55, 56, 57}, DrawEanFamily, PrepareBookNumber},  // book numbers, redirected to EAN-13 forms
    {{6, 7, 11, 12, 39, 43, 53, 59, 60}, nullptr, nullptr},  // two-of-five family
    {{8, 13, 18, 52, 67}, DrawCode39Family, nullptr},       // Code 39 family
    {{9, 62, 63}, DrawCode128, nullptr},                     // Code 128
    {{10, 44, 45, 50}, DrawGs1Family, nullptr},              // GS1-128 family
    {{14, 15, 16, 17, 25, 26, 27, 40}, nullptr, nullptr},    // other discrete codes
    {{28, 29, 30, 31, 32, 33, 42, 46, 47, 51}, nullptr, nullptr},  // height-modulated codes and marks
    {{34, 35, 58}, nullptr, nullptr},                        // four-state codes
    {{66}, nullptr, nullptr},                                // InfoMail A
    {{41}, nullptr, nullptr},                                // Australia Post
    {{61}, nullptr, nullptr},                                // One Code
    {{36, 37}, nullptr, nullptr},                            // Code 93 family
    {{68, 69, 70, 71}, nullptr, nullptr},                    // GS1 DataBar
};

const BranchRow* RowFor(int32_t code) {
    for (const BranchRow& row : kBranches)
        for (int32_t c : row.codes)
            if (c == code) return &row;
    return nullptr;
}

}  // namespace

BranchDraw BranchFor(int32_t workingCode) {
    const BranchRow* row = RowFor(workingCode);
    return row ? row->draw : nullptr;
}

bool HasBranchRow(int32_t code) { return RowFor(code) != nullptr; }

BranchPrepare PrepareFor(int32_t code) {
    const BranchRow* row = RowFor(code);
    return row ? row->prepare : nullptr;
}

}  // namespace kvx
