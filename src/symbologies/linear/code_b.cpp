#include "symbologies/linear/code_b.h"

#include "params/pattern_tables.h"
#include "symbologies/linear/two_of_five.h"

namespace kvx {

void DrawCodeB(BranchContext& b) {
    b.elements.append("01010101110");
    EncodeDigitRows(CodeBTable(b.table()), b.params, b.data, b.elements, false);
    if (b.failed()) return;
    b.elements.append("1010101010");
    b.FinishModules(b.data, BearerOrder::kTextThenBearers);
}

}  // namespace kvx
