// The handle table. Every GDI call looks a handle up, from many threads at once, so lookups take
// no lock and write nothing shared:
// - A handle is a slot index and that slot's generation, tagged in bits no user-space pointer
//   has. Slots live in chunks that are never freed or moved, so a stale or forged handle reads a
//   slot safely and is refused by its generation; freeing a slot bumps the generation.
// - The slot's one atomic state word holds generation, live and stock bits, the object's kind
//   and its selection count. SelectObject counts a selection there (compare-and-swap) before it
//   reads the object, and DeleteObject retires the word only from "live, 0 selections", so a
//   selection and a deletion racing on two threads have one winner and neither touches a freed
//   object; two deletions likewise. Stock objects are never counted, so no DC writes them.
//   Other calls read the object behind a handle directly: a host must not delete a handle that
//   another thread is still drawing with (Windows asks the same). The slot also holds the
//   object's lock, for the rare writes that several threads may make (its list of recordings,
//   a bitmap's owner).
// - Free slots sit in a small cache per thread, refilled from and spilled to a shared list under
//   a mutex in batches; the live count is striped counters summed when asked for. Creating and
//   deleting objects on many threads thus rarely meet on one cache line.
// - Fixed global blocks are their memory; a small map under a mutex turns that address into the
//   block's slot (nothing else has an untagged handle, and hosts rarely make fixed blocks).
#include "platform/gdi/objects.h"

#include <sched.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/gdi/dc.h"

namespace kvx::gdi {
namespace {

using namespace handles;

constexpr uint32_t kNoSlot = ~0u;

uint64_t KeyOf(uint32_t index, uint32_t generation) { return kTag | uint64_t{generation} << kIndexBits | index; }
uint64_t LiveState(uint32_t generation, const Object* o) {
    return uint64_t{generation} << 32 | kLive | (o->stock ? kStockBit : 0) | uint64_t{static_cast<uint8_t>(o->kind)} << kKindShift;
}
uint64_t RetiredState(uint32_t generation) { return uint64_t{generation + 1} << 32; }

struct alignas(64) Counter {
    std::atomic<int64_t> n{0};
};
constexpr int kCounters = 64;
constexpr int kThreadSlots = 64;  // cached per thread; half goes back when full

class Table {
public:
    // Moves up to n free indices into out; fresh ones are made when the shared list is empty.
    int TakeBatch(uint32_t* out, int n) {
        std::lock_guard<std::mutex> guard(mutex_);
        int got = 0;
        while (got < n && !free_.empty()) {
            out[got++] = free_.back();
            free_.pop_back();
        }
        while (got < n && fresh_ <= kIndexMask) {
            std::atomic<Slot*>& chunk = gChunks[fresh_ >> kChunkBits];
            if (chunk.load(std::memory_order_relaxed) == nullptr) chunk.store(new Slot[kChunkSize], std::memory_order_release);
            out[got++] = fresh_++;
        }
        return got;
    }
    void GiveBatch(const uint32_t* in, int n) {
        std::lock_guard<std::mutex> guard(mutex_);
        free_.insert(free_.end(), in, in + n);
    }

    Counter counters[kCounters];
    std::atomic<int> nextCounter{0};
    std::mutex fixedMutex;
    std::unordered_map<const void*, uint64_t> fixed;  // a fixed block's memory -> its key
    std::atomic<int> fixedCount{0};

private:
    std::mutex mutex_;
    std::vector<uint32_t> free_;
    uint32_t fresh_ = 1;  // slot 0 is never used, so no key is the tag alone
};

Table& TheTable() {
    static Table* table = new Table;  // outlives every static and thread-local destructor
    return *table;
}

// This thread's free slots and its live counter.
struct ThreadSlots {
    uint32_t items[kThreadSlots];
    int count = 0;
    Counter* counter = nullptr;
    ~ThreadSlots() {
        if (count > 0) TheTable().GiveBatch(items, count);
    }
};

Counter& MyCounter() {
    Table& t = TheTable();
    ThreadSlots* mine = PerThread<ThreadSlots>();
    if (mine == nullptr) return t.counters[0];  // the thread is ending
    if (mine->counter == nullptr)
        mine->counter = &t.counters[t.nextCounter.fetch_add(1, std::memory_order_relaxed) % kCounters];
    return *mine->counter;
}

uint32_t TakeSlot() {
    ThreadSlots* c = PerThread<ThreadSlots>();
    if (c == nullptr) {
        uint32_t index = kNoSlot;
        TheTable().TakeBatch(&index, 1);
        return index;
    }
    if (c->count == 0) c->count = TheTable().TakeBatch(c->items, kThreadSlots / 2);
    return c->count > 0 ? c->items[--c->count] : kNoSlot;
}

void GiveSlot(uint32_t index) {
    ThreadSlots* c = PerThread<ThreadSlots>();
    if (c == nullptr) {
        TheTable().GiveBatch(&index, 1);
        return;
    }
    if (c->count == kThreadSlots) {
        c->count -= kThreadSlots / 2;
        TheTable().GiveBatch(c->items + c->count, kThreadSlots / 2);
    }
    c->items[c->count++] = index;
}

Slot& SlotOf(const Object* o) { return *SlotAt(IndexOf(o->key)); }

// Forgets a fixed block's memory, unless another block has taken that address since.
void EraseFixed(Table& t, const Object* obj) {
    const auto it = t.fixed.find(obj->handle);
    if (it != t.fixed.end() && it->second == obj->key) t.fixed.erase(it);
    t.fixedCount.store(static_cast<int>(t.fixed.size()), std::memory_order_release);
}

// Gives back the slot of an object whose state word has been retired.
void Unlink(Object* obj) {
    Table& t = TheTable();
    Slot& s = SlotOf(obj);
    s.object.store(nullptr, std::memory_order_release);
    if (obj->handle != reinterpret_cast<void*>(obj->key)) {
        std::lock_guard<std::mutex> guard(t.fixedMutex);
        EraseFixed(t, obj);
    }
    if (!obj->stock) MyCounter().n.fetch_sub(1, std::memory_order_relaxed);
    GiveSlot(IndexOf(obj->key));
}

template <class T>
T* MakeStock(T* obj) {
    obj->stock = true;
    Register(obj);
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
        bitmap->MutableData()[0] = 0x80;  // one white pixel
    }
};

StockSet& Stocks() {
    static StockSet* stocks = new StockSet;
    return *stocks;
}

}  // namespace

void SpinLock::Pause(int& spins) {
    if (++spins < 64) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
        return;
    }
    sched_yield();
}

Bitmap::Bitmap(int w, int h, int bitsPerPixel) : Object(Kind::Bitmap), width(w), height(h), bpp(bitsPerPixel) {
    stride = bpp == 1 ? ((w + 15) / 16) * 2 : w * 4;
    size_ = static_cast<size_t>(stride) * static_cast<size_t>(h);
    bits_.reset(new uint8_t[size_]);  // taken now, so that a bitmap without memory is never made
}

void Bitmap::Materialize() const {
    std::lock_guard<SpinLock> guard(materializing_);
    if (materialized_.load(std::memory_order_relaxed)) return;
    uint8_t* bits = bits_.get();
    if (bpp == 32) {
        std::fill_n(reinterpret_cast<uint32_t*>(bits), size_ / 4, uniformPixel_);
    } else if (uniformPixel_ == 0) {
        std::memset(bits, 0, size_);
    } else {
        // White pixels, the padding after them zero.
        const size_t whole = static_cast<size_t>(width) / 8;
        const int rest = width % 8;
        for (int y = 0; y < height; ++y) {
            uint8_t* row = bits + static_cast<size_t>(y) * static_cast<size_t>(stride);
            std::memset(row, 0xFF, whole);
            std::memset(row + whole, 0, static_cast<size_t>(stride) - whole);
            if (rest != 0) row[whole] = static_cast<uint8_t>(0xFF00u >> rest);
        }
    }
    materialized_.store(true, std::memory_order_release);
}

void* Register(Object* obj, void* handle) {
    const uint32_t index = TakeSlot();
    if (index == kNoSlot) {
        delete obj;
        return nullptr;
    }
    Table& t = TheTable();
    Slot& s = *SlotAt(index);
    const uint32_t generation = StateGeneration(s.state.load(std::memory_order_relaxed));
    obj->key = KeyOf(index, generation);
    obj->handle = handle != nullptr ? handle : reinterpret_cast<void*>(obj->key);
    if (handle != nullptr) {
        std::lock_guard<std::mutex> guard(t.fixedMutex);
        t.fixed[handle] = obj->key;
        t.fixedCount.store(static_cast<int>(t.fixed.size()), std::memory_order_release);
    }
    if (!obj->stock) MyCounter().n.fetch_add(1, std::memory_order_relaxed);
    s.object.store(obj, std::memory_order_release);
    s.state.store(LiveState(generation, obj), std::memory_order_release);
    return obj->handle;
}

namespace handles {

// The slots' chunks, made as slots are first needed and never freed (zero before any code runs).
constinit std::atomic<Slot*> gChunks[kChunks]{};

Object* FindFixed(const void* handle) {
    if (handle == nullptr) return nullptr;
    Table& t = TheTable();
    if (t.fixedCount.load(std::memory_order_acquire) == 0) return nullptr;
    uint64_t key = 0;
    {
        std::lock_guard<std::mutex> guard(t.fixedMutex);
        const auto it = t.fixed.find(handle);
        if (it == t.fixed.end()) return nullptr;
        key = it->second;
    }
    return Lookup(key, ~0u);
}

}  // namespace handles

void Destroy(Object* obj) {
    // The generation moves on, so the handle is stale from here on.
    SlotOf(obj).state.store(RetiredState(GenerationOf(obj->key)), std::memory_order_release);
    Unlink(obj);
    delete obj;
}

bool DeleteUnselected(const void* handle, unsigned kinds) {
    const auto key = reinterpret_cast<uintptr_t>(handle);
    Slot* s = IsKey(key) ? SlotAt(IndexOf(key)) : nullptr;
    if (s == nullptr) return false;
    const uint32_t generation = GenerationOf(key);
    Object* obj = nullptr;
    {
        std::lock_guard<SpinLock> guard(ObjectLock(key));
        uint64_t st = s->state.load(std::memory_order_acquire);
        if (StateGeneration(st) != generation || (st & kLive) == 0 || (st & kStockBit) != 0 || !OfKind(st, kinds) ||
            (st & kRefMask) != 0)
            return false;
        if (!s->state.compare_exchange_strong(st, RetiredState(generation), std::memory_order_acq_rel))
            return false;  // selected meanwhile
        obj = s->object.load(std::memory_order_acquire);
        NotifyMetaRecordersDeleted(obj);
    }
    Unlink(obj);
    delete obj;
    return true;
}

void Rekey(Object* obj, void* handle) {
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.fixedMutex);
    EraseFixed(t, obj);
    obj->handle = handle;
    t.fixed[handle] = obj->key;
    t.fixedCount.store(static_cast<int>(t.fixed.size()), std::memory_order_release);
}

int Live() {
    int64_t n = 0;
    for (const Counter& c : TheTable().counters) n += c.n.load(std::memory_order_relaxed);
    return static_cast<int>(n);
}

Object* FindSelectable(const void* handle, unsigned kinds) {
    const auto key = reinterpret_cast<uintptr_t>(handle);
    Slot* s = IsKey(key) ? SlotAt(IndexOf(key)) : nullptr;
    if (s == nullptr) return nullptr;
    const uint32_t generation = GenerationOf(key);
    uint64_t st = s->state.load(std::memory_order_relaxed);
    for (;;) {
        if (StateGeneration(st) != generation || (st & kLive) == 0 || !OfKind(st, kinds)) return nullptr;
        if ((st & kStockBit) != 0) return s->object.load(std::memory_order_acquire);  // never freed
        if ((st & kRefMask) == kRefMask) return nullptr;
        if (s->state.compare_exchange_weak(st, st + 1, std::memory_order_acq_rel, std::memory_order_relaxed))
            return s->object.load(std::memory_order_acquire);
    }
}

void Hold(Object* o) {
    if (!o->stock) SlotOf(o).state.fetch_add(1, std::memory_order_relaxed);
}

void Release(Object* o) {
    if (!o->stock) SlotOf(o).state.fetch_sub(1, std::memory_order_release);
}

bool IsSelected(const Object* o) {
    return !o->stock && (SlotOf(o).state.load(std::memory_order_acquire) & kRefMask) != 0;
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
    // DCs, metafiles and memory blocks have their own release calls.
    constexpr unsigned kGdiObjects =
        KindBit(Kind::Pen) | KindBit(Kind::Brush) | KindBit(Kind::Font) | KindBit(Kind::Bitmap) | KindBit(Kind::Palette);
    return DeleteUnselected(obj, kGdiObjects) ? TRUE : FALSE;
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
