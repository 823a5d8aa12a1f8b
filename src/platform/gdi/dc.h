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

// Fills of one colour gathered while a metafile plays into a bitmap, drawn together when
// anything else is drawn or the playback ends: the rows the same rectangles cross are one
// scanline rasterised and copied (onto a bitmap of one colour) or laid over each row word by
// word. Fills of one colour commute, and another colour or any other drawing flushes first, so
// the pixels are those of filling one rectangle after the other.
class FillBatch {
public:
    FillBatch();  // takes the thread's buffers, so that a playback allocates nothing per bar
    FillBatch(const FillBatch&) = delete;
    FillBatch& operator=(const FillBatch&) = delete;
    ~FillBatch();
    void Add(Bitmap& bmp, const RECT& device, COLORREF colour);
    void Flush();

    struct Buffers {
        std::vector<RECT> rects;  // device rectangles inside the bitmap, none empty
        std::vector<int> edges;
        std::vector<uint8_t> scan, base;
    };

private:
    Bitmap* bitmap_ = nullptr;
    COLORREF colour_ = 0;
    Buffers b_;
};

struct Dc : Object {
    explicit Dc(DcKind k);
    ~Dc() override;

    DcKind type;
    Caps caps;
    DcState st;
    std::vector<DcState> saved;
    std::unique_ptr<MetaRecorder> rec;  // Meta
    void* cairo = nullptr;              // Cairo: the host's cairo_t, referenced while the DC lives
    FillBatch* fills = nullptr;         // Memory: while a metafile plays into its own bitmap
};

// Draws the fills a DC has gathered, before anything else touches its pixels.
inline void FlushFills(Dc* d) {
    if (d->fills != nullptr) d->fills->Flush();
}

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
// True when every pixel of the box (clipped to the bitmap) holds the stored value.
bool BoxHolds(const Bitmap& bmp, int left, int top, int right, int bottom, uint32_t pixel);
// Rectangle on a DC that does not record, with this pen and brush (the selected ones, or those a
// playback holds for the DC without selecting them).
void DrawRectangle(Dc* d, const Pen& pen, const Brush& brush, int left, int top, int right, int bottom);
// Transforms a logical rectangle to device space and normalises it.
RECT ToDeviceRect(const Mapping& m, int left, int top, int right, int bottom);

// Cairo DC primitives (cairo_dc.cpp).
void CairoFill(Dc* dc, const RECT& device, COLORREF colour);

}  // namespace kvx::gdi
