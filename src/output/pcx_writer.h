// PCX files of one-bit images: a 128-byte header and run-length encoded rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "output/byte_writer.h"
#include "output/dib.h"

namespace kvx {

// Encodes one row in runs of equal bytes, at most 63 long; every run is two bytes.
void EncodePcxRow(const uint8_t* row, size_t length, std::vector<uint8_t>& out);

// The PCX file of the one-bit DIB in dib[0, size) with the resolution pair, the screen size in
// millimetres and the palette colours; false for a DIB that is not a complete one-bit image.
bool EncodePcx(const uint8_t* dib, size_t size, int32_t dpiX, int32_t dpiY, int32_t screenMmW, int32_t screenMmH,
               ImageColours colours, ByteWriter& out);

// Writes the one-bit DIB in dib[0, size) as a PCX file with the resolution pair, the screen
// size in millimetres and the palette colours. -1 when the file was written; 0 for a DIB
// that is not a complete one-bit image, or when the file cannot be created or written.
int32_t WritePcx(const char* path, const uint8_t* dib, size_t size, int32_t dpiX, int32_t dpiY,
                 int32_t screenMmW, int32_t screenMmH, ImageColours colours);

}  // namespace kvx
