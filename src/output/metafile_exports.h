// Device and metafile output: a symbol drawn into the host's device context, a memory
// metafile, an enhanced metafile, played back at a place, or only its element string.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/draw_context.h"
#include "korvexa.h"

namespace kvx {

// Every function that draws takes the call's DrawContext, made by the export.

// Draws the symbol into a new memory metafile (rect in 0.01 mm, written back by the pipeline).
// The caller owns the result (null when no metafile could be made; errcode says why).
// elements / textOut receive the element string as DrawSymbol gives it (untouched after an
// early failure).
HMETAFILE MemoryMetafileDrawing(DrawContext& ctx, HMODULE module, RECT* rect, const LOGFONTA* font,
                                BarParams* params, std::string* elements);
HMETAFILE MemoryMetafileDrawing(DrawContext& ctx, HMODULE module, RECT* rect, const LOGFONTA* font,
                                BarParams* params, char* textOut);

// The memory metafile of a symbol that drew, for the outputs made from it: null, with nothing
// left alive, when the engine reported an error or no metafile could be made (errcode 8).
HMETAFILE DrawnMetafile(DrawContext& ctx, HMODULE module, RECT* rect, const LOGFONTA* font, BarParams* params,
                        char* textOut);

// The metafile's bytes (GetMetaFileBitsEx); empty when they cannot be had.
std::vector<BYTE> MetafileBytes(HMETAFILE mf);

// An enhanced metafile of a metafile picture; the picture's metafile stays the caller's.
HENHMETAFILE EnhancedFromPicture(const METAFILEPICT& pict, HDC refDC);

// Converts a memory metafile to an enhanced one with a picture frame of width x height (0.01 mm);
// the memory metafile is deleted in any case. Null when the conversion failed.
HENHMETAFILE ConvertToEnhanced(HMETAFILE mf, int32_t width, int32_t height, HDC refDC);

// Plays an enhanced metafile at its physical size at (x, y) device units, then deletes it; false
// (nothing played) when the device's resolution puts that size beyond its coordinates.
bool PlayAtPhysicalSize(HDC dc, HENHMETAFILE emf, POINT origin, int32_t width, int32_t height, LONG left,
                        LONG top);

int32_t DrawToDevice(DrawContext& ctx, HDC dc, HMODULE module, RECT* rect, const LOGFONTA* font, BarParams* params,
                     char* textOut);
HMETAFILE* DrawToMetafile(DrawContext& ctx, HMODULE module, RECT* rect, const LOGFONTA* font, BarParams* params,
                          HMETAFILE* out, char* textOut);
HENHMETAFILE* DrawToEnhancedMetafile(DrawContext& ctx, HDC refDC, HMODULE module, RECT* rect, const LOGFONTA* font,
                                     BarParams* params, HENHMETAFILE* out, char* textOut);
int32_t PlayPhysical(DrawContext& ctx, HDC dc, HMODULE module, POINT* origin, SIZE* size, const LOGFONTA* font,
                     BarParams* params);
int32_t PlayWholePixels(DrawContext& ctx, HDC dc, RECT* rect, const LOGFONTA* font, BarParams* params,
                        int32_t exact, int32_t xdpi, int32_t ydpi);
// The element string; -1 with errcode 2 for a code outside the catalogue. lengthOnly
// (units -1) leaves out unwritten.
int32_t ElementString(DrawContext& ctx, char* out, BarParams* params);

}  // namespace kvx
