// Reading a packed device-independent bitmap: header, colour table, pixel rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/image_colours.h"
#include "korvexa.h"

namespace kvx {

// The header of a packed DIB as the file writers read it: a 12-byte core header or a 40-byte
// (or longer) information header, with image size and colours used filled in.
struct DibInfo {
    uint32_t headerSize = 0;
    int32_t width = 0;
    int32_t height = 0;  // negative: rows stored from the top down
    uint16_t planes = 0;
    uint16_t bitsPerPixel = 0;
    uint32_t compression = 0;
    uint32_t imageSize = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t coloursUsed = 0;
    uint32_t coloursImportant = 0;
    uint32_t colourTableSize = 0;  // bytes

    bool core() const { return headerSize == 12; }
    size_t pixelOffset() const { return size_t{headerSize} + colourTableSize; }
    uint32_t rows() const { return height < 0 ? 0u - static_cast<uint32_t>(height) : static_cast<uint32_t>(height); }
    // Bytes per stored row: padded to a multiple of 32 bits.
    size_t stride() const;
};

// Pixels per metre of a resolution in dots per inch, as DIB headers and PNG files state it:
// trunc(dpi x 1000 / 25.4), so 600 dpi is 23622.
int32_t PixelsPerMetre(int32_t dpi);

// 2, 16 or 256 for 1, 4 or 8 bits per pixel, else 0 (the colours-used field counts first in
// an information header).
uint32_t DibColourCount(uint32_t headerSize, uint16_t bitsPerPixel, uint32_t coloursUsed);

// ((bits per pixel x width + 31) / 32) x 4 x height.
uint32_t DibImageSize(uint16_t bitsPerPixel, int32_t width, int32_t height);

// The header of the DIB held in dib[0, size); empty when the bytes do not hold a header of a
// known size or its colour table.
std::optional<DibInfo> ReadDibHeader(const uint8_t* dib, size_t size);

// A one-bit, uncompressed DIB whose pixel rows all lie inside the block: rows can be read
// from the top of the image down.
class MonoDib {
public:
    static std::optional<MonoDib> From(const uint8_t* dib, size_t size);

    const DibInfo& info() const { return info_; }
    uint32_t width() const { return static_cast<uint32_t>(info_.width); }
    uint32_t height() const { return info_.rows(); }
    // Row y counted from the top of the image.
    const uint8_t* row(uint32_t y) const;
    // Colour i of the table (0 or 1) as a COLORREF; 0 when the table has no such entry.
    COLORREF colour(unsigned i) const;

private:
    const uint8_t* dib_ = nullptr;
    DibInfo info_;
};

}  // namespace kvx
