// Engine frame: draws one symbol into a device context.
#pragma once

#include <cstdint>
#include <string>

#include "engine/draw_context.h"
#include "korvexa.h"

namespace kvx {

constexpr int32_t kMeasuringPass = 0;
constexpr int32_t kDrawingPass = -1;

// Validates the block, sets up the drawing space, font, pens, brushes and background and runs
// the branch of the working code. rect is in caller units (a branch may move its edges); the
// font record is only read. elementOut (when given) receives the element string, also after a
// branch error. Always 0; failures are in params->errcode.
int32_t EngineDraw(DrawContext& ctx, HDC dc, HMODULE module, RECT* rect, const LOGFONTA* font, BarParams* params,
                   std::string* elementOut, int32_t passMode);

// Pads the string with light modules on both sides by the margin (msize) of the drawing.
void AddQuietZone(const DrawContext& ctx, std::string& elements);

// The general bearer bars along the drawing's bar area.
void DrawBearers(DrawContext& ctx, HDC dc, BarParams* params, const std::string& elements);

}  // namespace kvx
