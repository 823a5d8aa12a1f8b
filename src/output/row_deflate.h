// A zlib stream of a PNG's one-bit rows, made for what barcode rows are: the same row again and
// again under the bars, runs of black and white across them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvx {

// Buffers kept from image to image by the thread that writes them.
struct RowDeflateBuffers {
    std::vector<uint8_t> out;       // the zlib stream
    std::vector<uint8_t> previous;  // the filtered row before the current one
    std::vector<uint8_t> current;
    std::vector<uint32_t> tokens;   // room for the literals and copies before they are coded (its size is the room)
};

// Compresses `height` rows of `rowBytes` bytes (`bytesPerRow` apart in `rows`, top down) as PNG
// image data: each row a filter byte and its bytes, the first row unfiltered, a row equal to the
// one above Up-filtered (all zeros), any other row Up or unfiltered, whichever leaves fewer runs.
// One deflate block whose matches copy the byte before (runs) or the row above, so the time is
// linear in the bytes and a repeated row costs a few bits; its Huffman codes are made for the
// image, or are the fixed ones when those take fewer bits. Returns the stream's size in
// b.out; 0 when rowBytes or height is 0.
size_t DeflateRows(int32_t height, size_t rowBytes, int32_t bytesPerRow, const uint8_t* rows, RowDeflateBuffers& b);

}  // namespace kvx
