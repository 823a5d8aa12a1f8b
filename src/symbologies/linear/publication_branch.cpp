#include "symbologies/linear/publication_branch.h"

#include "symbologies/linear/publication.h"

namespace kvx {

void PrepareBookNumber(BranchContext& b) {
    BarParams* p = b.params;
    const PublicationResult r = ConvertPublication(p->code, b.data, p->nompc);
    p->achk = 1;
    p->dlen = r.dlen;
    if (r.errcode != 0) {
        b.Fail(r.errcode);
        return;
    }
    if (r.widenTo39ths != 0) {
        const int64_t w = static_cast<int64_t>(b.callerRect.right) - b.callerRect.left;
        b.callerRect.right = b.callerRect.left + static_cast<int32_t>(w * r.widenTo39ths / 39);
    }
    b.data = r.data;
    // The EAN-13 form: with an add-on the check digit is computed like that of codes 2 and 3.
    b.symbology.addonDigits = r.addonDigits;
    if (r.addonDigits != 0) b.symbology.checkFlag = 1;
    b.state().requestedCode = p->code;
    b.state().workingCode = r.workingCode;
    b.state().bookNumberMode = true;
    b.ctx.book = {r.line, r.addonDigits};
}

}  // namespace kvx
