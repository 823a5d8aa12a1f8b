// PostScript recording: while the vector EPS writer asks for it, the bar and text renderers
// append PostScript lines for what they draw. Each drawing has its own recording (in its
// DrawContext).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "korvexa.h"

namespace kvx {

// The recording never grows past this many bytes; an append that would is dropped, recording
// stops and the drawing ends with error 10.
constexpr size_t kPostScriptCapacity = 2000000;

// PostScript points per 0.01 mm.
constexpr float kPointsPerRectangleUnit = 72.0f / 2540.0f;

struct PostScriptRecording {
    bool mode = false;                      // the EPS writer asked for a recording (drawing pass only)
    float scale = kPointsPerRectangleUnit;  // PostScript points per rectangle unit
    float shrink = 0.0f;                    // taken off every recorded rectangle's width and height
    float unit = kPointsPerRectangleUnit;   // points per engine unit of the drawing
    float fontSize = 10.0f;                 // the host's point size; 10 before a drawing sets it
    bool overflowed = false;                // the last recording hit the capacity and stopped there
    // The EPS writer records a vertical symbol horizontally: the pipeline sizes it as vertical
    // and hands the drawing pass the rectangle turned by a quarter (turned says it did).
    bool turnVertical = false;
    bool turned = false;
    std::string buffer;

    // Empties the recording at the start of a pass.
    void Reset();
    void Append(std::string_view text);
    // One filled rectangle (engine units) as "x y w h rectfill".
    void RectFill(const RECT& rect);
    // One text line: alignment 0 centre, 1 left, 2 right; position 1 above, 0 below the cell.
    void Text(const RECT& cell, std::string_view text, size_t length, int alignment, int position);
    // The font line for a font face; factor scales the size (the publication line uses 0.8).
    void Font(const LOGFONTA& font, float factor = 1.0f);
};

// A number in the EPS form: 8 significant digits, trailing zeros dropped and the point kept
// ("12.", "0.5"), exponent form outside 1e-1..1e8 ("5.e-002").
std::string PsNumber(double value);

}  // namespace kvx
