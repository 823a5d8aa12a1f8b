// Rectangles: FillRect, Rectangle, PatBlt, and GetPixel.
#include "platform/gdi/dc.h"
#include "platform/gdi/metafile.h"

namespace kvx::gdi {
namespace {

// Fills a device rectangle on whatever surface the DC has.
void FillOn(Dc* d, const RECT& r, COLORREF colour) {
    if (r.left >= r.right || r.top >= r.bottom) return;
    if (d->type == DcKind::Cairo) {
        CairoFill(d, r, colour);
        return;
    }
    if (Bitmap* bmp = RasterTarget(d)) FillDevice(*bmp, r.left, r.top, r.right, r.bottom, colour);
}

}  // namespace
}  // namespace kvx::gdi

namespace kvx::win {
using namespace kvx::gdi;

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    Dc* d = FindDc(dc);
    Brush* b = Find<Brush>(brush, Kind::Brush);
    if (d == nullptr || b == nullptr || rect == nullptr) return 0;
    if (d->rec) {
        // Recorded as the brush selected, a pattern copy of the rectangle, the previous brush back.
        MetaRecorder& rec = *d->rec;
        const bool other = b != d->st.brush;
        if (other) rec.Record(meta::kSelectObject, {rec.Ensure(b)});
        rec.Record(meta::kPatBlt, {static_cast<int>(PATCOPY & 0xFFFF), static_cast<int>(PATCOPY >> 16),
                                   static_cast<int>(rect->bottom - rect->top), static_cast<int>(rect->right - rect->left),
                                   static_cast<int>(rect->top), static_cast<int>(rect->left)});
        if (other) rec.Record(meta::kSelectObject, {rec.Ensure(d->st.brush)});
        return 1;
    }
    if (b->style == BS_NULL) return 1;
    FillOn(d, ToDeviceRect(d->st.map, rect->left, rect->top, rect->right, rect->bottom), b->colour);
    return 1;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    Dc* d = FindDc(dc);
    if (d == nullptr) return FALSE;
    if (d->rec) {
        d->rec->Record(meta::kRectangle, {bottom, right, top, left});
        return TRUE;
    }
    RECT r = ToDeviceRect(d->st.map, left, top, right, bottom);
    // The outline covers the pixels from left/top to right-1/bottom-1; without a pen the
    // interior is what is filled, one pixel short at the right and the bottom.
    const Pen* pen = d->st.pen;
    const Brush* brush = d->st.brush;
    if (pen->style == PS_NULL) {
        if (brush->style != BS_NULL) FillOn(d, RECT{r.left, r.top, r.right - 1, r.bottom - 1}, brush->colour);
        return TRUE;
    }
    int w = pen->width;
    if (w > 1) w = static_cast<int>(RoundDiv(int64_t{w} * std::abs(d->st.map.vExt.cx), std::abs(d->st.map.wExt.cx)));
    if (w < 1) w = 1;
    if (brush->style != BS_NULL) FillOn(d, RECT{r.left + w, r.top + w, r.right - w, r.bottom - w}, brush->colour);
    const int wx = std::min(w, (r.right - r.left + 1) / 2), wy = std::min(w, (r.bottom - r.top + 1) / 2);
    FillOn(d, RECT{r.left, r.top, r.right, r.top + wy}, pen->colour);
    FillOn(d, RECT{r.left, r.bottom - wy, r.right, r.bottom}, pen->colour);
    FillOn(d, RECT{r.left, r.top + wy, r.left + wx, r.bottom - wy}, pen->colour);
    FillOn(d, RECT{r.right - wx, r.top + wy, r.right, r.bottom - wy}, pen->colour);
    return TRUE;
}

BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop) {
    Dc* d = FindDc(dc);
    if (d == nullptr) return FALSE;
    if (rop != PATCOPY && rop != BLACKNESS && rop != WHITENESS) return FALSE;
    if (d->rec) {
        d->rec->Record(meta::kPatBlt, {static_cast<int>(rop & 0xFFFF), static_cast<int>(rop >> 16), h, w, y, x});
        return TRUE;
    }
    const RECT r = ToDeviceRect(d->st.map, x, y, x + w, y + h);
    if (rop == PATCOPY) {
        if (d->st.brush->style != BS_NULL) FillOn(d, r, d->st.brush->colour);
    } else {
        FillOn(d, r, rop == WHITENESS ? 0xFFFFFF : 0x000000);
    }
    return TRUE;
}

COLORREF GetPixel(HDC dc, int x, int y) {
    Dc* d = FindDc(dc);
    if (d == nullptr) return CLR_INVALID;
    Bitmap* bmp = RasterTarget(d);
    if (bmp == nullptr) return CLR_INVALID;
    const int dx = ToDeviceX(d->st.map, x), dy = ToDeviceY(d->st.map, y);
    if (dx < 0 || dy < 0 || dx >= bmp->width || dy >= bmp->height) return CLR_INVALID;
    if (bmp->bpp == 32) return ColourOf(reinterpret_cast<const uint32_t*>(bmp->Row(dy))[dx]);
    return (bmp->Row(dy)[dx >> 3] & (0x80 >> (dx & 7))) ? 0xFFFFFF : 0x000000;
}

}  // namespace kvx::win
