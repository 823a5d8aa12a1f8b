// Human-readable text renderer: the text line of a linear symbol in the reserve the bar
// renderer left free.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/draw_context.h"
#include "korvexa.h"

namespace kvx {

// The printable characters 0x20 to 0x7E of text, in order.
std::string PrintableText(std::string_view text);

// Copies the printable text into params->text (cut to the field's 83 characters).
void StoreText(BarParams* params, std::string_view text);

// Draws text under (or beside) the bars of rect; dropLast leaves the last character undrawn.
int RenderText(DrawContext& ctx, HDC dc, BarParams* params, const RECT& rect, std::string_view text, bool dropLast);

}  // namespace kvx
