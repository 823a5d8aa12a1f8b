#include "output/dib.h"

#include <algorithm>
#include <climits>

namespace kvx {
namespace {

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

uint64_t Stride(uint16_t bitsPerPixel, int32_t width) {
    uint64_t w = width < 0 ? 0 : static_cast<uint64_t>(width);
    return (uint64_t{bitsPerPixel} * w + 31) / 32 * 4;
}

}  // namespace

int32_t PixelsPerMetre(int32_t dpi) {
    // Saturated at the 32-bit field: a resolution beyond 84 million dpi says no more than that.
    const double ppm = static_cast<double>(int64_t{dpi} * 1000) / 25.4;
    return static_cast<int32_t>(std::clamp(ppm, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

size_t DibInfo::stride() const { return static_cast<size_t>(Stride(bitsPerPixel, width)); }

uint32_t DibColourCount(uint32_t headerSize, uint16_t bitsPerPixel, uint32_t coloursUsed) {
    if (headerSize != 12 && coloursUsed != 0) return coloursUsed;
    switch (bitsPerPixel) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

uint32_t DibImageSize(uint16_t bitsPerPixel, int32_t width, int32_t height) {
    uint64_t rows = height < 0 ? 0ull - static_cast<int64_t>(height) : static_cast<uint64_t>(height);
    return static_cast<uint32_t>(Stride(bitsPerPixel, width) * rows);
}

std::optional<DibInfo> ReadDibHeader(const uint8_t* dib, size_t size) {
    if (dib == nullptr || size < 4) return std::nullopt;
    DibInfo h;
    h.headerSize = Le32(dib);
    if (h.headerSize == 12) {
        if (size < 12) return std::nullopt;
        h.width = Le16(dib + 4);
        h.height = static_cast<int16_t>(Le16(dib + 6));
        h.planes = Le16(dib + 8);
        h.bitsPerPixel = Le16(dib + 10);
        h.imageSize = DibImageSize(h.bitsPerPixel, h.width, h.height);
        h.colourTableSize = DibColourCount(12, h.bitsPerPixel, 0) * 3;
    } else if (h.headerSize >= 40) {
        if (size < h.headerSize) return std::nullopt;
        h.width = static_cast<int32_t>(Le32(dib + 4));
        h.height = static_cast<int32_t>(Le32(dib + 8));
        h.planes = Le16(dib + 12);
        h.bitsPerPixel = Le16(dib + 14);
        h.compression = Le32(dib + 16);
        h.imageSize = Le32(dib + 20);
        h.xPelsPerMeter = static_cast<int32_t>(Le32(dib + 24));
        h.yPelsPerMeter = static_cast<int32_t>(Le32(dib + 28));
        h.coloursUsed = Le32(dib + 32);
        h.coloursImportant = Le32(dib + 36);
        if (h.imageSize == 0) h.imageSize = DibImageSize(h.bitsPerPixel, h.width, h.height);
        if (h.coloursUsed == 0) h.coloursUsed = DibColourCount(40, h.bitsPerPixel, 0);
        // A count beyond what 32 bits of bytes can hold is no real table.
        if (h.coloursUsed > (1u << 24)) return std::nullopt;
        h.colourTableSize = h.coloursUsed * 4;
    } else {
        return std::nullopt;
    }
    if (h.pixelOffset() > size) return std::nullopt;
    return h;
}

std::optional<MonoDib> MonoDib::From(const uint8_t* dib, size_t size) {
    auto info = ReadDibHeader(dib, size);
    if (!info || info->bitsPerPixel != 1 || info->planes > 1 || info->compression != 0 || info->width <= 0 ||
        info->height == 0)
        return std::nullopt;
    uint64_t end = uint64_t{info->pixelOffset()} + uint64_t{info->stride()} * info->rows();
    if (end > size) return std::nullopt;
    MonoDib m;
    m.dib_ = dib;
    m.info_ = *info;
    return m;
}

const uint8_t* MonoDib::row(uint32_t y) const {
    uint32_t stored = info_.height > 0 ? height() - 1 - y : y;
    return dib_ + info_.pixelOffset() + size_t{stored} * info_.stride();
}

COLORREF MonoDib::colour(unsigned i) const {
    uint32_t entry = info_.core() ? 3 : 4;
    if (uint64_t{i + 1} * entry > info_.colourTableSize) return 0;
    const uint8_t* p = dib_ + info_.headerSize + size_t{i} * entry;
    return RGB(p[2], p[1], p[0]);
}

}  // namespace kvx
