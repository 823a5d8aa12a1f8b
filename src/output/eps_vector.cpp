#include "output/eps_vector.h"

#include "engine/postscript.h"
#include "output/eps_writer.h"
#include "output/metafile_exports.h"
#include "platform/win.h"

namespace kvx {
namespace {

using namespace kvx::win;

// The recording mode and the border are the library's and the caller's again on every return.
class RecordingPass {
public:
    explicit RecordingPass(BarParams* params) : params_(params), border_(params->brdr) {
        SetPostScriptMode(true);
        SetPostScriptScale(kEpsScale);
        SetBarShrink(0.0f);
        params_->brdr = 0;  // no border in PostScript output
    }
    ~RecordingPass() {
        SetPostScriptMode(false);
        params_->brdr = border_;
    }
    RecordingPass(const RecordingPass&) = delete;
    RecordingPass& operator=(const RecordingPass&) = delete;

private:
    BarParams* params_;
    int32_t border_;
};

}  // namespace

int32_t WriteEpsVector(HMODULE module, RECT* rect, LOGFONTA* font, BarParams* params, const char* fileName) {
    {
        RecordingPass pass(params);
        HMETAFILE scratch = MemoryMetafileDrawing(module, rect, font, params, static_cast<char*>(nullptr));
        if (scratch == nullptr) return 0;
        DeleteMetaFile(scratch);
    }
    if (params->errcode > 0) return 0;

    const float w = static_cast<float>(rect->right - rect->left) * kEpsScale;
    const float h = static_cast<float>(rect->bottom - rect->top) * kEpsScale;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return WriteEpsVectorFile(fileName, PostScriptBuffer(), w, h, params->shtext, {now.wMonth, now.wDay, now.wYear});
}

}  // namespace kvx
