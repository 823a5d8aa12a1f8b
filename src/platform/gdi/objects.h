// The handle table and the objects behind GDI, USER and kernel handles.
// Internal to the platform layer; no cairo here so that any platform file can include it.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/win.h"

namespace kvx::gdi {

using win::LOGBRUSH;
using win::LOGPEN;

enum class Kind : uint8_t { Pen, Brush, Font, Bitmap, Palette, Dc, MetaFile, EnhMetaFile, Global };

struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Kind kind;
    bool stock = false;
    int refs = 0;            // selections into device-context states, current and saved
    void* handle = nullptr;  // the handle the table knows it by
};

struct Pen : Object {
    Pen() : Object(Kind::Pen) {}
    UINT style = PS_SOLID;
    int width = 0;
    COLORREF colour = 0;
};

struct Brush : Object {
    Brush() : Object(Kind::Brush) {}
    UINT style = BS_SOLID;
    COLORREF colour = 0;
};

struct Font : Object {
    Font() : Object(Kind::Font) {}
    LOGFONTA lf{};
};

// 1 bpp: rows padded to 16 bits, most significant bit leftmost, 0 black and 1 white.
// 32 bpp: one uint32_t 0x00RRGGBB per pixel.
struct Bitmap : Object {
    Bitmap(int w, int h, int bitsPerPixel);
    uint8_t* Row(int y) { return bits.data() + static_cast<size_t>(y) * stride; }
    const uint8_t* Row(int y) const { return bits.data() + static_cast<size_t>(y) * stride; }

    int width;
    int height;
    int bpp;
    int stride;
    std::vector<uint8_t> bits;
    SIZE dimension{0, 0};
    const void* owner = nullptr;  // the device context it is selected into
};

struct Palette : Object {
    Palette() : Object(Kind::Palette) {}
};

struct MetaFile : Object {
    MetaFile() : Object(Kind::MetaFile) {}
    std::vector<uint8_t> bytes;
};

struct EnhMetaFile : Object {
    EnhMetaFile() : Object(Kind::EnhMetaFile) {}
    std::vector<uint8_t> bytes;
};

struct GlobalBlock : Object {
    GlobalBlock() : Object(Kind::Global) {}
    ~GlobalBlock() override { std::free(data); }
    uint8_t* data = nullptr;
    size_t size = 0;
    UINT flags = 0;
    int locks = 0;
};

// Takes ownership; the handle is the object's address unless one is given.
void* Register(Object* obj, void* handle = nullptr);
Object* Find(const void* handle);
template <class T>
T* Find(const void* handle, Kind kind) {
    Object* o = Find(handle);
    return (o != nullptr && o->kind == kind) ? static_cast<T*>(o) : nullptr;
}
// Removes the object from the table and deletes it.
void Destroy(Object* obj);
// Gives a registered object another handle (fixed global blocks move with their memory).
void Rekey(Object* obj, void* handle);
int Live();

// Stock objects by GetStockObject index, and the 1 x 1 monochrome bitmap of a new memory DC.
Object* Stock(int index);
Bitmap* DefaultBitmap();

// Colour helpers.
inline uint32_t PixelOf(COLORREF c) {
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
inline COLORREF ColourOf(uint32_t pixel) {
    return ((pixel & 0xFFu) << 16) | (pixel & 0xFF00u) | ((pixel >> 16) & 0xFFu);
}
// Monochrome bit of a colour: white (1) when its luminance is at least half.
inline int MonoBit(COLORREF c) {
    const unsigned r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    return (r * 299 + g * 587 + b * 114) >= 128 * 1000 ? 1 : 0;
}

// Called by DeleteObject so that recording metafile DCs can write the deletion.
void NotifyMetaRecordersDeleted(Object* obj);

}  // namespace kvx::gdi
