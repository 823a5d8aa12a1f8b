// The state of one drawing call, from the export down to the branch, the PostScript recording
// and the file writer. Every export that draws makes one (a local) and passes it on; nothing
// of a drawing lives in a global, so drawings on different blocks and device contexts can run
// on many threads at once.
#pragma once

#include <cstdint>
#include <string>

#include "engine/engine_state.h"
#include "engine/image_colours.h"
#include "engine/postscript.h"
#include "korvexa.h"
#include "params/globals.h"
#include "params/pattern_tables.h"

namespace kvx {

// Working values of a book-number code redirected to EAN-13, valid while book-number mode is
// on (set by the redirection, read by the EAN/UPC branch).
struct BookNumber {
    std::string line;         // e.g. "ISBN 978-0-306-40615-2"
    int32_t addonDigits = 0;  // 0, 2 or 5
};

struct DrawContext {
    // The library-wide switches as they are at the start of the call.
    DrawContext() : library(TakeLibrarySnapshot()) {}
    explicit DrawContext(const LibrarySnapshot& snapshot) : library(snapshot) {}
    DrawContext(const DrawContext&) = delete;
    DrawContext& operator=(const DrawContext&) = delete;

    LibrarySnapshot library;                    // read only this, never the switches themselves
    EngineState engine;                         // decoded options, bar area, tenths count, ...
    const PatternTable* patternTable = nullptr;  // the table of the looked-up symbology's family
    BookNumber book;
    PostScriptRecording postscript;
    // The colours the DIB, GIF and PCX colour tables take: fcolour and bcolour of the drawing
    // that reached its branch (a monochrome bitmap puts the caller's own back).
    ImageColours imageColours;
    SIZE lastBitmap{};  // rectangle (0.01 mm) the last bitmap of this call was rendered from
    // No picture is kept (the element-string export, the measuring pass): the engine works out
    // the element string and the block's results, and creates, selects and draws nothing. The
    // device context may then be null.
    bool elementsOnly = false;
    // Whole pixels: the recording will be played at this resolution (dots per inch along x and y)
    // with every element a whole number of pixels. The two-width and postal drawings then choose
    // those pixels themselves (EngineState::wholePixels). 0: the recording may be played at any scale.
    SIZE wholePixelDpi{};
    // The recording will be played at its size (caller units of 0.01 mm) onto a device that puts
    // every edge on a whole device unit, at this resolution (device units per inch). 0: not known,
    // or the drawing goes straight to its device (which then says how it places its edges).
    SIZE playbackDpi{};
};

}  // namespace kvx
