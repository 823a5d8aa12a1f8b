// Drawing pipeline: the single entry through which every drawing export draws a symbol.
#pragma once

#include <cstdint>
#include <string>

#include "engine/draw_context.h"
#include "korvexa.h"

namespace kvx {

// Settles the rectangle (stretch, nominal size or fixed module width), runs the engine frame
// (twice for a fixed module width) and writes the final rectangle back. elements (when given)
// receives the element string. The text is sized from twice the font's lfHeight; the font
// record itself is only read. Always 0; failures are in params->errcode.
int32_t DrawSymbol(DrawContext& ctx, HDC dc, HMODULE module, RECT* rect, const LOGFONTA* font, BarParams* params,
                   std::string* elements);

// The same with a caller's character buffer, which must hold the whole element string.
int32_t DrawSymbol(DrawContext& ctx, HDC dc, HMODULE module, RECT* rect, const LOGFONTA* font, BarParams* params,
                   char* textOut);

}  // namespace kvx
