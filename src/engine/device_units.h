// What the device a drawing ends on does with its edges: a raster device (a bitmap, the screen, a
// cairo image) puts every edge on a whole device unit, so an element narrower than one unit
// would be merged with its neighbours or lost; a recording or a vector surface keeps edges anywhere.
#pragma once

#include "engine/draw_context.h"
#include "korvexa.h"

namespace kvx {

// A device that puts every edge on a whole device unit.
bool WholeUnitDevice(HDC dc);

// Device units per engine unit along the symbol on a device of whole units; 0 when the device
// keeps its edges anywhere (or the drawing draws nothing).
double WholeDeviceUnitsPerEngineUnit(const DrawContext& ctx, HDC dc);

// An element `width` engine units wide at least one whole device unit wide; error 6 otherwise.
bool FitsWholeDeviceUnits(const DrawContext& ctx, HDC dc, BarParams* params, double width);

// Whole-pixel drawing: the pixels along the symbol that `extent` engine units of the drawing
// give at the resolution of ctx.wholePixelDpi (not rounded); 0 outside whole-pixel drawing.
double WholePixelsAlong(const DrawContext& ctx, int64_t extent);

}  // namespace kvx
