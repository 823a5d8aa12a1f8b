#include "output/wmf_writer.h"

#include <cmath>


namespace kvx {
namespace {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr uint16_t kUnitsPerInch = 1000;
constexpr size_t kMetaHeaderSize = 18;

void PutLe16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// 0.01 mm to units of 1/1000 inch, to the nearest unit.
long Units(int32_t extent) { return std::lround(static_cast<double>(extent) * kUnitsPerInch / 2540.0); }
uint16_t ToUnits(int32_t extent) { return static_cast<uint16_t>(Units(extent)); }

}  // namespace

bool PlaceableWmfFits(int32_t width, int32_t height) {
    return Units(width) >= 0 && Units(width) <= INT16_MAX && Units(height) >= 0 && Units(height) <= INT16_MAX;
}

std::array<uint8_t, 22> PlaceableWmfHeader(int32_t width, int32_t height) {
    std::array<uint8_t, 22> h{};
    PutLe16(&h[0], kPlaceableKey & 0xFFFF);
    PutLe16(&h[2], kPlaceableKey >> 16);
    PutLe16(&h[10], ToUnits(width));
    PutLe16(&h[12], ToUnits(height));
    PutLe16(&h[14], kUnitsPerInch);
    uint16_t sum = 0;
    for (size_t i = 0; i < 20; i += 2) sum ^= static_cast<uint16_t>(h[i] | h[i + 1] << 8);
    PutLe16(&h[20], sum);
    return h;
}

bool EncodePlaceableWmf(const uint8_t* metafile, size_t size, int32_t width, int32_t height, ByteWriter& out) {
    if (metafile == nullptr || size < kMetaHeaderSize) return false;
    // The metafile header counts the whole metafile in 16-bit words.
    const uint64_t words = uint64_t{metafile[6]} | uint64_t{metafile[7]} << 8 | uint64_t{metafile[8]} << 16 |
                           uint64_t{metafile[9]} << 24;
    const uint64_t bytes = words * 2;
    if (bytes < kMetaHeaderSize || bytes > size) return false;
    const auto header = PlaceableWmfHeader(width, height);
    out.write(header.data(), header.size());
    out.write(metafile, static_cast<size_t>(bytes));
    return true;
}

int32_t WritePlaceableWmf(const char* path, const uint8_t* metafile, size_t size, int32_t width, int32_t height) {
    return WriteEncodedFile(path, -1,
                            [&](ByteWriter& out) { return EncodePlaceableWmf(metafile, size, width, height, out); });
}

}  // namespace kvx
