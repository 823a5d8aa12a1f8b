// One-bit greyscale PNG files of barcode bitmaps.
#pragma once

#include <cstdint>

namespace kvx {

// Pixels per metre of the physical-size chunk for a horizontal resolution in dots per inch,
// one of six fixed values; 0 when no such chunk is written (a resolution of 0 or below).
uint32_t PngPixelsPerMetre(int32_t dpi);

// Writes height rows of bytesPerRow bytes (top row first, one bit per pixel, most significant
// bit leftmost, 0 black) as a PNG of width x height pixels. 1 when the file was written;
// 0 for rows shorter than the width, sizes beyond 65535, a failed compression, or when the
// file cannot be created or written.
int32_t WritePngImage(const char* path, int32_t width, int32_t height, int32_t bytesPerRow,
                      const uint8_t* topDownRows, int32_t dpi);

}  // namespace kvx
