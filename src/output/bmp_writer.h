// BMP files: a file header before the packed DIB exactly as it is held.
#pragma once

#include <cstddef>
#include <cstdint>

#include "output/byte_writer.h"

namespace kvx {

// The BMP file of dib[0, size); false for a block that holds no complete DIB.
bool EncodeBmp(const uint8_t* dib, size_t size, ByteWriter& out);

// Writes dib[0, size) as a BMP file. 1 when the file was written; 0 for a block that holds
// no complete DIB, or when the file cannot be created or written (no file is left then).
int32_t WriteBmp(const char* path, const uint8_t* dib, size_t size);

}  // namespace kvx
