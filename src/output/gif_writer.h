// GIF87a files of two-colour images, compressed with the library's own LZW encoder.
#pragma once

#include <cstddef>
#include <cstdint>

#include "korvexa.h"
#include "output/byte_writer.h"

namespace kvx {

// The GIF file of the one-bit DIB in dib[0, size) with the colour table (bar, background):
// pixel value 0 takes the bar colour. False for a DIB that is not a complete one-bit image of at
// most 65535 x 65535 pixels, or when the encoder's work area cannot be obtained.
bool EncodeGif(const uint8_t* dib, size_t size, COLORREF bar, COLORREF background, ByteWriter& out);

// Writes the one-bit DIB in dib[0, size) as a GIF with the colour table (bar, background):
// pixel value 0 takes the bar colour. 1 when the file was written; 0 for a DIB that is not
// a complete one-bit image of at most 65535 x 65535 pixels, when the encoder's work area
// cannot be obtained, or when the file cannot be created or written.
int32_t WriteGifDib(const char* path, const uint8_t* dib, size_t size, COLORREF bar, COLORREF background);

}  // namespace kvx
