// One-bit greyscale PNG files of barcode bitmaps.
#pragma once

#include <cstdint>

namespace kvx {

// What a PNG file says beside its pixels.
struct PngOptions {
    int32_t dpiX = 0;               // the resolution the image was drawn at; 0 or below: no pHYs chunk
    int32_t dpiY = 0;               // 0 or below: as dpiX
    bool transparentWhite = false;  // the white pixels (the background) are transparent (tRNS)
};

// Writes height rows of bytesPerRow bytes (top row first, one bit per pixel, most significant
// bit leftmost, 0 black) as a PNG of width x height pixels. The physical-size chunk carries the
// resolution itself, so that the file prints at the size it was drawn for. 1 when the file was
// written; 0 for rows shorter than the width, sizes beyond 65535, a failed compression, or when
// the file cannot be created or written.
int32_t WritePngImage(const char* path, int32_t width, int32_t height, int32_t bytesPerRow,
                      const uint8_t* topDownRows, const PngOptions& options);

}  // namespace kvx
