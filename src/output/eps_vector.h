// Vector EPS: the symbol drawn once more with the PostScript recording switched on, wrapped
// into an EPSF-3.0 file.
#pragma once

#include <cstdint>

#include "engine/draw_context.h"
#include "korvexa.h"

namespace kvx {

// 1 when the file was written; 0 when the drawing failed (errcode from the engine) or the
// file could not be created or written.
int32_t WriteEpsVector(DrawContext& ctx, HMODULE module, RECT* rect, const LOGFONTA* font, BarParams* params,
                       const char* fileName);

}  // namespace kvx
