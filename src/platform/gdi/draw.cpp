// Rectangles: FillRect, Rectangle, PatBlt, and GetPixel.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/gdi/cairo_context.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/metafile.h"

namespace kvx::gdi {
namespace {

// A recorded rectangle is written with its edges in the order the recording's mapping puts them on
// the device (left of right, top above bottom there). GDI orders rectangles itself; other WMF
// readers fill only well-ordered device rectangles, and turned or mirrored pictures would vanish.
void OrderForDevice(const Mapping& m, int& left, int& top, int& right, int& bottom) {
    const bool flipX = (int64_t{m.wExt.cx} * m.vExt.cx < 0) != (left > right);
    const bool flipY = (int64_t{m.wExt.cy} * m.vExt.cy < 0) != (top > bottom);
    if (flipX) std::swap(left, right);
    if (flipY) std::swap(top, bottom);
}

// Fills a device rectangle on whatever surface the DC has.
void FillOn(Dc* d, const RECT& r, COLORREF colour) {
    if (r.left >= r.right || r.top >= r.bottom) return;
    if (d->type == DcKind::Cairo) {
        CairoFill(d, r, colour);
        return;
    }
    const RasterTarget bmp(d);
    if (!bmp) return;
    if (d->fills != nullptr)
        d->fills->Add(*bmp, r, colour);
    else
        FillDevice(*bmp, r.left, r.top, r.right, r.bottom, colour);
}

// Fills a logical rectangle: a cairo DC maps it itself (a vector surface keeps its edges exact).
void FillLogical(Dc* d, int left, int top, int right, int bottom, COLORREF colour) {
    if (d->type == DcKind::Cairo)
        CairoFillLogical(d, left, top, right, bottom, colour);
    else
        FillOn(d, ToDeviceRect(d->st.map, left, top, right, bottom), colour);
}

}  // namespace

void DrawRectangle(Dc* d, const Pen& pen, const Brush& brush, int left, int top, int right, int bottom) {
    // Outline and interior in one colour (every bar a symbol draws): a recorded FillRect, the
    // rectangle mapped once.
    if (pen.style != PS_NULL && brush.style != BS_NULL && brush.colour == pen.colour) {
        FillLogical(d, left, top, right, bottom, brush.colour);
        return;
    }
    RECT r = ToDeviceRect(d->st.map, left, top, right, bottom);
    // The outline covers the pixels from left/top to right-1/bottom-1; without a pen the
    // interior is what is filled, one pixel short at the right and the bottom.
    if (pen.style == PS_NULL) {
        if (brush.style != BS_NULL) FillOn(d, RECT{r.left, r.top, r.right - 1, r.bottom - 1}, brush.colour);
        return;
    }
    int w = pen.width;
    if (w > 1) {
        const int64_t scaled = RoundDiv(__int128{w} * std::llabs(int64_t{d->st.map.vExt.cx}), std::llabs(int64_t{d->st.map.wExt.cx}));
        w = static_cast<int>(std::min<int64_t>(scaled, int64_t{1} << 29));
    }
    if (w < 1) w = 1;
    if (brush.style != BS_NULL) FillOn(d, RECT{r.left + w, r.top + w, r.right - w, r.bottom - w}, brush.colour);
    const int wx = std::min(w, (r.right - r.left + 1) / 2), wy = std::min(w, (r.bottom - r.top + 1) / 2);
    FillOn(d, RECT{r.left, r.top, r.right, r.top + wy}, pen.colour);
    FillOn(d, RECT{r.left, r.bottom - wy, r.right, r.bottom}, pen.colour);
    FillOn(d, RECT{r.left, r.top + wy, r.left + wx, r.bottom - wy}, pen.colour);
    FillOn(d, RECT{r.right - wx, r.top + wy, r.right, r.bottom - wy}, pen.colour);
}

}  // namespace kvx::gdi

namespace kvx::win {
using namespace kvx::gdi;

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    Dc* d = FindDc(dc);
    Brush* b = Find<Brush>(brush, Kind::Brush);
    if (d == nullptr || b == nullptr || rect == nullptr) return 0;
    if (d->rec) {
        // Recorded as the brush and an edge pen of its colour selected, the rectangle, the DC's
        // own pen and brush back.
        if (b->style == BS_NULL || rect->left == rect->right || rect->top == rect->bottom) return 1;
        MetaRecorder& rec = *d->rec;
        const bool other = b != d->st.brush;
        int l = rect->left, t = rect->top, r = rect->right, bt = rect->bottom;
        OrderForDevice(d->st.map, l, t, r, bt);
        const int edges[4] = {bt, r, t, l};
        rec.RecordFill(other ? b : nullptr, rec.EdgePen(b->colour), edges, d->st.pen, other ? d->st.brush : nullptr);
        return 1;
    }
    if (b->style == BS_NULL) return 1;
    FillLogical(d, rect->left, rect->top, rect->right, rect->bottom, b->colour);
    return 1;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    Dc* d = FindDc(dc);
    if (d == nullptr) return FALSE;
    if (d->rec) {
        OrderForDevice(d->st.map, left, top, right, bottom);
        d->rec->Record(meta::kRectangle, {bottom, right, top, left});
        return TRUE;
    }
    DrawRectangle(d, *d->st.pen, *d->st.brush, left, top, right, bottom);
    return TRUE;
}

BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop) {
    Dc* d = FindDc(dc);
    if (d == nullptr) return FALSE;
    if (rop != PATCOPY && rop != BLACKNESS && rop != WHITENESS) return FALSE;
    if (d->rec) {
        int l = x, t = y, r = x + w, b = y + h;
        OrderForDevice(d->st.map, l, t, r, b);
        d->rec->Record(meta::kPatBlt, {static_cast<int>(rop & 0xFFFF), static_cast<int>(rop >> 16), b - t, r - l, t, l});
        return TRUE;
    }
    auto end = [](int at, int length) {
        return static_cast<int>(std::clamp<int64_t>(int64_t{at} + length, INT32_MIN, INT32_MAX));
    };
    if (rop == PATCOPY) {
        if (d->st.brush->style != BS_NULL) FillLogical(d, x, y, end(x, w), end(y, h), d->st.brush->colour);
    } else {
        FillLogical(d, x, y, end(x, w), end(y, h), rop == WHITENESS ? 0xFFFFFF : 0x000000);
    }
    return TRUE;
}

COLORREF GetPixel(HDC dc, int x, int y) {
    Dc* d = FindDc(dc);
    if (d == nullptr) return CLR_INVALID;
    FlushFills(d);
    const RasterTarget bmp(d);
    if (!bmp) return CLR_INVALID;
    const int dx = ToDeviceX(d->st.map, x), dy = ToDeviceY(d->st.map, y);
    if (dx < 0 || dy < 0 || dx >= bmp->width || dy >= bmp->height) return CLR_INVALID;
    const Bitmap& pixels = *bmp;
    if (pixels.bpp == 32) return ColourOf(reinterpret_cast<const uint32_t*>(pixels.Row(dy))[dx]);
    return (pixels.Row(dy)[dx >> 3] & (0x80 >> (dx & 7))) ? 0xFFFFFF : 0x000000;
}

}  // namespace kvx::win
