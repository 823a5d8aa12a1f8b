#include "output/pcx_writer.h"

#include <algorithm>
#include <array>

namespace kvx {
namespace {

constexpr size_t kMaxRun = 63;

void PutLe16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

uint32_t Field16(int64_t v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 0xFFFF ? 0xFFFF : v); }


}  // namespace

void EncodePcxRow(const uint8_t* row, size_t length, std::vector<uint8_t>& out) {
    size_t i = 0;
    while (i < length) {
        size_t run = 1;
        while (i + run < length && run < kMaxRun && row[i + run] == row[i]) ++run;
        out.push_back(static_cast<uint8_t>(0xC0 + run));
        out.push_back(row[i]);
        i += run;
    }
}

bool EncodePcx(const uint8_t* dib, size_t size, int32_t dpiX, int32_t dpiY, int32_t screenMmW, int32_t screenMmH,
               ImageColours colours, ByteWriter& out) {
    auto image = MonoDib::From(dib, size);
    if (!image) return false;
    const uint32_t width = image->width();
    const uint32_t height = image->height();
    // Whole bytes, so that a width that is not a multiple of 8 keeps its last pixels, and an even
    // count, as ZSoft's format requires of every scan line (Xmax gives the exact width).
    const size_t rowBytes = (size_t{width} + 7) / 8;
    const size_t bytesPerLine = (rowBytes + 1) & ~size_t{1};

    std::array<uint8_t, 128> header{};
    header[0] = 10;  // manufacturer
    header[1] = 5;   // version
    header[2] = 1;   // run-length encoding
    header[3] = 1;   // bits per pixel
    PutLe16(&header[8], width - 1);
    PutLe16(&header[10], height - 1);
    // The 16-bit fields say at most 65535: a resolution beyond that is written as the most they hold.
    PutLe16(&header[12], Field16(dpiX));
    PutLe16(&header[14], Field16(dpiY));
    PutRgb(&header[16], colours.bar);
    PutRgb(&header[19], colours.background);
    header[65] = 1;  // planes
    PutLe16(&header[66], static_cast<uint32_t>(bytesPerLine));
    PutLe16(&header[68], 1);  // palette information
    PutLe16(&header[70], Field16(int64_t{screenMmW} * dpiX / 96));
    PutLe16(&header[72], Field16(int64_t{screenMmH} * dpiY / 96));

    out.write(header.data(), header.size());
    // The bits after the width show the background (bit 1) to a reader that draws whole lines.
    std::vector<uint8_t> line(bytesPerLine, 0xFF);
    const uint8_t lastByteBits = static_cast<uint8_t>(0xFF00 >> (width % 8 == 0 ? 8 : width % 8));
    std::vector<uint8_t> encoded;
    encoded.reserve(bytesPerLine * 2);
    for (uint32_t y = 0; y < height; ++y) {
        std::copy_n(image->row(y), rowBytes, line.begin());
        line[rowBytes - 1] |= static_cast<uint8_t>(~lastByteBits);
        encoded.clear();
        EncodePcxRow(line.data(), bytesPerLine, encoded);
        out.write(encoded.data(), encoded.size());
    }
    return true;
}

int32_t WritePcx(const char* path, const uint8_t* dib, size_t size, int32_t dpiX, int32_t dpiY,
                 int32_t screenMmW, int32_t screenMmH, ImageColours colours) {
    return WriteEncodedFile(path, -1, [&](ByteWriter& out) {
        return EncodePcx(dib, size, dpiX, dpiY, screenMmW, screenMmH, colours, out);
    });
}

}  // namespace kvx
