// ExtTextOutA and text measurement: glyphs drawn with cairo into bitmaps, cairo contexts or records.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gdi/cairo_context.h"
#include "platform/gdi/fonts.h"
#include "platform/gdi/metafile.h"

namespace kvx::gdi {
namespace {

// The four corners of the text's cell (advance by ascent + descent) on the device.
void CellCorners(const TextLayout& t, double (&xs)[4], double (&ys)[4]) {
    const double along[4] = {0, t.width, t.width, 0};
    const double across[4] = {-t.ascent, -t.ascent, t.descent, t.descent};
    for (int i = 0; i < 4; ++i) {
        xs[i] = t.originX + along[i] * t.dirX + across[i] * t.downX;
        ys[i] = t.originY + along[i] * t.dirY + across[i] * t.downY;
    }
}

void CellPath(cairo_t* cr, const TextLayout& t) {
    double xs[4], ys[4];
    CellCorners(t, xs, ys);
    cairo_move_to(cr, xs[0], ys[0]);
    for (int i = 1; i < 4; ++i) cairo_line_to(cr, xs[i], ys[i]);
    cairo_close_path(cr);
}

// Blends 8-bit coverage (w x h, rows of `stride` bytes) into a bitmap at (ox, oy), inside it;
// monochrome bitmaps take full coverage only (glyphs reach them as bits, BlitGlyph).
void Composite(Bitmap& bmp, const uint8_t* data, int stride, int w, int h, int ox, int oy, COLORREF colour) {
    const bool white = MonoBit(colour) != 0;
    const uint32_t px = PixelOf(colour);
    for (int y = 0; y < h; ++y) {
        const uint8_t* coverage = data + static_cast<ptrdiff_t>(y) * stride;
        if (bmp.bpp == 1) {
            uint8_t* row = bmp.Row(oy + y);
            for (int x = 0; x < w; ++x) {
                if (coverage[x] < 128) continue;
                const int bx = ox + x;
                const auto m = static_cast<uint8_t>(0x80 >> (bx & 7));
                row[bx >> 3] = white ? (row[bx >> 3] | m) : (row[bx >> 3] & ~m);
            }
            continue;
        }
        auto* row = reinterpret_cast<uint32_t*>(bmp.Row(oy + y)) + ox;
        for (int x = 0; x < w; ++x) {
            const uint32_t a = coverage[x];
            if (a == 0) continue;
            if (a == 255) {
                row[x] = px;
                continue;
            }
            uint32_t out = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t s = (px >> shift) & 0xFF, dv = (row[x] >> shift) & 0xFF;
                out |= ((s * a + dv * (255 - a) + 127) / 255) << shift;
            }
            row[x] = out;
        }
    }
}

struct PixelBox {
    int left, top, right, bottom;
    bool Empty() const { return left >= right || top >= bottom; }
};

// A device position as a pixel index, held within the range of device coordinates (a line laid
// out far off the bitmap stays off it).
int PixelIndex(double v) { return std::isnan(v) ? 0 : ClampCoord(static_cast<int64_t>(std::clamp(v, -1e12, 1e12))); }

PixelBox Intersect(PixelBox a, const PixelBox& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

}  // namespace

bool AxisCellPixels(const double (&xs)[4], const double (&ys)[4], int originX, int originY, PixelRect& out) {
    // cairo's fixed point: 24.8, rounded to the nearest step.
    int64_t fx[4], fy[4];
    for (int i = 0; i < 4; ++i) {
        fx[i] = static_cast<int64_t>(std::nearbyint((xs[i] - originX) * 256.0));
        fy[i] = static_cast<int64_t>(std::nearbyint((ys[i] - originY) * 256.0));
    }
    // A rectangle: each side along one axis, so every corner shares x with one neighbour and y
    // with the other.
    const bool sidesAlongX = fy[0] == fy[1] && fx[1] == fx[2] && fy[2] == fy[3] && fx[3] == fx[0];
    const bool sidesAlongY = fx[0] == fx[1] && fy[1] == fy[2] && fx[2] == fx[3] && fy[3] == fy[0];
    if (!sidesAlongX && !sidesAlongY) return false;
    // The first pixel whose centre is at or after the edge.
    auto edge = [](int64_t f) { return static_cast<int>((f + 127) >> 8); };
    out.left = edge(std::min(fx[0], fx[2])) + originX;
    out.right = edge(std::max(fx[0], fx[2])) + originX;
    out.top = edge(std::min(fy[0], fy[2])) + originY;
    out.bottom = edge(std::max(fy[0], fy[2])) + originY;
    return true;
}

namespace {

// Bytes [0, n) of a row as one word, the first byte in the top bits; n from 1 to 8.
uint64_t LoadBits(const uint8_t* p, int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= uint64_t{p[i]} << (56 - 8 * i);
    return v;
}
void StoreBits(uint8_t* p, int n, uint64_t v) {
    for (int i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(v >> (56 - 8 * i));
}
uint64_t Load8(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return std::endian::native == std::endian::little ? __builtin_bswap64(v) : v;
}
void Store8(uint8_t* p, uint64_t v) {
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
    std::memcpy(p, &v, 8);
}

// 64 pixels of a glyph row from pixel `offset` on; before the glyph (offset down to -63) and
// after it the pixels are clear.
uint64_t GlyphWord(const GlyphBits& g, const uint64_t* row, int offset) {
    if (offset < 0) return row[0] >> -offset;
    const int i = offset >> 6, s = offset & 63;
    if (i >= g.words) return 0;
    return s == 0 ? row[i] : (row[i] << s) | (row[i + 1] >> (64 - s));
}

// A one-bit glyph with its mask's top left at (x, y), set (white) or cleared into a monochrome
// bitmap within limit, 64 pixels at a time.
void BlitGlyph(Bitmap& bmp, const GlyphBits& g, int x, int y, const PixelBox& limit, bool white) {
    const PixelBox whole{x, y, x + g.width, y + g.height};
    const PixelBox box = Intersect(whole, limit);
    if (box.Empty()) return;
    if (box.left == whole.left && box.top == whole.top && box.right == whole.right && box.bottom == whole.bottom &&
        (x & 7) + g.width <= 64) {
        // The glyph inside the limit, each of its rows within one word of the bitmap's row (the
        // row's last bytes, where fewer than eight are left, one by one).
        // (Sizes and pointers read once: the stores through bytes may alias anything.)
        uint8_t* at = bmp.Row(y) + (x >> 3);
        const size_t stride = static_cast<size_t>(bmp.stride), srcWords = static_cast<size_t>(g.words) + 1;
        const int shift = x & 7, height = g.height, bytes = std::min(8, bmp.stride - (x >> 3));
        const uint64_t* src = g.Row(0);
        for (int row = 0; row < height; ++row, at += stride, src += srcWords) {
            const uint64_t bits = *src >> shift;
            if (bytes == 8) {
                const uint64_t d = Load8(at);
                Store8(at, white ? (d | bits) : (d & ~bits));
            } else {
                const uint64_t d = LoadBits(at, bytes);
                StoreBits(at, bytes, white ? (d | bits) : (d & ~bits));
            }
        }
        return;
    }
    const int firstByte = box.left >> 3, lastByte = (box.right - 1) >> 3;
    for (int row = box.top; row < box.bottom; ++row) {
        const uint64_t* src = g.Row(row - y);
        uint8_t* dst = bmp.Row(row);
        for (int b = firstByte; b <= lastByte; b += 8) {
            // Eight bytes at once where the row has them: the bits outside the box are clear, so
            // the bytes beyond it are written back as they were.
            const int n = b + 8 <= bmp.stride ? 8 : std::min(8, lastByte - b + 1);
            const int x0 = 8 * b;  // the pixel in the word's top bit
            const int from = std::max(box.left - x0, 0), to = std::min(box.right - x0, 64);
            const uint64_t inside = to - from >= 64 ? ~uint64_t{0} : ((uint64_t{1} << (to - from)) - 1) << (64 - to);
            const uint64_t bits = GlyphWord(g, src, x0 - x) & inside;
            if (bits == 0) continue;
            uint64_t d = n == 8 ? Load8(dst + b) : LoadBits(dst + b, n);
            d = white ? (d | bits) : (d & ~bits);
            if (n == 8)
                Store8(dst + b, d);
            else
                StoreBits(dst + b, n, d);
        }
    }
}

// Renders background cell and glyphs of a laid-out line into a bitmap, within clip.
void DrawOnBitmap(Bitmap& bmp, const TextLayout& t, const PixelBox& clip, bool opaqueCell, COLORREF bk, COLORREF fg) {
    const PixelBox limit = Intersect(clip, PixelBox{0, 0, bmp.width, bmp.height});
    if (limit.Empty()) return;
    if (opaqueCell) {
        double xs[4], ys[4];
        CellCorners(t, xs, ys);
        const PixelBox box = Intersect(
            PixelBox{PixelIndex(std::floor(*std::min_element(xs, xs + 4))) - 1, PixelIndex(std::floor(*std::min_element(ys, ys + 4))) - 1,
                     PixelIndex(std::ceil(*std::max_element(xs, xs + 4))) + 1, PixelIndex(std::ceil(*std::max_element(ys, ys + 4))) + 1},
            limit);
        // A cell on pixels that have the background colour already changes nothing; one along the
        // pixel axes is the rectangle cairo would fill.
        const bool changes = !box.Empty() && !BoxHolds(bmp, box.left, box.top, box.right, box.bottom, bmp.PixelValue(bk));
        PixelRect cell;
        if (changes && AxisCellPixels(xs, ys, box.left, box.top, cell)) {
            FillDevice(bmp, std::max(cell.left, box.left), std::max(cell.top, box.top), std::min(cell.right, box.right),
                       std::min(cell.bottom, box.bottom), bk);
        } else if (changes) {
            cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, box.right - box.left, box.bottom - box.top);
            cairo_t* cr = cairo_create(mask);
            cairo_translate(cr, -box.left, -box.top);
            cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
            CellPath(cr, t);
            cairo_fill(cr);
            cairo_destroy(cr);
            cairo_surface_flush(mask);
            // An image cairo could not make (no memory for it) has no pixels to read: no cell is painted.
            if (const uint8_t* coverage = cairo_image_surface_get_data(mask))
                Composite(bmp, coverage, cairo_image_surface_get_stride(mask), box.right - box.left,
                          box.bottom - box.top, box.left, box.top, bk);
            cairo_surface_destroy(mask);
        }
    }
    // Each glyph by itself, from the thread's masks, its origin on a whole pixel as cairo puts it.
    if (bmp.bpp == 1) {
        const bool white = MonoBit(fg) != 0;
        GlyphBits scratch;
        for (size_t i = 0; i < t.glyphs.size(); ++i) {
            const GlyphBits& g = GlyphBitImage(t, i, scratch);
            if (g.width == 0) continue;
            BlitGlyph(bmp, g, static_cast<int>(std::floor(t.glyphs[i].x + 0.5)) + g.left,
                      static_cast<int>(std::floor(t.glyphs[i].y + 0.5)) + g.top, limit, white);
        }
        return;
    }
    GlyphMask scratch;
    for (size_t i = 0; i < t.glyphs.size(); ++i) {
        const GlyphMask& m = GlyphImage(t, i, scratch);
        if (m.width == 0) continue;
        const int left = PixelIndex(std::floor(t.glyphs[i].x + 0.5)) + m.left;
        const int top = PixelIndex(std::floor(t.glyphs[i].y + 0.5)) + m.top;
        const PixelBox box = Intersect(PixelBox{left, top, left + m.width, top + m.height}, limit);
        if (box.Empty()) continue;
        Composite(bmp, m.coverage.data() + static_cast<size_t>(box.top - top) * static_cast<size_t>(m.width) + (box.left - left),
                  m.width, box.right - box.left, box.bottom - box.top, box.left, box.top, fg);
    }
}

void Colour(cairo_t* cr, COLORREF c) {
    cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
}

void RecordText(Dc* d, int x, int y, UINT options, const RECT* rect, const char* text, UINT count, const int* dx) {
    const bool hasRect = (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
    const size_t words = 4 + (hasRect ? 4 : 0) + (count + 1) / 2 + (dx != nullptr ? count : 0);
    uint8_t* p = d->rec->Begin(meta::kExtTextOut, words);
    for (int v : {y, x, static_cast<int>(count), static_cast<int>(options)}) MetaRecorder::Put(p, static_cast<uint16_t>(v));
    if (hasRect) {
        const RECT r = rect != nullptr ? *rect : RECT{0, 0, 0, 0};
        for (LONG v : {r.left, r.top, r.right, r.bottom}) MetaRecorder::Put(p, static_cast<uint16_t>(v));
    }
    for (UINT i = 0; i < count; i += 2) {
        const auto lo = static_cast<uint8_t>(text[i]);
        const auto hi = i + 1 < count ? static_cast<uint8_t>(text[i + 1]) : uint8_t{0};
        MetaRecorder::Put(p, static_cast<uint16_t>(lo | (hi << 8)));
    }
    if (dx != nullptr)
        for (UINT i = 0; i < count; ++i) MetaRecorder::Put(p, static_cast<uint16_t>(dx[i]));
}

}  // namespace
}  // namespace kvx::gdi

namespace kvx::win {
using namespace kvx::gdi;

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count, const int* dx) {
    Dc* d = FindDc(dc);
    if (d == nullptr || (text == nullptr && count > 0) || count > 8192) return FALSE;
    if ((options & (ETO_OPAQUE | ETO_CLIPPED)) != 0 && rect == nullptr) options &= ~(ETO_OPAQUE | ETO_CLIPPED);
    if (d->rec) {
        RecordText(d, x, y, options, rect, text, count, dx);
        return TRUE;
    }
    RECT clipRect{};
    if (rect != nullptr) clipRect = ToDeviceRect(d->st.map, rect->left, rect->top, rect->right, rect->bottom);
    const bool clipped = (options & ETO_CLIPPED) != 0;
    const bool opaqueCell = d->st.bkMode == OPAQUE;

    if (d->type == DcKind::Cairo) {
        auto* cr = static_cast<cairo_t*>(d->cairo);
        const cairo_matrix_t& m = CairoDeviceMatrix(d);
        TextLayout t;
        LayoutText(d, x, y, text, static_cast<int>(count), dx, true, &m, t);
        cairo_save(cr);
        cairo_set_matrix(cr, &m);
        if ((options & ETO_OPAQUE) != 0) {
            Colour(cr, d->st.bk);
            cairo_rectangle(cr, clipRect.left, clipRect.top, clipRect.right - clipRect.left, clipRect.bottom - clipRect.top);
            cairo_fill(cr);
        }
        if (clipped) {
            cairo_rectangle(cr, clipRect.left, clipRect.top, clipRect.right - clipRect.left, clipRect.bottom - clipRect.top);
            cairo_clip(cr);
        }
        if (opaqueCell && count > 0) {
            Colour(cr, d->st.bk);
            CellPath(cr, t);
            cairo_fill(cr);
        }
        if (count > 0) {
            Colour(cr, d->st.text);
            cairo_set_scaled_font(cr, t.font);
            cairo_show_glyphs(cr, t.glyphs.data(), static_cast<int>(t.glyphs.size()));
        }
        cairo_restore(cr);
        return TRUE;
    }

    FlushFills(d);
    const RasterTarget bmp(d);
    if (!bmp) return FALSE;
    if ((options & ETO_OPAQUE) != 0) FillDevice(*bmp, clipRect.left, clipRect.top, clipRect.right, clipRect.bottom, d->st.bk);
    if (count == 0) return TRUE;
    TextLayout t;
    LayoutText(d, x, y, text, static_cast<int>(count), dx, bmp->bpp == 32, nullptr, t);
    const PixelBox clip = clipped ? PixelBox{clipRect.left, clipRect.top, clipRect.right, clipRect.bottom}
                                  : PixelBox{0, 0, bmp->width, bmp->height};
    DrawOnBitmap(*bmp, t, clip, opaqueCell, d->st.bk, d->st.text);
    return TRUE;
}

BOOL GetTextExtentPoint32A(HDC dc, const char* text, int count, SIZE* out) {
    Dc* d = FindDc(dc);
    if (d == nullptr || out == nullptr || count < 0 || (text == nullptr && count > 0)) return FALSE;
    TextLayout t;
    LayoutText(d, 0, 0, text, count, nullptr, false, nullptr, t);
    // Back to logical units along the baseline and across it.
    double sx = 1, sy = 1;
    if (d->type != DcKind::Meta) {
        sx = std::fabs(ScaleX(d->st.map));
        sy = std::fabs(ScaleY(d->st.map));
    }
    const double c = std::fabs(t.dirX), s = std::fabs(t.dirY);
    const double along = std::sqrt(sx * c * sx * c + sy * s * sy * s);
    const double across = std::sqrt(sy * c * sy * c + sx * s * sx * s);
    // Saturated: on a DC that shrinks its units to nothing the extent is as long as a LONG says.
    auto logical = [](double v) { return static_cast<LONG>(std::isnan(v) ? 0 : std::llround(std::clamp(v, 0.0, 2147483647.0))); };
    out->cx = logical(t.width / along);
    out->cy = logical((t.ascent + t.descent) / across);
    return TRUE;
}

}  // namespace kvx::win
