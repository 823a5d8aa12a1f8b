#include "platform/gdi/dc.h"

#include "platform/gdi/metafile.h"

namespace kvx::gdi {
namespace {

// The display's pixels, shared by every screen DC; made on the first drawing to the screen and
// kept outside the handle table, like the display itself.
Bitmap& ScreenBuffer() {
    static Bitmap* screen = new Bitmap(Caps{}.horzRes, Caps{}.vertRes, 32);
    return *screen;
}

std::mutex& SharedPixelsMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

bool OwnedBitmap(const Object* o) { return o->kind == Kind::Bitmap && !o->stock; }

// A bitmap stays selected into one DC: its owner goes when the last state holding it does. The
// owner is cleared while the selection still pins the bitmap.
void Drop(Object* o) {
    if (OwnedBitmap(o)) {
        auto* b = static_cast<Bitmap*>(o);
        std::lock_guard<SpinLock> guard(ObjectLock(b));
        if (--b->ownerHolds == 0) b->owner = nullptr;
    }
    Release(o);
}

void HoldAll(const DcState& s) {
    for (Object* o : {static_cast<Object*>(s.pen), static_cast<Object*>(s.brush), static_cast<Object*>(s.font),
                      static_cast<Object*>(s.bitmap), static_cast<Object*>(s.palette)}) {
        if (o == nullptr) continue;
        if (OwnedBitmap(o)) {
            std::lock_guard<SpinLock> guard(ObjectLock(o));
            ++static_cast<Bitmap*>(o)->ownerHolds;
        }
        Hold(o);
    }
}

}  // namespace

Dc::Dc(DcKind k) : Object(Kind::Dc), type(k) {
    // Stock objects: nothing to count.
    st.pen = static_cast<Pen*>(Stock(BLACK_PEN));
    st.brush = static_cast<Brush*>(Stock(WHITE_BRUSH));
    st.font = static_cast<Font*>(Stock(SYSTEM_FONT));
    st.palette = static_cast<Palette*>(Stock(DEFAULT_PALETTE));
    if (k == DcKind::Memory) st.bitmap = DefaultBitmap();
}

Dc::~Dc() {
    ReleaseState(st);
    for (const DcState& s : saved) ReleaseState(s);
}

void ReleaseState(const DcState& s) {
    for (Object* o : {static_cast<Object*>(s.pen), static_cast<Object*>(s.brush), static_cast<Object*>(s.font),
                      static_cast<Object*>(s.bitmap), static_cast<Object*>(s.palette)})
        if (o != nullptr) Drop(o);
}

Dc* FindDc(const void* handle) {
    Dc* d = Find<Dc>(handle, Kind::Dc);
    if (d != nullptr && d->rec) d->rec->Sync();
    return d;
}

RasterTarget::RasterTarget(Dc* dc) {
    switch (dc->type) {
        case DcKind::Memory: bitmap_ = dc->st.bitmap; break;
        case DcKind::Screen: bitmap_ = &ScreenBuffer(); break;
        default: return;
    }
    if (bitmap_->stock || dc->type == DcKind::Screen) lock_ = std::unique_lock<std::mutex>(SharedPixelsMutex());
}

RECT ToDeviceRect(const Mapping& m, int left, int top, int right, int bottom) {
    int l = ToDeviceX(m, left), r = ToDeviceX(m, right);
    int t = ToDeviceY(m, top), b = ToDeviceY(m, bottom);
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    return RECT{l, t, r, b};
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

// Puts an object FindSelectable has counted into a state slot; the previous one is released last.
template <class T>
HGDIOBJ SelectInto(Dc* d, T*& slot, T* next) {
    if (d->rec && (next->kind == Kind::Pen || next->kind == Kind::Brush || next->kind == Kind::Font))
        d->rec->Record(meta::kSelectObject, {d->rec->Ensure(next)});
    T* previous = slot;
    HGDIOBJ handle = previous->handle;
    slot = next;
    Drop(previous);
    return handle;
}

HGDIOBJ SelectBitmap(Dc* d, Bitmap* b) {
    bool taken = d->type == DcKind::Memory;
    if (taken && !b->stock) {
        std::lock_guard<SpinLock> guard(ObjectLock(b));
        taken = b->owner == nullptr || b->owner == d;  // else selected into another DC
        if (taken) {
            b->owner = d;
            ++b->ownerHolds;
        }
    }
    if (!taken) {
        Release(b);
        return nullptr;
    }
    Bitmap* previous = d->st.bitmap;
    HGDIOBJ handle = previous->handle;
    d->st.bitmap = b;
    Drop(previous);
    return handle;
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
    HoldAll(d->st);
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
        case TECHNOLOGY: return d->type == DcKind::Meta ? DT_METAFILE : c.technology;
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
    if (d == nullptr) return nullptr;
    // Palettes go through SelectPalette.
    Object* o = FindSelectable(obj, KindBit(Kind::Pen) | KindBit(Kind::Brush) | KindBit(Kind::Font) | KindBit(Kind::Bitmap));
    if (o == nullptr) return nullptr;
    switch (o->kind) {
        case Kind::Pen: return SelectInto(d, d->st.pen, static_cast<Pen*>(o));
        case Kind::Brush: return SelectInto(d, d->st.brush, static_cast<Brush*>(o));
        case Kind::Font: return SelectInto(d, d->st.font, static_cast<Font*>(o));
        case Kind::Bitmap: return SelectBitmap(d, static_cast<Bitmap*>(o));
        default: Release(o); return nullptr;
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
    if (d == nullptr) return nullptr;
    auto* p = static_cast<Palette*>(FindSelectable(pal, KindBit(Kind::Palette)));
    if (p == nullptr) return nullptr;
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
