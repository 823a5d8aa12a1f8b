#include "output/eps_vector.h"

#include <cstdint>
#include <cstdlib>  // llabs
#include <utility>  // swap

#include "output/eps_writer.h"
#include "output/metafile_exports.h"
#include "params/limits.h"
#include "platform/win.h"

namespace kvx {

using namespace kvx::win;

namespace {

// A rectangle of the extents of `extents` turned by a quarter, from the corner of `corner`.
RECT Turned(const RECT& corner, const RECT& extents) {
    return {corner.left, corner.top, corner.left + (extents.bottom - extents.top),
            corner.top + (extents.right - extents.left)};
}

}  // namespace

bool DrawEpsVector(DrawContext& ctx, HMODULE module, RECT* rect, const LOGFONTA* font, BarParams* params,
                   ByteWriter& out) {
    if (rect == nullptr || !RectangleInRange(*rect)) {
        params->errcode = KVX_ERR_LINEWIDTH;  // as the pipeline treats a missing rectangle or one beyond the limits
        return false;
    }
    // The recording pass: PostScript on, in points per 0.01 mm, no bar shrink, and no border
    // (on a copy of the block; the drawing's results go back to the caller's).
    PostScriptRecording& ps = ctx.postscript;
    ps.mode = true;
    ps.scale = kEpsScale;
    ps.shrink = 0.0f;
    // PostScript is recorded horizontally: the pipeline sizes a symbol turned by a quarter as
    // it sizes it vertically, draws it into its rectangle turned back, and the file turns the
    // recording into the caller's rectangle.
    const EpsTurn turn = EpsTurnOf(params->orien);
    // A rectangle whose bottom is above its top (y up, as 0.01 mm often is) gives the picture the
    // other outputs give for it, that of the rectangle the right way up; it is reported the way
    // it came.
    const bool yUp = rect->bottom < rect->top;
    RECT asked = *rect;
    if (yUp) std::swap(asked.top, asked.bottom);
    RECT drawn = asked;
    BarParams horizontal = *params;
    horizontal.brdr = 0;
    ps.turnVertical = true;
    ps.turned = false;
    HMETAFILE scratch = MemoryMetafileDrawing(ctx, module, &drawn, font, &horizontal, static_cast<char*>(nullptr));
    ps.mode = false;
    ps.turnVertical = false;
    horizontal.brdr = params->brdr;
    // The rectangle as the other outputs report it: the extents turned again from the caller's
    // corner, and an edge the drawing moved out above the bars (the number line of a book
    // number) on the side the turn puts them: the right (clockwise), the left (anticlockwise)
    // or the bottom (half a turn). A drawing that failed early reported nothing to turn.
    const int32_t raised = asked.top - drawn.top;
    if (ps.turned) {
        if (horizontal.errcode <= 0) std::swap(horizontal.width, horizontal.height);
        drawn = Turned(asked, drawn);
    }
    if (turn == EpsTurn::kAnticlockwise) {
        drawn.left -= raised;
        drawn.right -= raised;
    } else if (turn == EpsTurn::kHalf) {
        drawn.top += raised;
        drawn.bottom += raised;
    }
    *rect = drawn;
    // Back into the caller's y-up rectangle: the picture's top is the caller's top.
    if (yUp) {
        const int64_t sum = int64_t{asked.top} + asked.bottom;
        rect->top = static_cast<LONG>(Clamp(sum - drawn.top, -kMaxCoordinate, kMaxCoordinate));
        rect->bottom = static_cast<LONG>(Clamp(sum - drawn.bottom, -kMaxCoordinate, kMaxCoordinate));
    }
    *params = horizontal;
    if (scratch == nullptr) return false;
    DeleteMetaFile(scratch);
    if (params->errcode > 0) return false;

    // The recording is laid out from the top left whichever way the drawing left the rectangle
    // (ITF's text growth with a large text shift can move its bottom above its top): the page
    // takes the extents' sizes.
    const float w = static_cast<float>(std::llabs(int64_t{drawn.right} - drawn.left)) * kEpsScale;
    const float h = static_cast<float>(std::llabs(int64_t{drawn.bottom} - drawn.top)) * kEpsScale;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    EncodeEpsVector(ps.buffer, w, h, params->shtext, {now.wMonth, now.wDay, now.wYear}, turn,
                    {params->fcolour, params->bcolour}, (params->flags & KVX_FLAG_TRANSP) != 0, out);
    return true;
}

}  // namespace kvx
