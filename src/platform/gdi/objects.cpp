#include "platform/gdi/objects.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/gdi/dc.h"

namespace kvx::gdi {
namespace {

struct Table {
    std::unordered_map<const void*, Object*> byHandle;
    int stockCount = 0;
};

Table& TheTable() {
    static Table* table = new Table;  // outlives every static destructor that might still delete
    return *table;
}

template <class T>
T* MakeStock(T* obj) {
    obj->stock = true;
    Register(obj);
    ++TheTable().stockCount;
    return obj;
}

struct StockSet {
    Object* objects[16] = {};
    Bitmap* bitmap = nullptr;
    StockSet() {
        const COLORREF brushes[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
        for (int i = 0; i < 5; ++i) {
            auto* b = new Brush;
            b->colour = brushes[i];
            objects[i] = MakeStock(b);
        }
        auto* nb = new Brush;
        nb->style = BS_NULL;
        objects[NULL_BRUSH] = MakeStock(nb);
        auto* wp = new Pen;
        wp->colour = 0xFFFFFF;
        objects[WHITE_PEN] = MakeStock(wp);
        objects[BLACK_PEN] = MakeStock(new Pen);
        auto* np = new Pen;
        np->style = PS_NULL;
        objects[NULL_PEN] = MakeStock(np);
        auto* f = new Font;
        f->lf.lfHeight = 16;
        f->lf.lfWeight = FW_BOLD;
        std::strcpy(f->lf.lfFaceName, "System");
        objects[SYSTEM_FONT] = MakeStock(f);
        objects[DEFAULT_PALETTE] = MakeStock(new Palette);
        bitmap = MakeStock(new Bitmap(1, 1, 1));
        bitmap->bits[0] = 0x80;  // one white pixel
    }
};

StockSet& Stocks() {
    static StockSet* stocks = new StockSet;
    return *stocks;
}

}  // namespace

Bitmap::Bitmap(int w, int h, int bitsPerPixel) : Object(Kind::Bitmap), width(w), height(h), bpp(bitsPerPixel) {
    stride = bpp == 1 ? ((w + 15) / 16) * 2 : w * 4;
    bits.assign(static_cast<size_t>(stride) * h, 0);
}

void* Register(Object* obj, void* handle) {
    obj->handle = handle != nullptr ? handle : obj;
    TheTable().byHandle[obj->handle] = obj;
    return obj->handle;
}

Object* Find(const void* handle) {
    if (handle == nullptr) return nullptr;
    Stocks();
    auto& map = TheTable().byHandle;
    const auto it = map.find(handle);
    return it == map.end() ? nullptr : it->second;
}

void Destroy(Object* obj) {
    TheTable().byHandle.erase(obj->handle);
    delete obj;
}

void Rekey(Object* obj, void* handle) {
    auto& map = TheTable().byHandle;
    map.erase(obj->handle);
    obj->handle = handle;
    map[handle] = obj;
}

int Live() {
    Stocks();
    const Table& t = TheTable();
    return static_cast<int>(t.byHandle.size()) - t.stockCount;
}

Object* Stock(int index) {
    if (index < 0 || index >= 16) return nullptr;
    return Stocks().objects[index];
}

Bitmap* DefaultBitmap() { return Stocks().bitmap; }

}  // namespace kvx::gdi

namespace kvx::win {
using namespace kvx::gdi;

HPEN CreatePen(int style, int width, COLORREF colour) {
    if (style < 0 || style > PS_INSIDEFRAME) return nullptr;
    auto* p = new Pen;
    p->style = static_cast<UINT>(style);
    p->width = width < 0 ? 0 : width;
    p->colour = colour & 0x00FFFFFF;
    return static_cast<HPEN>(Register(p));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
    if (pen == nullptr) return nullptr;
    return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    auto* b = new Brush;
    b->colour = colour & 0x00FFFFFF;
    return static_cast<HBRUSH>(Register(b));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
    if (brush == nullptr) return nullptr;
    if (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL) return nullptr;  // only these exist here
    auto* b = new Brush;
    b->style = brush->lbStyle;
    b->colour = brush->lbColor & 0x00FFFFFF;
    return static_cast<HBRUSH>(Register(b));
}

HFONT CreateFontIndirectA(const LOGFONTA* font) {
    if (font == nullptr) return nullptr;
    auto* f = new Font;
    f->lf = *font;
    f->lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    return static_cast<HFONT>(Register(f));
}

HGDIOBJ GetStockObject(int index) {
    Object* o = Stock(index);
    return o != nullptr ? o->handle : nullptr;
}

BOOL DeleteObject(HGDIOBJ obj) {
    Object* o = Find(obj);
    if (o == nullptr || o->stock || o->refs > 0) return FALSE;
    switch (o->kind) {
        case Kind::Pen:
        case Kind::Brush:
        case Kind::Font:
        case Kind::Bitmap:
        case Kind::Palette: break;
        default: return FALSE;  // DCs, metafiles and memory blocks have their own release calls
    }
    NotifyMetaRecordersDeleted(o);
    Destroy(o);
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ obj) {
    Object* o = Find(obj);
    if (o == nullptr) return 0;
    switch (o->kind) {
        case Kind::Pen: return OBJ_PEN;
        case Kind::Brush: return OBJ_BRUSH;
        case Kind::Font: return OBJ_FONT;
        case Kind::Bitmap: return OBJ_BITMAP;
        case Kind::Palette: return OBJ_PAL;
        case Kind::MetaFile: return OBJ_METAFILE;
        case Kind::EnhMetaFile: return OBJ_ENHMETAFILE;
        case Kind::Dc: {
            const auto* dc = static_cast<const Dc*>(o);
            if (dc->type == DcKind::Meta) return OBJ_METADC;
            if (dc->type == DcKind::Memory) return OBJ_MEMDC;
            return OBJ_DC;
        }
        case Kind::Global: return 0;
    }
    return 0;
}

namespace {
int CopyOut(const void* src, int srcSize, int size, void* out) {
    if (out == nullptr) return srcSize;
    const int n = std::min(size, srcSize);
    if (n <= 0) return 0;
    std::memcpy(out, src, static_cast<size_t>(n));
    return n;
}
}  // namespace

int GetObjectA(HANDLE obj, int size, void* out) {
    Object* o = Find(obj);
    if (o == nullptr) return 0;
    switch (o->kind) {
        case Kind::Pen: {
            const auto* p = static_cast<const Pen*>(o);
            LOGPEN lp{p->style, {p->width, 0}, p->colour};
            return CopyOut(&lp, sizeof lp, size, out);
        }
        case Kind::Brush: {
            const auto* b = static_cast<const Brush*>(o);
            LOGBRUSH lb{b->style, b->colour, 0};
            return CopyOut(&lb, sizeof lb, size, out);
        }
        case Kind::Font: return CopyOut(&static_cast<const Font*>(o)->lf, sizeof(LOGFONTA), size, out);
        case Kind::Bitmap: {
            const auto* b = static_cast<const Bitmap*>(o);
            BITMAP bm{0, b->width, b->height, b->bpp == 1 ? b->stride : b->width * 4, 1,
                      static_cast<WORD>(b->bpp), nullptr};
            return CopyOut(&bm, sizeof bm, size, out);
        }
        case Kind::Palette: {
            const WORD entries = 20;  // the default palette's static colours
            return CopyOut(&entries, sizeof entries, size, out);
        }
        default: return 0;
    }
}

int LiveObjects() { return Live(); }

}  // namespace kvx::win
