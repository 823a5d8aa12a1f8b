#include "output/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "output/dib.h"
#include "platform/kernel/output_file.h"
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

void WriteChunk(OutputFile& out, const char type[4], const uint8_t* data, size_t size) {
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

// The thread's deflate stream and output buffer, kept from file to file: making a stream costs
// more than compressing a symbol. Barcode rows repeat: a row equal to the one above goes in
// Up-filtered (all zeros), any other row Up or unfiltered, and zlib's Z_RLE strategy finds the
// runs directly. Measured on EAN-13, Code 128, turned, postal and long symbols at 300 to
// 1200 dpi against level 6 and level 1 on unfiltered rows and level 1 on Up: about as fast as
// level 1 and five times faster than level 6; files 15 to 35 % larger than level 6 for upright
// symbols, twice for turned ones, a third smaller for large images. zlib's default memLevel (8):
// smaller levels end a block, and build its code trees again, every few thousand symbols, which
// costs small images more than clearing the larger hash on every reset.
constexpr int kMemLevel = 8;
constexpr uint8_t kNone = 0, kUp = 2;          // the filter types
constexpr size_t kRepeatBytes = 16 * 1024;  // rows repeated in one call
constexpr size_t kKeptOutput = size_t{1} << 20;

class Deflater {
public:
    Deflater() { ready_ = deflateInit2(&z_, 6, Z_DEFLATED, 15, kMemLevel, Z_RLE) == Z_OK; }
    ~Deflater() {
        if (ready_) deflateEnd(&z_);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
    // The stream, reset for a new file; null when zlib could not make one.
    z_stream* Fresh() { return ready_ && deflateReset(&z_) == Z_OK ? &z_ : nullptr; }
    std::vector<uint8_t> out;      // compressed data
    std::vector<uint8_t> filtered;  // one Up-filtered row with its filter byte
    std::vector<uint8_t> repeats;   // rows equal to the one above, filtered: Up and zeros, one after the other
    size_t repeatsRow = 0;          // the filtered row length of repeats

private:
    z_stream z_{};
    bool ready_ = false;
};

bool Feed(z_stream* z, const uint8_t* data, size_t size) {
    z->next_in = const_cast<Bytef*>(data);
    z->avail_in = static_cast<uInt>(size);
    while (z->avail_in > 0) {
        if (z->avail_out == 0) return false;  // the buffer is sized for the worst case
        if (deflate(z, Z_NO_FLUSH) != Z_OK) return false;
    }
    return true;
}

size_t Runs(const uint8_t* bytes, size_t n) {
    size_t runs = 1;
    for (size_t i = 1; i < n; ++i) runs += bytes[i] != bytes[i - 1];
    return runs;
}

// The image data: every row with its filter byte, compressed into d.out; false when zlib fails.
bool CompressRows(Deflater& d, int32_t height, size_t rowBytes, int32_t bytesPerRow, const uint8_t* rows,
                  size_t& compressedSize) {
    z_stream* z = d.Fresh();
    if (z == nullptr) return false;
    const size_t rawSize = static_cast<size_t>(height) * (rowBytes + 1);
    const uLong bound = deflateBound(z, static_cast<uLong>(rawSize));
    if (d.out.size() < bound) d.out.resize(bound);
    const size_t filteredBytes = rowBytes + 1;
    d.filtered.resize(filteredBytes);
    // A run of repeated rows goes to zlib in one call, up to this many at a time.
    const size_t runRows = std::max<size_t>(1, kRepeatBytes / filteredBytes);
    if (d.repeatsRow != filteredBytes) {  // kept for the next image of the same width
        d.repeats.assign(runRows * filteredBytes, 0);
        for (size_t r = 0; r < runRows; ++r) d.repeats[r * filteredBytes] = kUp;
        d.repeatsRow = filteredBytes;
    }
    z->next_out = d.out.data();
    z->avail_out = static_cast<uInt>(d.out.size());
    auto rowAt = [&](int32_t y) { return rows + static_cast<size_t>(y) * static_cast<size_t>(bytesPerRow); };
    // The first row has no row above: filter None, the bitmap's own bytes.
    if (!Feed(z, &kNone, 1) || !Feed(z, rowAt(0), rowBytes)) return false;
    for (int32_t y = 1; y < height;) {
        const uint8_t* row = rowAt(y);
        const uint8_t* above = rowAt(y - 1);
        size_t same = 0;
        while (y + static_cast<int32_t>(same) < height && same < runRows &&
               std::memcmp(rowAt(y + static_cast<int32_t>(same)), above, rowBytes) == 0)
            ++same;
        if (same > 0) {
            if (!Feed(z, d.repeats.data(), same * filteredBytes)) return false;
            y += static_cast<int32_t>(same);
            continue;
        }
        // A row unlike the one above: Up or None, whichever leaves fewer runs of equal bytes
        // for the run-length matching (None for the edges of turned bars, Up under text).
        uint8_t* f = d.filtered.data();
        f[0] = kUp;
        for (size_t i = 0; i < rowBytes; ++i) f[i + 1] = static_cast<uint8_t>(row[i] - above[i]);
        const bool fed = Runs(f + 1, rowBytes) <= Runs(row, rowBytes) ? Feed(z, f, filteredBytes)
                                                                       : Feed(z, &kNone, 1) && Feed(z, row, rowBytes);
        if (!fed) return false;
        ++y;
    }
    z->next_in = nullptr;
    z->avail_in = 0;
    if (deflate(z, Z_FINISH) != Z_STREAM_END) return false;
    compressedSize = z->total_out;
    return true;
}

}  // namespace

int32_t WritePngImage(const char* path, int32_t width, int32_t height, int32_t bytesPerRow,
                      const uint8_t* topDownRows, const PngOptions& options) {
    if (topDownRows == nullptr || bytesPerRow < 1 || width < 1 || height < 1 || width > 0xFFFF || height > 0xFFFF)
        return 0;
    // A PNG row holds exactly the width's bits; the bitmap row may carry padding beyond them.
    const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
    if (rowBytes > static_cast<size_t>(bytesPerRow)) return 0;

    // This thread's deflater; at the thread's very end (a host's static destructors writing a
    // file), one made for the call.
    std::unique_ptr<Deflater> ending;
    Deflater* kept = PerThread<Deflater>();
    if (kept == nullptr) ending = std::make_unique<Deflater>();
    Deflater& deflater = kept != nullptr ? *kept : *ending;
    size_t compressedSize = 0;
    bool compressed = false;
    try {
        compressed = CompressRows(deflater, height, rowBytes, bytesPerRow, topDownRows, compressedSize);
    } catch (const std::bad_alloc&) {
        compressed = false;
    }
    if (!compressed) return 0;

    OutputFile out;
    if (!out.open(path)) return 0;
    out.write(kSignature, sizeof kSignature);

    std::array<uint8_t, 13> ihdr{};
    PutBe32(&ihdr[0], static_cast<uint32_t>(width) & 0xFFFF);
    PutBe32(&ihdr[4], static_cast<uint32_t>(height) & 0xFFFF);
    ihdr[8] = 1;  // bit depth
    ihdr[9] = 0;  // greyscale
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
    if (options.transparentWhite) {
        static constexpr uint8_t kWhite[2] = {0, 1};  // the grey sample of a white one-bit pixel
        WriteChunk(out, "tRNS", kWhite, sizeof kWhite);
    }
    WriteChunk(out, "IDAT", deflater.out.data(), compressedSize);
    WriteChunk(out, "IEND", nullptr, 0);
    // A huge image's buffer is not kept for the thread's next file.
    if (deflater.out.size() > kKeptOutput) std::vector<uint8_t>().swap(deflater.out);
    return out.commit() ? 1 : 0;
}

}  // namespace kvx
