#include "platform/gdi/dc.h"

#include "platform/gdi/metafile.h"

namespace kvx::gdi {
namespace {

Bitmap* ScreenBuffer() {
    // Made on the first drawing to the screen; outside the handle table, like the display itself.
    static Bitmap* screen = nullptr;
    if (screen == nullptr) {
        const Caps caps;
        screen = new Bitmap(caps.horzRes, caps.vertRes, 32);
    }
    return screen;
}

void Retain(Object* o, const void* dc) {
    if (o == nullptr) return;
    ++o->refs;
    if (o->kind == Kind::Bitmap && !o->stock) static_cast<Bitmap*>(o)->owner = dc;
}

void Release(Object* o) {
    if (o == nullptr) return;
    if (--o->refs == 0 && o->kind == Kind::Bitmap) static_cast<Bitmap*>(o)->owner = nullptr;
}

void RetainAll(const DcState& s, const void* dc) {
    Retain(s.pen, dc);
    Retain(s.brush, dc);
    Retain(s.font, dc);
    Retain(s.bitmap, dc);
    Retain(s.palette, dc);
}

}  // namespace

Dc::Dc(DcKind k) : Object(Kind::Dc), type(k) {
    st.pen = static_cast<Pen*>(Stock(BLACK_PEN));
    st.brush = static_cast<Brush*>(Stock(WHITE_BRUSH));
    st.font = static_cast<Font*>(Stock(SYSTEM_FONT));
    st.palette = static_cast<Palette*>(Stock(DEFAULT_PALETTE));
    if (k == DcKind::Memory) st.bitmap = DefaultBitmap();
    RetainAll(st, this);
}

Dc::~Dc() {
    ReleaseState(st);
    for (const DcState& s : saved) ReleaseState(s);
}

void ReleaseState(const DcState& s) {
    Release(s.pen);
    Release(s.brush);
    Release(s.font);
    Release(s.bitmap);
    Release(s.palette);
}

Dc* FindDc(const void* handle) { return Find<Dc>(handle, Kind::Dc); }

Bitmap* RasterTarget(Dc* dc) {
    switch (dc->type) {
        case DcKind::Memory: return dc->st.bitmap;
        case DcKind::Screen: return ScreenBuffer();
        default: return nullptr;
    }
}

RECT ToDeviceRect(const Mapping& m, int left, int top, int right, int bottom) {
    int l = ToDeviceX(m, left), r = ToDeviceX(m, right);
    int t = ToDeviceY(m, top), b = ToDeviceY(m, bottom);
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    return RECT{l, t, r, b};
}

void FillDevice(Bitmap& bmp, int left, int top, int right, int bottom, COLORREF colour) {
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (right > bmp.width) right = bmp.width;
    if (bottom > bmp.height) bottom = bmp.height;
    if (left >= right || top >= bottom) return;
    if (bmp.bpp == 32) {
        const uint32_t px = PixelOf(colour);
        for (int y = top; y < bottom; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(bmp.Row(y));
            std::fill(row + left, row + right, px);
        }
        return;
    }
    const bool white = MonoBit(colour) != 0;
    const int firstByte = left >> 3, lastByte = (right - 1) >> 3;
    const uint8_t headMask = static_cast<uint8_t>(0xFFu >> (left & 7));
    const uint8_t tailMask = static_cast<uint8_t>(0xFFu << (7 - ((right - 1) & 7)));
    for (int y = top; y < bottom; ++y) {
        uint8_t* row = bmp.Row(y);
        if (firstByte == lastByte) {
            const uint8_t mask = headMask & tailMask;
            row[firstByte] = white ? (row[firstByte] | mask) : (row[firstByte] & ~mask);
            continue;
        }
        row[firstByte] = white ? (row[firstByte] | headMask) : (row[firstByte] & ~headMask);
        for (int i = firstByte + 1; i < lastByte; ++i) row[i] = white ? 0xFF : 0x00;
        row[lastByte] = white ? (row[lastByte] | tailMask) : (row[lastByte] & ~tailMask);
    }
}

}  // namespace kvx::gdi

namespace kvx::win {
using namespace kvx::gdi;

namespace {

HDC NewDc(DcKind kind, const Caps& caps) {
    auto* dc = new Dc(kind);
    dc->caps = caps;
    return static_cast<HDC>(Register(dc));
}

template <class T>
HGDIOBJ SelectInto(Dc* d, T*& slot, T* next) {
    T* previous = slot;
    if (d->rec && (next->kind == Kind::Pen || next->kind == Kind::Brush || next->kind == Kind::Font))
        d->rec->Record(meta::kSelectObject, {d->rec->Ensure(next)});
    Release(previous);
    slot = next;
    Retain(next, d);
    return previous->handle;
}

}  // namespace

HDC GetDC(HWND wnd) {
    (void)wnd;  // every window draws to the screen here
    return NewDc(DcKind::Screen, Caps{});
}

int ReleaseDC(HWND wnd, HDC dc) {
    (void)wnd;
    Dc* d = FindDc(dc);
    if (d == nullptr || d->type != DcKind::Screen) return 0;
    Destroy(d);
    return 1;
}

HDC CreateCompatibleDC(HDC dc) {
    Caps caps;
    if (dc != nullptr) {
        const Dc* src = FindDc(dc);
        if (src == nullptr) return nullptr;
        caps = src->caps;
    }
    return NewDc(DcKind::Memory, caps);
}

BOOL DeleteDC(HDC dc) {
    Dc* d = FindDc(dc);
    if (d == nullptr) return FALSE;
    Destroy(d);
    return TRUE;
}

int SaveDC(HDC dc) {
    Dc* d = FindDc(dc);
    if (d == nullptr) return 0;
    d->saved.push_back(d->st);
    RetainAll(d->st, d);
    if (d->rec) d->rec->Record(meta::kSaveDc, {});
    return static_cast<int>(d->saved.size());
}

BOOL RestoreDC(HDC dc, int saved) {
    Dc* d = FindDc(dc);
    if (d == nullptr) return FALSE;
    const int n = static_cast<int>(d->saved.size());
    const int index = saved < 0 ? n + saved : saved - 1;  // position in the save stack
    if (saved == 0 || index < 0 || index >= n) return FALSE;
    ReleaseState(d->st);
    d->st = d->saved[static_cast<size_t>(index)];  // its references move to the current state
    for (int i = index + 1; i < n; ++i) ReleaseState(d->saved[static_cast<size_t>(i)]);
    d->saved.resize(static_cast<size_t>(index));
    if (d->rec) d->rec->Record(meta::kRestoreDc, {saved});
    return TRUE;
}

int GetDeviceCaps(HDC dc, int index) {
    const Dc* d = FindDc(dc);
    if (d == nullptr) return 0;
    const Caps& c = d->caps;
    switch (index) {
        case 2: return d->type == DcKind::Meta ? 5 : 1;  // TECHNOLOGY: metafile or raster display
        case HORZSIZE: return c.horzMm;
        case VERTSIZE: return c.vertMm;
        case HORZRES: return c.horzRes;
        case VERTRES: return c.vertRes;
        case BITSPIXEL: return c.bpp;
        case PLANES: return 1;
        case LOGPIXELSX: return c.dpiX;
        case LOGPIXELSY: return c.dpiY;
        default: return 0;
    }
}

// ---- mapping ----

int SetMapMode(HDC dc, int mode) {
    Dc* d = FindDc(dc);
    if (d == nullptr) return 0;
    const int previous = d->st.map.mode;
    if (!ApplyMapMode(d->st.map, mode, d->caps)) return 0;
    if (d->rec) d->rec->Record(meta::kSetMapMode, {mode});
    return previous;
}

int GetMapMode(HDC dc) {
    const Dc* d = FindDc(dc);
    return d != nullptr ? d->st.map.mode : 0;
}

namespace {
bool ScalableExtents(const Dc* d) {
    return d->type == DcKind::Meta || d->st.map.mode == MM_ISOTROPIC || d->st.map.mode == MM_ANISOTROPIC;
}
}  // namespace

BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* old) {
    Dc* d = FindDc(dc);
    if (d == nullptr) return FALSE;
    if (old != nullptr) *old = d->st.map.wExt;
    if (!ScalableExtents(d)) return TRUE;  // fixed modes ignore extents
    if (x == 0 || y == 0) return FALSE;
    d->st.map.wExt = {x, y};
    FixIsotropic(d->st.map, d->caps);
    if (d->rec) d->rec->Record(meta::kSetWindowExt, {y, x});
    return TRUE;
}

BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old) {
    Dc* d = FindDc(dc);
    if (d == nullptr) return FALSE;
    if (old != nullptr) *old = d->st.map.wOrg;
    d->st.map.wOrg = {x, y};
    if (d->rec) d->rec->Record(meta::kSetWindowOrg, {y, x});
    return TRUE;
}

BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* old) {
    Dc* d = FindDc(dc);
    if (d == nullptr) return FALSE;
    if (old != nullptr) *old = d->st.map.vExt;
    if (!ScalableExtents(d)) return TRUE;
    if (x == 0 || y == 0) return FALSE;
    d->st.map.vExt = {x, y};
    FixIsotropic(d->st.map, d->caps);
    if (d->rec) d->rec->Record(meta::kSetViewportExt, {y, x});
    return TRUE;
}

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old) {
    Dc* d = FindDc(dc);
    if (d == nullptr) return FALSE;
    if (old != nullptr) *old = d->st.map.vOrg;
    d->st.map.vOrg = {x, y};
    if (d->rec) d->rec->Record(meta::kSetViewportOrg, {y, x});
    return TRUE;
}

BOOL GetWindowExtEx(HDC dc, SIZE* out) {
    const Dc* d = FindDc(dc);
    if (d == nullptr || out == nullptr) return FALSE;
    *out = d->st.map.wExt;
    return TRUE;
}

BOOL GetWindowOrgEx(HDC dc, POINT* out) {
    const Dc* d = FindDc(dc);
    if (d == nullptr || out == nullptr) return FALSE;
    *out = d->st.map.wOrg;
    return TRUE;
}

BOOL GetViewportExtEx(HDC dc, SIZE* out) {
    const Dc* d = FindDc(dc);
    if (d == nullptr || out == nullptr) return FALSE;
    *out = d->st.map.vExt;
    return TRUE;
}

BOOL GetViewportOrgEx(HDC dc, POINT* out) {
    const Dc* d = FindDc(dc);
    if (d == nullptr || out == nullptr) return FALSE;
    *out = d->st.map.vOrg;
    return TRUE;
}

BOOL LPtoDP(HDC dc, POINT* points, int count) {
    const Dc* d = FindDc(dc);
    if (d == nullptr || (points == nullptr && count > 0)) return FALSE;
    for (int i = 0; i < count; ++i) points[i] = {ToDeviceX(d->st.map, points[i].x), ToDeviceY(d->st.map, points[i].y)};
    return TRUE;
}

BOOL DPtoLP(HDC dc, POINT* points, int count) {
    const Dc* d = FindDc(dc);
    if (d == nullptr || (points == nullptr && count > 0)) return FALSE;
    for (int i = 0; i < count; ++i) points[i] = {ToLogicalX(d->st.map, points[i].x), ToLogicalY(d->st.map, points[i].y)};
    return TRUE;
}

// ---- selection ----

HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj) {
    Dc* d = FindDc(dc);
    Object* o = Find(obj);
    if (d == nullptr || o == nullptr) return nullptr;
    switch (o->kind) {
        case Kind::Pen: return SelectInto(d, d->st.pen, static_cast<Pen*>(o));
        case Kind::Brush: return SelectInto(d, d->st.brush, static_cast<Brush*>(o));
        case Kind::Font: return SelectInto(d, d->st.font, static_cast<Font*>(o));
        case Kind::Bitmap: {
            auto* b = static_cast<Bitmap*>(o);
            if (d->type != DcKind::Memory) return nullptr;
            if (b->refs > 0 && !b->stock && b->owner != d) return nullptr;  // selected into another DC
            return SelectInto(d, d->st.bitmap, b);
        }
        default: return nullptr;  // palettes go through SelectPalette
    }
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
    const Dc* d = FindDc(dc);
    if (d == nullptr) return nullptr;
    const Object* o = nullptr;
    switch (type) {
        case OBJ_PEN: o = d->st.pen; break;
        case OBJ_BRUSH: o = d->st.brush; break;
        case OBJ_FONT: o = d->st.font; break;
        case OBJ_BITMAP: o = d->st.bitmap; break;
        case OBJ_PAL: o = d->st.palette; break;
        default: break;
    }
    return o != nullptr ? o->handle : nullptr;
}

HPALETTE SelectPalette(HDC dc, HPALETTE pal, BOOL background) {
    (void)background;
    Dc* d = FindDc(dc);
    auto* p = Find<Palette>(pal, Kind::Palette);
    if (d == nullptr || p == nullptr) return nullptr;
    return static_cast<HPALETTE>(SelectInto(d, d->st.palette, p));
}

UINT RealizePalette(HDC dc) {
    // The default palette's colours are always realised on a true-colour device.
    return FindDc(dc) != nullptr ? 0 : GDI_ERROR;
}

// ---- drawing state ----

int SetBkMode(HDC dc, int mode) {
    Dc* d = FindDc(dc);
    if (d == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    const int previous = d->st.bkMode;
    d->st.bkMode = mode;
    if (d->rec) d->rec->Record(meta::kSetBkMode, {mode});
    return previous;
}

int GetBkMode(HDC dc) {
    const Dc* d = FindDc(dc);
    return d != nullptr ? d->st.bkMode : 0;
}

COLORREF SetBkColor(HDC dc, COLORREF colour) {
    Dc* d = FindDc(dc);
    if (d == nullptr) return CLR_INVALID;
    const COLORREF previous = d->st.bk;
    d->st.bk = colour & 0x00FFFFFF;
    if (d->rec) d->rec->Record(meta::kSetBkColor, {static_cast<int>(colour & 0xFFFF), static_cast<int>(colour >> 16)});
    return previous;
}

COLORREF GetBkColor(HDC dc) {
    const Dc* d = FindDc(dc);
    return d != nullptr ? d->st.bk : CLR_INVALID;
}

COLORREF SetTextColor(HDC dc, COLORREF colour) {
    Dc* d = FindDc(dc);
    if (d == nullptr) return CLR_INVALID;
    const COLORREF previous = d->st.text;
    d->st.text = colour & 0x00FFFFFF;
    if (d->rec) d->rec->Record(meta::kSetTextColor, {static_cast<int>(colour & 0xFFFF), static_cast<int>(colour >> 16)});
    return previous;
}

COLORREF GetTextColor(HDC dc) {
    const Dc* d = FindDc(dc);
    return d != nullptr ? d->st.text : CLR_INVALID;
}

UINT SetTextAlign(HDC dc, UINT align) {
    Dc* d = FindDc(dc);
    if (d == nullptr) return GDI_ERROR;
    const UINT previous = d->st.align;
    d->st.align = align;
    if (d->rec) d->rec->Record(meta::kSetTextAlign, {static_cast<int>(align)});
    return previous;
}

UINT GetTextAlign(HDC dc) {
    const Dc* d = FindDc(dc);
    return d != nullptr ? d->st.align : GDI_ERROR;
}

}  // namespace kvx::win
