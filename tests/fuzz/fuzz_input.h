// The input of the exports fuzz target: a fixed header naming the export and holding its raw
// arguments, then the data string of the stored-settings calls. Shared with the seed writer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "korvexa.h"

namespace kvxfuzz {

enum class Call : uint8_t {
    BarCodeh, BarCodem, BarCodemx, BarCodeh2, BarCodeh3, BarCodep,
    BarCodeb, BarCodebc, BarCodeb2, BarCodeb3, BarCoded, BarCodedc, BarCoded3, BarCodec,
    BarCodef, BarCodef2, WholePixels, BarInfo,
    BarCdm, BarCdmx, BarCdh2, BarCdp, BarCdc, BarCdcb, BarCdcd, BarCdd, BarCddc, BarCds,
    BarInit, BarCdin, ErrorMess, Barfinf, Set128Controls,
    kCount
};

// What the hdc (or refDC) argument is.
enum class Device : uint8_t { None, Monochrome, Colour, Cairo, kCount };

// File names are this extension after a fixed stem; the unlisted ones must write nothing.
inline constexpr const char* kExtensions[] = {".png", ".bmp", ".gif", ".pcx", ".eps", ".wmf", ".dib",
                                              ".GIF", ".txt", "",     ".svg", ".pdf", ".Pdf"};
// The eight file types BarCodef writes, in kExtensions.
inline constexpr uint8_t kWrittenExtensions[] = {0, 1, 2, 3, 4, 5, 10, 11};
inline constexpr size_t kExtensionCount = sizeof kExtensions / sizeof kExtensions[0];

constexpr uint8_t kWithTextOut = 1;    // textOut is a buffer, not null
constexpr uint8_t kUseStored = 2;      // useStored of the BarCd calls
constexpr uint8_t kViewport = 4;       // the device gets the viewport extent of the header

#pragma pack(push, 1)
struct Header {
    uint8_t call;
    uint8_t device;
    uint8_t extension;
    uint8_t options;
    int32_t mode;              // setMode for the call
    uint32_t modeColour;
    int32_t dpiX, dpiY;        // SetDpi before the call
    int32_t dpi;               // BarCodeb3, BarCoded3
    int32_t exact, xdpi, ydpi; // BarCodeh3
    SIZE size;                 // pixels of BarCodeb2 and BarCodef2; 0.01 mm of BarCodeh2
    POINT origin;              // BarCodeh2
    SIZE viewport;             // the device's viewport extent, with kViewport
    int32_t cairoDpiX, cairoDpiY;  // the resolution a cairo device says it has
    RECT rect;
    LOGFONTA font;
    BarParams params;
};
#pragma pack(pop)

}  // namespace kvxfuzz
