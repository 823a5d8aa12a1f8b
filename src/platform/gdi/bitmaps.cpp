// Bitmaps: creation, dimensions, and reading their pixels as GetBitmapBits and GetDIBits give them.
#include <cstring>
#include <new>

#include "platform/gdi/dc.h"

namespace kvx::gdi {
namespace {

constexpr int64_t kMaxBitmapBytes = int64_t{1} << 31;

HBITMAP NewBitmap(int w, int h, int bpp) {
    if (w <= 0 || h <= 0) return nullptr;
    const int64_t stride = bpp == 1 ? ((int64_t{w} + 15) / 16) * 2 : int64_t{w} * 4;
    if (stride * h >= kMaxBitmapBytes) return nullptr;
    // Without memory for its pixels there is no bitmap (null, as GDI answers), not an exception.
    Bitmap* bitmap = nullptr;
    try {
        bitmap = new Bitmap(w, h, bpp);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return static_cast<HBITMAP>(Register(bitmap));
}

// Pixel of any bitmap as a colour, and as a monochrome bit.
uint32_t PixelAt(const Bitmap& b, int x, int y) {
    if (b.bpp == 32) return reinterpret_cast<const uint32_t*>(b.Row(y))[x];
    return (b.Row(y)[x >> 3] & (0x80 >> (x & 7))) ? 0xFFFFFFu : 0u;
}

}  // namespace
}  // namespace kvx::gdi

namespace kvx::win {
using namespace kvx::gdi;

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32)) return nullptr;
    HBITMAP h = NewBitmap(width, height, static_cast<int>(bitsPerPixel));
    if (h != nullptr && bits != nullptr) {
        auto* b = Find<Bitmap>(h, Kind::Bitmap);
        std::memcpy(b->MutableData(), bits, b->Size());
    }
    return h;
}

HBITMAP CreateCompatibleBitmap(HDC dc, int cx, int cy) {
    Dc* d = FindDc(dc);
    if (d == nullptr) return nullptr;
    // A memory DC makes bitmaps like the one it holds (a new one holds a monochrome bitmap).
    const int bpp = d->type == DcKind::Memory ? d->st.bitmap->bpp : 32;
    if (cx == 0 || cy == 0) return NewBitmap(1, 1, 1);
    return NewBitmap(cx, cy, bpp);
}

BOOL SetBitmapDimensionEx(HBITMAP bmp, int w, int h, SIZE* old) {
    auto* b = Find<Bitmap>(bmp, Kind::Bitmap);
    if (b == nullptr) return FALSE;
    if (old != nullptr) *old = b->dimension;
    b->dimension = {w, h};
    return TRUE;
}

BOOL GetBitmapDimensionEx(HBITMAP bmp, SIZE* out) {
    const auto* b = Find<Bitmap>(bmp, Kind::Bitmap);
    if (b == nullptr || out == nullptr) return FALSE;
    *out = b->dimension;
    return TRUE;
}

LONG GetBitmapBits(HBITMAP bmp, LONG size, void* bits) {
    const auto* b = Find<Bitmap>(bmp, Kind::Bitmap);
    if (b == nullptr || size < 0) return 0;
    const LONG total = static_cast<LONG>(b->Size());
    if (bits == nullptr) return total;
    const LONG n = size < total ? size : total;
    std::memcpy(bits, b->Data(), static_cast<size_t>(n));
    return n;
}

int GetDIBits(HDC dc, HBITMAP bmp, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage) {
    const auto* b = Find<Bitmap>(bmp, Kind::Bitmap);
    if (FindDc(dc) == nullptr || b == nullptr || info == nullptr || usage != DIB_RGB_COLORS) return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER)) return 0;
    if (bits == nullptr) {
        // Describe the bitmap; a bit count already asked for is kept.
        if (h.biBitCount == 0) {
            h.biWidth = b->width;
            h.biHeight = b->height;
            h.biPlanes = 1;
            h.biBitCount = static_cast<WORD>(b->bpp);
            h.biCompression = BI_RGB;
            h.biClrUsed = 0;
            h.biClrImportant = 0;
        }
        if (h.biBitCount != 1 && h.biBitCount != 24 && h.biBitCount != 32) return 0;
        const int64_t rowBytes = ((int64_t{h.biBitCount} * b->width + 31) / 32) * 4;
        h.biSizeImage = static_cast<DWORD>(rowBytes * b->height);
        return b->height;
    }
    const int bpp = h.biBitCount;
    if ((bpp != 1 && bpp != 24 && bpp != 32) || h.biCompression != BI_RGB || h.biWidth != b->width) return 0;
    if (start >= static_cast<UINT>(b->height)) return 0;
    const UINT count = lines < static_cast<UINT>(b->height) - start ? lines : static_cast<UINT>(b->height) - start;
    const bool topDown = h.biHeight < 0;
    const size_t rowBytes = static_cast<size_t>(((bpp * b->width + 31) / 32) * 4);
    auto* out = static_cast<uint8_t*>(bits);
    for (UINT i = 0; i < count; ++i) {
        // DIB scan line start + i counts from the bottom unless the header asks for top-down rows.
        const int dibLine = static_cast<int>(start + i);
        const int y = topDown ? dibLine : b->height - 1 - dibLine;
        uint8_t* row = out + rowBytes * i;
        std::memset(row, 0, rowBytes);
        if (bpp == 1 && b->bpp == 1) {
            std::memcpy(row, b->Row(y), static_cast<size_t>((b->width + 7) / 8));
            if (b->width % 8 != 0) row[b->width / 8] &= static_cast<uint8_t>(0xFF00u >> (b->width % 8));
            continue;
        }
        for (int x = 0; x < b->width; ++x) {
            const uint32_t px = PixelAt(*b, x, y);
            if (bpp == 1) {
                if (MonoBit(ColourOf(px))) row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
            } else if (bpp == 24) {
                row[3 * x] = px & 0xFF;
                row[3 * x + 1] = (px >> 8) & 0xFF;
                row[3 * x + 2] = (px >> 16) & 0xFF;
            } else {
                std::memcpy(row + 4 * x, &px, 4);
            }
        }
    }
    if (bpp == 1) {
        // The colour table follows the header: black, white.
        const RGBQUAD table[2] = {{0, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0}};
        std::memcpy(reinterpret_cast<uint8_t*>(info) + h.biSize, table, sizeof table);
    }
    h.biSizeImage = static_cast<DWORD>(rowBytes * static_cast<size_t>(b->height));
    return static_cast<int>(count);
}

}  // namespace kvx::win
