// Rectangle fills in bitmap memory: one at a time, and the gathered fills of a playback.
#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/gdi/dc.h"

namespace kvx::gdi {
namespace {

struct Box {
    int left, top, right, bottom;
};

// The rectangle inside the bitmap; empty when nothing of it is.
Box Clip(const Bitmap& bmp, int left, int top, int right, int bottom) {
    return {std::max(left, 0), std::max(top, 0), std::min(right, bmp.width), std::min(bottom, bmp.height)};
}
bool Empty(const Box& b) { return b.left >= b.right || b.top >= b.bottom; }

// Pixels [left, right) of a monochrome row set to white or black; right > left.
void FillMonoSpan(uint8_t* row, int left, int right, bool white) {
    const int first = left >> 3, last = (right - 1) >> 3;
    const auto head = static_cast<uint8_t>(0xFFu >> (left & 7));
    const auto tail = static_cast<uint8_t>(0xFFu << (7 - ((right - 1) & 7)));
    auto put = [&](int i, uint8_t mask) { row[i] = white ? (row[i] | mask) : (row[i] & ~mask); };
    if (first == last) {
        put(first, head & tail);
        return;
    }
    put(first, head);
    if (last - first > 1) std::memset(row + first + 1, white ? 0xFF : 0x00, static_cast<size_t>(last - first - 1));
    put(last, tail);
}

void FillPixels(uint8_t* row, int left, int right, uint32_t pixel) {
    auto* p = reinterpret_cast<uint32_t*>(row);
    std::fill(p + left, p + right, pixel);
}

// Lays a mask row over bytes [from, to] of a row, eight at a time: set (white) or cleared.
void ApplyMask(uint8_t* row, const uint8_t* mask, int from, int to, bool white) {
    int i = from;
    for (; i + 8 <= to + 1; i += 8) {
        uint64_t d, m;
        std::memcpy(&d, row + i, 8);
        std::memcpy(&m, mask + i, 8);
        d = white ? (d | m) : (d & ~m);
        std::memcpy(row + i, &d, 8);
    }
    for (; i <= to; ++i) row[i] = white ? (row[i] | mask[i]) : (row[i] & ~mask[i]);
}

}  // namespace

void FillDevice(Bitmap& bmp, int left, int top, int right, int bottom, COLORREF colour) {
    const Box b = Clip(bmp, left, top, right, bottom);
    if (Empty(b)) return;
    const uint32_t pixel = bmp.PixelValue(colour);
    if (bmp.UniformAs(pixel)) return;  // every pixel has that colour already
    const bool whole = b.left == 0 && b.top == 0 && b.right == bmp.width && b.bottom == bmp.height;
    if (whole && !bmp.Materialized()) {  // nothing to overwrite: the memory is set when first used
        bmp.MarkUniform(pixel);
        return;
    }
    for (int y = b.top; y < b.bottom; ++y) {
        if (bmp.bpp == 32)
            FillPixels(bmp.Row(y), b.left, b.right, pixel);
        else
            FillMonoSpan(bmp.Row(y), b.left, b.right, pixel != 0);
    }
    if (whole) bmp.MarkUniform(pixel);
}

bool BoxHolds(const Bitmap& bmp, int left, int top, int right, int bottom, uint32_t pixel) {
    const Box b = Clip(bmp, left, top, right, bottom);
    if (Empty(b) || bmp.UniformAs(pixel)) return true;
    for (int y = b.top; y < b.bottom; ++y) {
        const uint8_t* row = bmp.Row(y);
        if (bmp.bpp == 32) {
            const auto* p = reinterpret_cast<const uint32_t*>(row);
            if (std::any_of(p + b.left, p + b.right, [pixel](uint32_t v) { return v != pixel; })) return false;
            continue;
        }
        const int first = b.left >> 3, last = (b.right - 1) >> 3;
        const auto head = static_cast<uint8_t>(0xFFu >> (b.left & 7));
        const auto tail = static_cast<uint8_t>(0xFFu << (7 - ((b.right - 1) & 7)));
        const uint8_t want = pixel != 0 ? 0xFF : 0x00;
        if (first == last) {
            if (((row[first] ^ want) & head & tail) != 0) return false;
            continue;
        }
        if (((row[first] ^ want) & head) != 0 || ((row[last] ^ want) & tail) != 0) return false;
        const uint64_t wantWord = pixel != 0 ? ~uint64_t{0} : 0;
        int i = first + 1;
        for (; i + 8 <= last; i += 8) {
            uint64_t w;
            std::memcpy(&w, row + i, 8);
            if (w != wantWord) return false;
        }
        for (; i < last; ++i)
            if (row[i] != want) return false;
    }
    return true;
}

FillBatch::FillBatch() {
    if (Buffers* spare = PerThread<Buffers>()) {
        b_ = std::move(*spare);
        b_.rects.clear();
    }
    // Room for the bars of the longest symbols from the start: the buffers grow once per thread.
    constexpr size_t kBars = 1024;
    if (b_.rects.capacity() < kBars) {
        b_.rects.reserve(kBars);
        b_.edges.reserve(2 * kBars + 2);
    }
}

FillBatch::~FillBatch() {
    Flush();
    if (Buffers* spare = PerThread<Buffers>()) *spare = std::move(b_);
}

void FillBatch::Add(Bitmap& bmp, const RECT& device, COLORREF colour) {
    if (&bmp != bitmap_ || colour != colour_) {
        Flush();
        bitmap_ = &bmp;
        colour_ = colour;
    }
    const Box b = Clip(bmp, device.left, device.top, device.right, device.bottom);
    if (!Empty(b)) b_.rects.push_back(RECT{b.left, b.top, b.right, b.bottom});
}

void FillBatch::Flush() {
    std::vector<RECT>& rects = b_.rects;
    if (rects.empty()) return;
    Bitmap& bmp = *bitmap_;
    const uint32_t pixel = bmp.PixelValue(colour_);
    const bool mono = bmp.bpp == 1;
    const bool white = pixel != 0;
    if (bmp.UniformAs(pixel)) {
        rects.clear();
        return;
    }
    // Bands of rows that the same rectangles cross.
    std::vector<int>& edges = b_.edges;
    edges.assign({0, bmp.height});
    for (const RECT& r : rects) {
        edges.push_back(r.top);
        edges.push_back(r.bottom);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    // A bitmap of one colour: each band's row is composed once and copied to its rows (whole
    // bytes only, so the padding of monochrome rows is left as it is).
    const bool copyRows = bmp.Uniform() && (!mono || bmp.width % 8 == 0);
    // A bitmap whose memory is not set yet takes whole rows, padding (zero) included, and is
    // never set first.
    const bool fresh = copyRows && !bmp.Materialized();
    const size_t rowBytes = fresh  ? static_cast<size_t>(bmp.stride)
                            : mono ? static_cast<size_t>(bmp.width) / 8
                                   : static_cast<size_t>(bmp.width) * 4;
    std::vector<uint8_t>& scan = b_.scan;
    std::vector<uint8_t>& base = b_.base;
    scan.resize(static_cast<size_t>(bmp.stride));
    if (copyRows) {
        base.resize(scan.size());
        if (mono) {
            std::memset(base.data(), bmp.UniformPixel() != 0 ? 0xFF : 0x00, static_cast<size_t>(bmp.width) / 8);
            std::memset(base.data() + bmp.width / 8, 0, base.size() - static_cast<size_t>(bmp.width) / 8);
        } else {
            FillPixels(base.data(), 0, bmp.width, bmp.UniformPixel());
        }
    }
    uint8_t* const rows = fresh ? bmp.RowsToOverwrite() : nullptr;
    auto row = [&](int y) { return rows != nullptr ? rows + static_cast<size_t>(y) * static_cast<size_t>(bmp.stride) : bmp.Row(y); };
    for (size_t k = 0; k + 1 < edges.size(); ++k) {
        const int top = edges[k], bottom = edges[k + 1];
        if (copyRows) {
            std::memcpy(scan.data(), base.data(), rowBytes);
        } else if (mono) {
            std::fill(scan.begin(), scan.end(), 0);  // the band's mask
        }
        int from = bmp.stride, to = -1;  // bytes the band's rectangles touch
        for (const RECT& r : rects) {
            if (r.top > top || r.bottom < bottom) continue;
            if (!copyRows && !mono) {
                for (int y = top; y < bottom; ++y) FillPixels(bmp.Row(y), r.left, r.right, pixel);
                continue;
            }
            if (mono)
                FillMonoSpan(scan.data(), r.left, r.right, copyRows ? white : true);
            else
                FillPixels(scan.data(), r.left, r.right, pixel);
            from = std::min(from, mono ? r.left >> 3 : 0);
            to = std::max(to, mono ? (r.right - 1) >> 3 : 0);
        }
        if (copyRows) {
            for (int y = top; y < bottom; ++y) std::memcpy(row(y), scan.data(), rowBytes);
        } else if (mono && to >= from) {
            for (int y = top; y < bottom; ++y) ApplyMask(bmp.Row(y), scan.data(), from, to, white);
        }
    }
    rects.clear();
}

}  // namespace kvx::gdi
