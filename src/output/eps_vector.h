// Vector EPS: the symbol drawn once more with the PostScript recording switched on, wrapped
// into an EPSF-3.0 file.
#pragma once

#include <cstdint>

#include "engine/draw_context.h"
#include "korvexa.h"
#include "output/byte_writer.h"

namespace kvx {

// The file's bytes, in the block's colours; false when the drawing failed (errcode from the
// engine).
bool DrawEpsVector(DrawContext& ctx, HMODULE module, RECT* rect, const LOGFONTA* font, BarParams* params,
                   ByteWriter& out);

}  // namespace kvx
