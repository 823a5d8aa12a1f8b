// Engine frame: draws one symbol into a device context.
#pragma once

#include <cstdint>
#include <string>

#include "korvexa.h"

namespace kvx {

constexpr int32_t kMeasuringPass = 0;
constexpr int32_t kDrawingPass = -1;

// Validates the block, sets up the drawing space, font, pens, brushes and background and runs
// the branch of the working code. rect is in caller units (a branch may move its edges).
// elementOut (when given) receives the element string, also after a branch error. Always 0;
// failures are in params->errcode.
int32_t EngineDraw(HDC dc, HMODULE module, RECT* rect, LOGFONTA* font, BarParams* params, std::string* elementOut,
                   int32_t passMode);

// Pads the string with light modules on both sides by the margin (msize) of the drawing.
void AddQuietZone(std::string& elements);

// The general bearer bars along the bar area.
void DrawBearers(HDC dc, BarParams* params, const std::string& elements);

}  // namespace kvx
