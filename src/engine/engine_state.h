// Engine state: the values decoded from BarParams for one drawing, kept in its DrawContext.
// The encoders and renderers read them during the call.
#pragma once

#include <cstdint>

#include "korvexa.h"

namespace kvx {

// Per-bar length rule of the EAN/UPC layout: how far the bar starting at module `position`
// is shortened at its text end and moved down from its top end (engine units).
using BarLengthRule = void (*)(int32_t workingCode, int32_t reserve, int32_t position, int32_t* shortening,
                               int32_t* topOffset);

struct EngineState {
    int32_t workingCode = 0;
    int32_t requestedCode = 0;     // a redirected book-number code, else 0
    bool bookNumberMode = false;   // the publication number line is drawn above the symbol
    int32_t passMode = -1;         // 0 measuring, -1 drawing
    bool psRecording = false;      // PostScript is recorded in this pass

    // flags
    bool margi = false;
    bool hbear = false;
    bool transp = false;
    bool ebear = false;
    bool ex1 = false;
    bool ex2 = false;

    int32_t textShift = 0;         // tshift, percent of the text height
    bool reductionOn = false;      // reduc > 0: a share of each bar's own width
    int32_t reduction = 0;         // |reduc|
    int32_t spacing = 0;           // cspace: 0 or 10..100
    int32_t ratio = 25;            // 20..30 tenths
    bool ratioMode = false;        // set by two-width branches when ratio > 20
    int32_t margin = 0;            // msize; 0 in the measuring pass
    int32_t fixedWidth = 0;        // xmils
    int32_t bearerSize = 0;        // general bearers (bsize), 0 for ITF-14 and ITF-6
    int32_t itfBearerSize = 0;     // bsize / 2 for ITF-14 and ITF-6
    int32_t orientation = 0;       // 0, 1, 2, or -1 for the 180-degree turn
    int32_t textHeight = 0;        // engine units; 0 when shtext is clear
    int32_t fontHeight = 0;        // the same before shtext is applied
    COLORREF barColour = 0;
    COLORREF backgroundColour = 0xFFFFFF;
    int32_t rowCount = 0;          // first two characters of the current table's count line

    RECT callerRect{};             // working rectangle in caller units (set by the pipeline)
    double unitsX = 0, unitsY = 0; // caller units per engine unit along x and y (the drawing space)
    RECT barArea{};                // rectangle the bars occupy (set by the bar renderer)
    int32_t tenthsCount = 0;       // symbol width in tenths of a narrow module (ratio mode)
    // Whole-pixel drawing (DrawContext::wholePixelDpi), where the drawing chose the pixels (the
    // ratio mode, postal bars at a pitch): the whole pixels the bar area spans along the symbol
    // and the narrowest element's; 0 where it did not (module strings scale to any whole pixels).
    int32_t wholePixels = 0;
    int32_t narrowestPixels = 0;

    BarLengthRule barLengthRule = nullptr;  // EAN/UPC only; reset for every drawing
    LOGFONTA font{};               // the font selected for the text (height in engine units)
};

}  // namespace kvx
