// Device contexts: their kinds, their state and the raster primitives they share.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/gdi/mapping.h"
#include "platform/gdi/objects.h"

namespace kvx::gdi {

struct DcState {
    Mapping map;
    Pen* pen = nullptr;
    Brush* brush = nullptr;
    Font* font = nullptr;
    Bitmap* bitmap = nullptr;  // memory DCs only
    Palette* palette = nullptr;
    COLORREF text = 0x000000;
    COLORREF bk = 0xFFFFFF;
    int bkMode = OPAQUE;
    UINT align = TA_LEFT | TA_TOP;
};

enum class DcKind { Memory, Screen, Meta, Cairo };

class MetaRecorder;  // metafile.cpp

struct Dc : Object {
    explicit Dc(DcKind k);
    ~Dc() override;

    DcKind type;
    Caps caps;
    DcState st;
    std::vector<DcState> saved;
    std::unique_ptr<MetaRecorder> rec;  // Meta
    void* cairo = nullptr;              // Cairo: the host's cairo_t, referenced while the DC lives
};

// The DC of a handle. A recording DC is taken over by the calling thread here, once per call,
// with the deletions other threads made meanwhile written first.
Dc* FindDc(const void* handle);

// Selection bookkeeping: every state (current or saved) that names an object holds a reference;
// a state given up releases its references.
void ReleaseState(const DcState& s);

// The pixels a DC draws into: the selected bitmap of a memory DC, the screen's buffer, or none.
// Pixels that DCs of several threads share (the screen's, the default 1 x 1 bitmap's) stay locked
// while the target is held.
class RasterTarget {
public:
    explicit RasterTarget(Dc* dc);
    Bitmap* get() const { return bitmap_; }
    Bitmap* operator->() const { return bitmap_; }
    Bitmap& operator*() const { return *bitmap_; }
    explicit operator bool() const { return bitmap_ != nullptr; }

private:
    Bitmap* bitmap_ = nullptr;
    std::unique_lock<std::mutex> lock_;
};

// Device-space rectangle fill, clipped to the bitmap; right and bottom edges excluded.
void FillDevice(Bitmap& bmp, int left, int top, int right, int bottom, COLORREF colour);
// Transforms a logical rectangle to device space and normalises it.
RECT ToDeviceRect(const Mapping& m, int left, int top, int right, int bottom);

// Cairo DC primitives (cairo_dc.cpp).
void CairoFill(Dc* dc, const RECT& device, COLORREF colour);

}  // namespace kvx::gdi
