// Library-wide settings shared by every drawing call (one copy per process, unsynchronised).
#pragma once

#include <cstdint>

#include "korvexa.h"

namespace kvx {

struct LibraryGlobals {
    int32_t drawingMode = 0;      // setMode: 1 no text, 2 no bars, >1 text in modeTextColour
    COLORREF modeTextColour = 0;
    int32_t dpiX = 600;           // SetDpi: resolution of bitmap and image output
    int32_t dpiY = 600;
    bool storedSettingsLoaded = false;  // cleared by BarInit so the next stored-settings call reloads
    COLORREF barImageColour = 0;         // fcolour and bcolour of the last drawing that reached its
    COLORREF backgroundImageColour = 0;  // branch; the DIB, GIF and PCX colour tables take them
    int32_t lastBitmapW = 0;             // rectangle (0.01 mm) the last bitmap was rendered from
    int32_t lastBitmapH = 0;
};

LibraryGlobals& Globals();

}  // namespace kvx
