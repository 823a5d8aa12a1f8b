#include "output/eps_vector.h"

#include "output/eps_writer.h"
#include "output/metafile_exports.h"
#include "platform/win.h"

namespace kvx {

using namespace kvx::win;

int32_t WriteEpsVector(DrawContext& ctx, HMODULE module, RECT* rect, const LOGFONTA* font, BarParams* params,
                       const char* fileName) {
    // The recording pass: PostScript on, in points per 0.01 mm, no bar shrink, and no border
    // (on a copy of the block; the drawing's results go back to the caller's).
    PostScriptRecording& ps = ctx.postscript;
    ps.mode = true;
    ps.scale = kEpsScale;
    ps.shrink = 0.0f;
    BarParams borderless = *params;
    borderless.brdr = 0;
    HMETAFILE scratch = MemoryMetafileDrawing(ctx, module, rect, font, &borderless, static_cast<char*>(nullptr));
    ps.mode = false;
    borderless.brdr = params->brdr;
    *params = borderless;
    if (scratch == nullptr) return 0;
    DeleteMetaFile(scratch);
    if (params->errcode > 0) return 0;

    const float w = static_cast<float>(rect->right - rect->left) * kEpsScale;
    const float h = static_cast<float>(rect->bottom - rect->top) * kEpsScale;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return WriteEpsVectorFile(fileName, ps.buffer, w, h, params->shtext, {now.wMonth, now.wDay, now.wYear});
}

}  // namespace kvx
