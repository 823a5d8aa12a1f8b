#include "output/bmp_writer.h"

#include "output/dib.h"
#include "platform/kernel/output_file.h"

namespace kvx {

int32_t WriteBmp(const char* path, const uint8_t* dib, size_t size) {
    auto info = ReadDibHeader(dib, size);
    if (!info) return 0;
    const uint64_t pixelOffset = 14 + uint64_t{info->pixelOffset()};
    const uint64_t fileSize = pixelOffset + info->imageSize;
    // The file says how many bytes follow; a block shorter than that would be read past its end.
    if (fileSize - 14 > size || fileSize > UINT32_MAX) return 0;

    OutputFile out;
    if (!out.open(path)) return 0;
    out.write("BM", 2);
    out.writeLe32(static_cast<uint32_t>(fileSize));
    out.writeLe16(0);
    out.writeLe16(0);
    out.writeLe32(static_cast<uint32_t>(pixelOffset));
    out.write(dib, static_cast<size_t>(fileSize - 14));
    return out.commit() ? 1 : 0;
}

}  // namespace kvx
