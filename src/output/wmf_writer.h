// Placeable Windows metafiles: a 22-byte header giving the picture's size before the metafile.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "output/byte_writer.h"

namespace kvx {

// The placeable header for a picture of width x height (0.01 mm), at 1000 units per inch.
std::array<uint8_t, 22> PlaceableWmfHeader(int32_t width, int32_t height);

// Whether the header's 16-bit signed bounds hold the picture: at most 32767 thousandths of an
// inch (832 mm) on a side.
bool PlaceableWmfFits(int32_t width, int32_t height);

// The placeable header and the metafile held in metafile[0, size) (as many bytes as its own
// header's size field says); false when the bytes hold no complete metafile.
bool EncodePlaceableWmf(const uint8_t* metafile, size_t size, int32_t width, int32_t height, ByteWriter& out);

// Writes the header and the metafile held in metafile[0, size) (as many bytes as its own
// header's size field says). -1 when the file was written; 0 when the bytes hold no complete
// metafile, or when the file cannot be created or written.
int32_t WritePlaceableWmf(const char* path, const uint8_t* metafile, size_t size, int32_t width, int32_t height);

}  // namespace kvx
