// Bar renderer: a module string into filled rectangles inside the bar rectangle.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/draw_context.h"
#include "korvexa.h"

namespace kvx {

// The module string in tenths of a narrow module for the ratio mode ("00"/"11" become `ratio`
// characters, a single module ten, '9' the ratio gap of the working code).
std::string ConvertRatio(std::string_view modules, int32_t ratio, int32_t workingCode);

// Draws `length` characters of `modules` into rect (engine units), leaving `reserve` for the
// text; 1 when nothing was drawn because errcode was set before or here (6: modules narrower
// than the minimum), 0 otherwise. Sets the drawing's bar area, and its tenths count in ratio mode.
int RenderBars(DrawContext& ctx, HDC dc, BarParams* params, const RECT& rect, size_t length, const char* modules,
               int32_t reserve);

}  // namespace kvx
