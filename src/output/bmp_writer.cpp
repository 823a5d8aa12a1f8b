#include "output/bmp_writer.h"

#include "output/dib.h"

namespace kvx {

bool EncodeBmp(const uint8_t* dib, size_t size, ByteWriter& out) {
    auto info = ReadDibHeader(dib, size);
    if (!info) return false;
    const uint64_t pixelOffset = 14 + uint64_t{info->pixelOffset()};
    const uint64_t fileSize = pixelOffset + info->imageSize;
    // The file says how many bytes follow; a block shorter than that would be read past its end.
    if (fileSize - 14 > size || fileSize > UINT32_MAX) return false;
    out.write("BM", 2);
    out.writeLe32(static_cast<uint32_t>(fileSize));
    out.writeLe16(0);
    out.writeLe16(0);
    out.writeLe32(static_cast<uint32_t>(pixelOffset));
    out.write(dib, static_cast<size_t>(fileSize - 14));
    return true;
}

int32_t WriteBmp(const char* path, const uint8_t* dib, size_t size) {
    return WriteEncodedFile(path, 1, [&](ByteWriter& out) { return EncodeBmp(dib, size, out); });
}

}  // namespace kvx
