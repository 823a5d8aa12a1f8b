// One-bit PNG files of barcode bitmaps: greyscale in black and white, a two-colour palette in
// other colours.
#pragma once

#include <cstdint>

#include "engine/image_colours.h"
#include "output/byte_writer.h"

namespace kvx {

// What a PNG file says beside its pixels.
struct PngOptions {
    int32_t dpiX = 0;               // the resolution the image was drawn at; 0 or below: no pHYs chunk
    int32_t dpiY = 0;               // 0 or below: as dpiX
    bool transparentWhite = false;  // the background pixels (bit 1) are transparent (tRNS)
    // The colours of pixel values 0 and 1. Black on white is a greyscale image; any other pair a
    // palette image of the same bit depth, whose palette holds the two colours.
    ImageColours colours{0x000000, 0xFFFFFF};
};

// The PNG of height rows of bytesPerRow bytes (top row first, one bit per pixel, most
// significant bit leftmost, 0 the bar colour) as an image of width x height pixels. The
// physical-size chunk carries the resolution itself, so that the file prints at the size it was
// drawn for. False for rows shorter than the width, sizes beyond 65535, or a failed compression.
bool EncodePng(int32_t width, int32_t height, int32_t bytesPerRow, const uint8_t* topDownRows,
               const PngOptions& options, ByteWriter& out);

// As EncodePng, into a file: 1 when the file was written; 0 when it could not be made, created
// or written.
int32_t WritePngImage(const char* path, int32_t width, int32_t height, int32_t bytesPerRow,
                      const uint8_t* topDownRows, const PngOptions& options);

}  // namespace kvx
