// The handle table and the objects behind GDI, USER and kernel handles.
// Internal to the platform layer; no cairo here so that any platform file can include it.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/kernel/per_thread.h"
#include "platform/win.h"

namespace kvx::gdi {

using win::LOGBRUSH;
using win::LOGPEN;

// A lock held for a few instructions: an atomic flag, spinning briefly before yielding.
class SpinLock {
public:
    void lock() {
        for (int spins = 0; flag_.exchange(true, std::memory_order_acquire); ++spins)
            while (flag_.load(std::memory_order_relaxed)) Pause(spins);
    }
    void unlock() { flag_.store(false, std::memory_order_release); }

private:
    static void Pause(int& spins);
    std::atomic<bool> flag_{false};
};

enum class Kind : uint8_t { Pen, Brush, Font, Bitmap, Palette, Dc, MetaFile, EnhMetaFile, Global };

struct HolderLink;  // metafile.h: a recording's entry for an object it has created

struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Kind kind;
    bool stock = false;
    void* handle = nullptr;  // what callers hold: the table's handle, or a fixed block's memory
    uint64_t key = 0;        // the table's handle (slot and generation); 0 for objects outside it
    HolderLink* holders = nullptr;  // recordings that have created this object; under ObjectLock
};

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
// A bitmap knows when every pixel holds one value (a new bitmap, or one just filled as a whole),
// so that filling it with that value again writes nothing and the bars drawn onto it are copies
// of one finished row. Writing through Row or MutableData ends that knowledge.
// Its memory is set only when first read or written in part: a bitmap filled as a whole and
// then drawn row by row in full (FillBatch) never writes a pixel twice. Until then the memory
// holds nothing, and the padding of monochrome rows is zero, as after a fill.
struct Bitmap : Object {
    Bitmap(int w, int h, int bitsPerPixel);
    uint8_t* Row(int y) { return MutableData() + static_cast<size_t>(y) * stride; }
    const uint8_t* Row(int y) const { return Data() + static_cast<size_t>(y) * stride; }
    const uint8_t* Data() const {
        if (!materialized_.load(std::memory_order_acquire)) Materialize();
        return bits_.get();
    }
    uint8_t* MutableData() {
        if (!materialized_.load(std::memory_order_acquire)) Materialize();
        uniform_ = false;
        return bits_.get();
    }
    size_t Size() const { return size_; }
    // The memory of every row for a writer that sets every byte of it, padding included; the
    // pixels are not set first.
    uint8_t* RowsToOverwrite() {
        materialized_.store(true, std::memory_order_release);
        uniform_ = false;
        return bits_.get();
    }
    bool Materialized() const { return materialized_.load(std::memory_order_acquire); }
    // The stored value of a colour: its monochrome bit, or its 0x00RRGGBB pixel.
    uint32_t PixelValue(COLORREF colour) const { return bpp == 1 ? static_cast<uint32_t>(MonoBit(colour)) : PixelOf(colour); }
    // True when every pixel (not the padding of monochrome rows) holds this stored value.
    bool UniformAs(uint32_t pixel) const { return uniform_ && uniformPixel_ == pixel; }
    bool Uniform() const { return uniform_; }
    uint32_t UniformPixel() const { return uniformPixel_; }
    // Every pixel holds this value from now on: the caller has written it, or (memory not set
    // yet) it is only remembered.
    void MarkUniform(uint32_t pixel) {
        uniform_ = true;
        uniformPixel_ = pixel;
    }

    int width;
    int height;
    int bpp;
    int stride;
    SIZE dimension{0, 0};
    const void* owner = nullptr;  // the device context it is selected into; under ObjectLock
    int ownerHolds = 0;           // that DC's states holding it; under ObjectLock

private:
    void Materialize() const;  // sets the memory to the uniform pixel (readers may race: locked)

    std::unique_ptr<uint8_t[]> bits_;
    size_t size_ = 0;
    bool uniform_ = true;  // a new bitmap holds zero bits: black
    uint32_t uniformPixel_ = 0;
    mutable std::atomic<bool> materialized_{false};
    mutable SpinLock materializing_;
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
    std::mutex mutex;  // hosts may lock one block from several threads
    uint8_t* data = nullptr;
    size_t size = 0;
    UINT flags = 0;
    int locks = 0;
};

constexpr unsigned KindBit(Kind k) { return 1u << static_cast<unsigned>(k); }

// The slots of the handle table (objects.cpp explains them), here so that a lookup is inlined
// into every call.
namespace handles {
constexpr int kIndexBits = 26;
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
constexpr int kChunkBits = 10;
constexpr uint32_t kChunkSize = 1u << kChunkBits;
constexpr uint32_t kChunks = 1u << (kIndexBits - kChunkBits);
constexpr uint64_t kTag = uint64_t{1} << 62;  // bits 58..63 of a handle: 0b010000
constexpr uint64_t kLive = uint64_t{1} << 31;
constexpr uint64_t kStockBit = uint64_t{1} << 30;
constexpr int kKindShift = 26;
constexpr uint64_t kRefMask = (uint64_t{1} << kKindShift) - 1;

// A cache line each: selections write the state word, and slots of different threads must not
// share a line however the free lists have mixed them.
struct alignas(64) Slot {
    std::atomic<uint64_t> state{0};  // generation << 32 | live | stock | kind << 26 | selections
    std::atomic<Object*> object{nullptr};
    SpinLock lock;  // the object's lock (ObjectLock), outliving the object
};
extern std::atomic<Slot*> gChunks[kChunks];

inline bool IsKey(uint64_t v) { return (v >> 58) == (kTag >> 58); }
inline uint32_t IndexOf(uint64_t key) { return static_cast<uint32_t>(key & kIndexMask); }
inline uint32_t GenerationOf(uint64_t key) { return static_cast<uint32_t>(key >> kIndexBits); }
inline uint32_t StateGeneration(uint64_t state) { return static_cast<uint32_t>(state >> 32); }
inline bool OfKind(uint64_t state, unsigned kinds) { return (kinds >> ((state >> kKindShift) & 0xF) & 1u) != 0; }

inline Slot* SlotAt(uint32_t index) {
    Slot* chunk = gChunks[index >> kChunkBits].load(std::memory_order_acquire);
    return chunk != nullptr ? &chunk[index & (kChunkSize - 1)] : nullptr;
}

// The live object of a table handle of one of the kinds, or null.
inline Object* Lookup(uint64_t key, unsigned kinds) {
    const Slot* s = SlotAt(IndexOf(key));
    if (s == nullptr) return nullptr;
    const uint32_t generation = GenerationOf(key);
    auto current = [&] {
        const uint64_t st = s->state.load(std::memory_order_acquire);
        return StateGeneration(st) == generation && (st & kLive) != 0 && OfKind(st, kinds);
    };
    if (!current()) return nullptr;
    Object* o = s->object.load(std::memory_order_acquire);
    return current() ? o : nullptr;  // the slot was not freed and taken again meanwhile
}

Object* FindFixed(const void* handle);  // a fixed memory block's handle, or null
}  // namespace handles

// Takes ownership and gives the object a handle; a fixed memory block keeps its memory as its
// handle. Null (and the object deleted) when the table is full.
void* Register(Object* obj, void* handle = nullptr);
// The live object of a handle; null for a stale, foreign or null handle.
inline Object* Find(const void* handle) {
    const auto v = reinterpret_cast<uintptr_t>(handle);
    return handles::IsKey(v) ? handles::Lookup(v, ~0u) : handles::FindFixed(handle);
}
template <class T>
T* Find(const void* handle, Kind kind) {
    const auto v = reinterpret_cast<uintptr_t>(handle);
    if (handles::IsKey(v)) return static_cast<T*>(handles::Lookup(v, KindBit(kind)));
    Object* o = handles::FindFixed(handle);
    return (o != nullptr && o->kind == kind) ? static_cast<T*>(o) : nullptr;
}
// Removes the object from the table and deletes it.
void Destroy(Object* obj);
// DeleteObject: deletes the object of a handle of one of the kinds unless a device context holds
// it, writing its deletion into every recording that has created it. False for a stale, foreign,
// stock or selected handle and for other kinds.
bool DeleteUnselected(const void* handle, unsigned kinds);
// Gives a registered fixed memory block its new memory as its handle.
void Rekey(Object* obj, void* handle);
int Live();

// Selections into device-context states, current and saved. Stock objects are never counted.
// FindSelectable: the live object of a handle of one of the kinds, its new selection counted
// before the object is read, so that a deletion on another thread fails or wins outright.
Object* FindSelectable(const void* handle, unsigned kinds);
void Hold(Object* o);  // one more for an object already held (a saved state)
void Release(Object* o);
bool IsSelected(const Object* o);
// Guards an object's holder list and a bitmap's owner. It lives in the object's table slot, so
// that it can be taken by a handle whose object may be gone.
inline SpinLock& ObjectLock(uint64_t key) { return handles::SlotAt(handles::IndexOf(key))->lock; }
inline SpinLock& ObjectLock(const Object* o) { return ObjectLock(o->key); }

// Stock objects by GetStockObject index, and the 1 x 1 monochrome bitmap of a new memory DC.
Object* Stock(int index);
Bitmap* DefaultBitmap();

// Called by DeleteUnselected, under the object's lock, so that recordings write the deletion.
void NotifyMetaRecordersDeleted(Object* obj);

}  // namespace kvx::gdi
