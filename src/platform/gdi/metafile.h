// Windows metafile byte form: the recorder behind CreateMetaFileA(nullptr) and the record numbers.
#pragma once

#include <cstdint>
#include <atomic>
#include <bit>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <thread>
#include <vector>

#include "platform/gdi/objects.h"

namespace kvx::gdi {

namespace meta {
constexpr uint16_t kEof = 0x0000;
constexpr uint16_t kSaveDc = 0x001E;
constexpr uint16_t kRealizePalette = 0x0035;
constexpr uint16_t kSetBkMode = 0x0102;
constexpr uint16_t kSetMapMode = 0x0103;
constexpr uint16_t kRestoreDc = 0x0127;
constexpr uint16_t kSelectObject = 0x012D;
constexpr uint16_t kSetTextAlign = 0x012E;
constexpr uint16_t kDeleteObject = 0x01F0;
constexpr uint16_t kSetBkColor = 0x0201;
constexpr uint16_t kSetTextColor = 0x0209;
constexpr uint16_t kSetWindowOrg = 0x020B;
constexpr uint16_t kSetWindowExt = 0x020C;
constexpr uint16_t kSetViewportOrg = 0x020D;
constexpr uint16_t kSetViewportExt = 0x020E;
constexpr uint16_t kSelectPalette = 0x0234;
constexpr uint16_t kCreatePenIndirect = 0x02FA;
constexpr uint16_t kCreateFontIndirect = 0x02FB;
constexpr uint16_t kCreateBrushIndirect = 0x02FC;
constexpr uint16_t kRectangle = 0x041B;
constexpr uint16_t kPatBlt = 0x061D;
constexpr uint16_t kExtTextOut = 0x0A32;
constexpr uint16_t kCreatePalette = 0x00F7;

constexpr size_t kHeaderBytes = 18;
}  // namespace meta

// The held bytes of a picture, handed out as GetMetaFileBitsEx and GetEnhMetaFileBits do: their
// size for a null buffer, 0 for a buffer too small, else the size after copying them.
UINT CopyPictureBits(const std::vector<uint8_t>& bytes, UINT size, void* buffer);

class MetaRecorder;

// A recording's entry for an object it has created, in the object's list of holders, so that
// deleting the object writes its deletion into every recording that holds it.
struct HolderLink {
    MetaRecorder* recorder = nullptr;
    HolderLink* next = nullptr;  // under the object's lock
    bool linked = false;         // in the object's list; under the object's lock
    int slot = 0;                // the recording's object-table slot
};

// Records of one memory metafile DC, and its object table (slot -> object, free when null).
// One thread records at a time and calls Sync before it records (FindDc does); an object the
// recording holds may be deleted on another thread, whose deletion Sync then writes.
class MetaRecorder {
public:
    MetaRecorder();
    ~MetaRecorder();
    MetaRecorder(const MetaRecorder&) = delete;
    MetaRecorder& operator=(const MetaRecorder&) = delete;

    // Makes the calling thread the one recording, writing first the deletions that other threads
    // made of objects this recording holds.
    void Sync() {
        if (user_.load(std::memory_order_relaxed) != std::this_thread::get_id() || pending_.load(std::memory_order_acquire))
            Adopt();
    }
    // Room for a record of `count` parameter words, to be filled with Put.
    uint8_t* Begin(uint16_t function, size_t count) { return Append(function, count); }
    static void Put(uint8_t*& at, uint16_t word) {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(at, &word, 2);
        } else {
            at[0] = static_cast<uint8_t>(word & 0xFF);
            at[1] = static_cast<uint8_t>(word >> 8);
        }
        at += 2;
    }
    void Record(uint16_t function, const uint16_t* params, size_t count) {
        uint8_t* p = Begin(function, count);
        for (size_t i = 0; i < count; ++i) Put(p, params[i]);
    }
    void Record(uint16_t function, std::initializer_list<int> params) {
        uint8_t* p = Begin(function, params.size());
        for (int v : params) Put(p, static_cast<uint16_t>(v));
    }
    // The object's slot, writing its creation record first when it has none.
    int Ensure(Object* obj) {
        const int slot = SlotOf(obj);
        return slot >= 0 ? slot : Create(obj);
    }
    // The recording's own inside-frame pen of a colour: FillRect is written as a rectangle outlined
    // in the brush's colour, which covers the same pixels and which every WMF reader draws.
    Pen* EdgePen(COLORREF colour);
    // FillRect's records: the brush selected (null when it is the DC's own), the edge pen of its
    // colour, the rectangle (bottom, right, top, left), the DC's pen back and its brush (null
    // when the brush was its own). Objects new to the recording are created where they are first
    // selected.
    void RecordFill(Object* brush, Object* edge, const int (&rect)[4], Object* pen, Object* brushBack);
    // Header + records + end record.
    std::vector<uint8_t> Finish();
    // The object of the link was deleted (called under the object's lock).
    void Deleted(const HolderLink& link);

private:
    struct Entry {
        Object* obj = nullptr;
        bool tracked = false;  // in the object's holder list until deleted or unlinked
        HolderLink link;
    };
    static constexpr size_t kChunkEntries = 16;
    static constexpr int kInlineEdgePens = 4;
    static constexpr size_t kHints = 8;

    // What identifies an object here: its table handle, or its address for the recording's own
    // edge pens (an address is never a table handle).
    static uint64_t IdentityOf(const Object* obj) {
        return obj->key != 0 ? obj->key : static_cast<uint64_t>(reinterpret_cast<uintptr_t>(obj));
    }
    // The slot of an object, looked up first where the same object was found last.
    int SlotOf(const Object* obj) {
        const uint64_t id = IdentityOf(obj);
        uint32_t& hint = hints_[(id ^ (id >> 7)) % kHints];
        if (hint < keys_.size() && keys_[hint] == id) return static_cast<int>(hint);
        for (size_t i = 0; i < keys_.size(); ++i)
            if (keys_[i] == id) {
                hint = static_cast<uint32_t>(i);
                return static_cast<int>(i);
            }
        return -1;
    }
    Entry& At(size_t slot) { return slot < kChunkEntries ? first_[slot] : more_[slot / kChunkEntries - 1][slot % kChunkEntries]; }
    uint8_t* Append(uint16_t function, size_t count) {
        const auto words = static_cast<uint32_t>(3 + count);
        uint8_t* p = Reserve(size_t{words} * 2);
        return Head(p, function, words);
    }
    // Room for records of this many bytes, filled with Head and Put.
    uint8_t* Reserve(size_t bytes) {
        if (size_ + bytes > bytes_.size()) Grow(bytes);
        uint8_t* p = bytes_.data() + size_;
        size_ += bytes;
        return p;
    }
    uint8_t* Head(uint8_t* p, uint16_t function, uint32_t words) {
        if (words > maxRecord_) maxRecord_ = words;
        Put(p, static_cast<uint16_t>(words & 0xFFFF));
        Put(p, static_cast<uint16_t>(words >> 16));
        Put(p, function);
        return p;
    }
    void Grow(size_t more);
    Pen* EdgePenAt(int i);
    int Create(Object* obj);
    void WriteDeletion(int slot);
    void Adopt();
    void UnlinkAll();

    std::vector<uint8_t> bytes_;  // header room, then the records; size_ of them used
    size_t size_ = meta::kHeaderBytes;
    std::vector<uint64_t> keys_;  // slot -> identity of its object, 0 when free
    uint32_t hints_[kHints] = {};
    Entry first_[kChunkEntries];
    std::vector<std::unique_ptr<Entry[]>> more_;  // slots from 16 on; entries never move
    Pen edgePens_[kInlineEdgePens];               // outside the handle table
    std::vector<std::unique_ptr<Pen>> moreEdgePens_;
    int edgePenCount_ = 0;
    Pen* lastEdgePen_ = nullptr;
    uint32_t maxRecord_ = 3;

    // The thread recording, and deletions made on other threads (slots), under lock_.
    std::atomic<std::thread::id> user_;
    std::atomic<bool> pending_{false};
    SpinLock lock_;
    std::vector<int> pendingSlots_;
};

// 16-bit words of a LOGFONTA as the metafile's font record holds it (18 bytes + 32-byte face).
constexpr size_t kFontRecordWords = 9 + LF_FACESIZE / 2;
void FontRecordParams(const LOGFONTA& lf, uint16_t (&out)[kFontRecordWords]);
LOGFONTA FontFromRecord(const uint16_t* params, size_t count);

}  // namespace kvx::gdi
