#include "output/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "output/dib.h"
#include "output/row_deflate.h"
#include "platform/kernel/per_thread.h"

namespace kvx {
namespace {

constexpr uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

void PutBe32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

void WriteChunk(ByteWriter& out, const char type[4], const uint8_t* data, size_t size) {
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    // crc32 takes a 32-bit length: feed larger data in pieces.
    for (size_t done = 0; done < size;) {
        const uInt piece = static_cast<uInt>(std::min<size_t>(size - done, 1u << 30));
        crc = crc32(crc, data + done, piece);
        done += piece;
    }
    out.writeBe32(static_cast<uint32_t>(size));
    out.write(type, 4);
    if (size > 0) out.write(data, size);
    out.writeBe32(static_cast<uint32_t>(crc));
}

constexpr size_t kKeptOutput = size_t{1} << 20;


}  // namespace

bool EncodePng(int32_t width, int32_t height, int32_t bytesPerRow, const uint8_t* topDownRows,
               const PngOptions& options, ByteWriter& out) {
    if (topDownRows == nullptr || bytesPerRow < 1 || width < 1 || height < 1 || width > 0xFFFF || height > 0xFFFF)
        return false;
    // A PNG row holds exactly the width's bits; the bitmap row may carry padding beyond them.
    const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
    if (rowBytes > static_cast<size_t>(bytesPerRow)) return false;

    // This thread's buffers; at the thread's very end (a host's static destructors writing a
    // file), ones made for the call.
    std::unique_ptr<RowDeflateBuffers> ending;
    RowDeflateBuffers* kept = PerThread<RowDeflateBuffers>();
    if (kept == nullptr) ending = std::make_unique<RowDeflateBuffers>();
    RowDeflateBuffers& deflater = kept != nullptr ? *kept : *ending;
    const size_t compressedSize = DeflateRows(height, rowBytes, bytesPerRow, topDownRows, deflater);
    if (compressedSize == 0) return false;

    const bool grey = IsBlackOnWhite(options.colours);
    out.write(kSignature, sizeof kSignature);
    std::array<uint8_t, 13> ihdr{};
    PutBe32(&ihdr[0], static_cast<uint32_t>(width) & 0xFFFF);
    PutBe32(&ihdr[4], static_cast<uint32_t>(height) & 0xFFFF);
    ihdr[8] = 1;              // bit depth
    ihdr[9] = grey ? 0 : 3;   // greyscale, or palette indices
    WriteChunk(out, "IHDR", ihdr.data(), ihdr.size());

    static constexpr char kText[] = "Software\0Quorix";
    WriteChunk(out, "tEXt", reinterpret_cast<const uint8_t*>(kText), sizeof kText - 1);

    if (options.dpiX > 0) {
        const int32_t dpiY = options.dpiY > 0 ? options.dpiY : options.dpiX;
        std::array<uint8_t, 9> phys{};
        PutBe32(&phys[0], static_cast<uint32_t>(PixelsPerMetre(options.dpiX)));
        PutBe32(&phys[4], static_cast<uint32_t>(PixelsPerMetre(dpiY)));
        phys[8] = 1;  // metre
        WriteChunk(out, "pHYs", phys.data(), phys.size());
    }
    if (grey) {
        if (options.transparentWhite) {
            static constexpr uint8_t kWhite[2] = {0, 1};  // the grey sample of a white one-bit pixel
            WriteChunk(out, "tRNS", kWhite, sizeof kWhite);
        }
    } else {
        uint8_t palette[6];
        PutRgb(palette, options.colours.bar);
        PutRgb(palette + 3, options.colours.background);
        WriteChunk(out, "PLTE", palette, sizeof palette);
        if (options.transparentWhite) {
            static constexpr uint8_t kAlpha[2] = {255, 0};  // the bars opaque, the background clear
            WriteChunk(out, "tRNS", kAlpha, sizeof kAlpha);
        }
    }
    WriteChunk(out, "IDAT", deflater.out.data(), compressedSize);
    WriteChunk(out, "IEND", nullptr, 0);
    // A huge image's buffer is not kept for the thread's next file.
    if (deflater.out.size() > kKeptOutput) std::vector<uint8_t>().swap(deflater.out);
    return true;
}

int32_t WritePngImage(const char* path, int32_t width, int32_t height, int32_t bytesPerRow,
                      const uint8_t* topDownRows, const PngOptions& options) {
    return WriteEncodedFile(path, 1, [&](ByteWriter& out) {
        return EncodePng(width, height, bytesPerRow, topDownRows, options, out);
    });
}

}  // namespace kvx
