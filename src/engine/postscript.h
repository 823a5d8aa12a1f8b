// PostScript recording: while the vector EPS writer has switched it on, the bar and text
// renderers append PostScript lines for what they draw.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "korvexa.h"

namespace kvx {

// The recording never grows past this many bytes; an append that would is dropped, recording
// stops and the drawing ends with error 10.
constexpr size_t kPostScriptCapacity = 2000000;

// Switches the library's PostScript mode (the engine records only in a drawing pass).
void SetPostScriptMode(bool on);
bool PostScriptMode();

// PostScript points per rectangle unit (72 / 2540 for 0.01 mm) and the amount taken off
// every recorded rectangle's width and height.
void SetPostScriptScale(float pointsPerUnit);
void SetBarShrink(float shrink);

// The recording of the last drawing pass that recorded.
const std::string& PostScriptBuffer();
// True when the last recording hit the capacity (and was stopped there).
bool PostScriptOverflowed();

// Engine side: empty the recording at the start of a pass, set the points per engine unit
// and the font size, append lines.
void ResetPostScript();
float PostScriptScale();
void SetPostScriptUnit(float pointsPerEngineUnit);
void SetPostScriptFontSize(float size);
void AppendPostScript(std::string_view text);

// A number in the EPS form: 8 significant digits, trailing zeros dropped and the point kept
// ("12.", "0.5"), exponent form outside 1e-1..1e8 ("5.e-002").
std::string PsNumber(double value);

// One filled rectangle (engine units) as "x y w h rectfill".
void PsRectFill(const RECT& rect);
// One text line: alignment 0 centre, 1 left, 2 right; position 1 above, 0 below the cell.
void PsText(const RECT& cell, std::string_view text, size_t length, int alignment, int position);
// The font line for the current font; factor scales the size (the publication line uses 0.8).
void PsFont(float factor = 1.0f);

}  // namespace kvx
