// Memory metafiles: recording into the Windows metafile byte form, and playing it back.
#include "platform/gdi/metafile.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/gdi/dc.h"

namespace kvx::gdi {
namespace {

void PutDword(uint8_t* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Dword(const uint8_t* p) { return Word(p) | (uint32_t{Word(p + 2)} << 16); }

// The buffers a thread's last recording gave back, so that recording after recording reuses them.
constexpr size_t kFirstCapacity = 4096;
constexpr size_t kKeptCapacity = 1 << 16;
struct SpareBuffers {
    std::vector<uint8_t> bytes;
    std::vector<uint64_t> keys;
};

}  // namespace

MetaRecorder::MetaRecorder() : user_(std::this_thread::get_id()) {
    if (SpareBuffers* spare = PerThread<SpareBuffers>()) {
        bytes_ = std::move(spare->bytes);
        keys_ = std::move(spare->keys);
    }
    if (bytes_.size() < kFirstCapacity) bytes_.resize(kFirstCapacity);
    keys_.clear();
    for (Pen& pen : edgePens_) pen.style = PS_INSIDEFRAME;
}

MetaRecorder::~MetaRecorder() {
    UnlinkAll();
    SpareBuffers* spare = PerThread<SpareBuffers>();
    if (spare != nullptr && bytes_.size() <= kKeptCapacity && spare->bytes.size() < bytes_.size()) {
        spare->bytes = std::move(bytes_);
        spare->keys = std::move(keys_);
    }
}

void MetaRecorder::Grow(size_t more) { bytes_.resize(std::max(bytes_.size() * 2, size_ + more)); }

// This thread records from now on; deletions made elsewhere meanwhile are written first.
void MetaRecorder::Adopt() {
    std::vector<int> slots;
    {
        std::lock_guard<SpinLock> guard(lock_);
        user_.store(std::this_thread::get_id(), std::memory_order_relaxed);
        slots.swap(pendingSlots_);
        pending_.store(false, std::memory_order_relaxed);
    }
    for (int slot : slots) WriteDeletion(slot);
}

void MetaRecorder::Deleted(const HolderLink& link) {
    std::lock_guard<SpinLock> guard(lock_);
    if (user_.load(std::memory_order_relaxed) == std::this_thread::get_id()) {
        WriteDeletion(link.slot);  // the recording thread itself: in order, as GDI writes it
        return;
    }
    pendingSlots_.push_back(link.slot);
    pending_.store(true, std::memory_order_release);
}

void FontRecordParams(const LOGFONTA& lf, uint16_t (&out)[kFontRecordWords]) {
    uint16_t* o = out;
    *o++ = static_cast<uint16_t>(lf.lfHeight);
    *o++ = static_cast<uint16_t>(lf.lfWidth);
    *o++ = static_cast<uint16_t>(lf.lfEscapement);
    *o++ = static_cast<uint16_t>(lf.lfOrientation);
    *o++ = static_cast<uint16_t>(lf.lfWeight);
    const uint8_t bytes[8] = {lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet,
                              lf.lfOutPrecision, lf.lfClipPrecision, lf.lfQuality, lf.lfPitchAndFamily};
    for (int i = 0; i < 8; i += 2) *o++ = static_cast<uint16_t>(bytes[i] | (bytes[i + 1] << 8));
    char face[LF_FACESIZE] = {};
    std::memcpy(face, lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE - 1));
    for (int i = 0; i < LF_FACESIZE; i += 2)
        *o++ = static_cast<uint16_t>(static_cast<uint8_t>(face[i]) | (static_cast<uint8_t>(face[i + 1]) << 8));
}

LOGFONTA FontFromRecord(const uint16_t* p, size_t count) {
    LOGFONTA lf{};
    if (count < 9) return lf;
    lf.lfHeight = static_cast<int16_t>(p[0]);
    lf.lfWidth = static_cast<int16_t>(p[1]);
    lf.lfEscapement = static_cast<int16_t>(p[2]);
    lf.lfOrientation = static_cast<int16_t>(p[3]);
    lf.lfWeight = static_cast<int16_t>(p[4]);
    uint8_t bytes[8];
    for (int i = 0; i < 4; ++i) {
        bytes[2 * i] = p[5 + i] & 0xFF;
        bytes[2 * i + 1] = p[5 + i] >> 8;
    }
    lf.lfItalic = bytes[0];
    lf.lfUnderline = bytes[1];
    lf.lfStrikeOut = bytes[2];
    lf.lfCharSet = bytes[3];
    lf.lfOutPrecision = bytes[4];
    lf.lfClipPrecision = bytes[5];
    lf.lfQuality = bytes[6];
    lf.lfPitchAndFamily = bytes[7];
    const size_t faceBytes = std::min<size_t>((count - 9) * 2, LF_FACESIZE - 1);
    for (size_t i = 0; i < faceBytes; ++i) {
        const char c = static_cast<char>(i % 2 == 0 ? (p[9 + i / 2] & 0xFF) : (p[9 + i / 2] >> 8));
        if (c == '\0') break;
        lf.lfFaceName[i] = c;
    }
    return lf;
}

int MetaRecorder::Create(Object* obj) {
    uint16_t p[kFontRecordWords];
    size_t count = 0;
    uint16_t function = 0;
    switch (obj->kind) {
        case Kind::Pen: {
            const auto* pen = static_cast<const Pen*>(obj);
            for (uint16_t w : {static_cast<uint16_t>(pen->style), static_cast<uint16_t>(pen->width), uint16_t{0},
                               static_cast<uint16_t>(pen->colour & 0xFFFF), static_cast<uint16_t>(pen->colour >> 16)})
                p[count++] = w;
            function = meta::kCreatePenIndirect;
            break;
        }
        case Kind::Brush: {
            const auto* b = static_cast<const Brush*>(obj);
            for (uint16_t w : {static_cast<uint16_t>(b->style), static_cast<uint16_t>(b->colour & 0xFFFF),
                               static_cast<uint16_t>(b->colour >> 16), uint16_t{0}})
                p[count++] = w;
            function = meta::kCreateBrushIndirect;
            break;
        }
        case Kind::Font:
            FontRecordParams(static_cast<const Font*>(obj)->lf, p);
            count = kFontRecordWords;
            function = meta::kCreateFontIndirect;
            break;
        default: return -1;
    }
    Record(function, p, count);
    // A new object takes the lowest free slot of the table.
    size_t slot = 0;
    while (slot < keys_.size() && keys_[slot] != 0) ++slot;
    if (slot == keys_.size()) {
        if (slot >= kChunkEntries && slot % kChunkEntries == 0) more_.push_back(std::make_unique<Entry[]>(kChunkEntries));
        keys_.push_back(0);
    }
    keys_[slot] = IdentityOf(obj);
    Entry& e = At(slot);
    e.obj = obj;
    e.link = HolderLink{this, nullptr, false, static_cast<int>(slot)};
    // Stock objects are never deleted and the edge pens are this recording's own: only table
    // objects learn that this recording holds them.
    e.tracked = obj->key != 0 && !obj->stock;
    if (e.tracked) {
        std::lock_guard<SpinLock> guard(ObjectLock(obj));
        if (Find(obj->handle) == obj) {  // not deleted meanwhile on another thread
            e.link.next = obj->holders;
            e.link.linked = true;
            obj->holders = &e.link;
        }
    }
    return static_cast<int>(slot);
}

void MetaRecorder::WriteDeletion(int slot) {
    uint8_t* p = Append(meta::kDeleteObject, 1);
    Put(p, static_cast<uint16_t>(slot));
    keys_[static_cast<size_t>(slot)] = 0;
    Entry& e = At(static_cast<size_t>(slot));
    e.obj = nullptr;
    e.tracked = false;
}

// Takes this recording out of the holder lists of the objects it still holds.
void MetaRecorder::UnlinkAll() {
    for (size_t i = 0; i < keys_.size(); ++i) {
        Entry& e = At(i);
        if (keys_[i] == 0 || !e.tracked) continue;
        std::lock_guard<SpinLock> guard(ObjectLock(keys_[i]));
        if (!e.link.linked) continue;  // deleted meanwhile: its object may be gone
        e.tracked = false;
        HolderLink** at = &e.obj->holders;
        while (*at != &e.link) at = &(*at)->next;
        *at = e.link.next;
        e.link.linked = false;
    }
}

Pen* MetaRecorder::EdgePenAt(int i) {
    return i < kInlineEdgePens ? &edgePens_[i] : moreEdgePens_[static_cast<size_t>(i - kInlineEdgePens)].get();
}

Pen* MetaRecorder::EdgePen(COLORREF colour) {
    if (lastEdgePen_ != nullptr && lastEdgePen_->colour == colour) return lastEdgePen_;
    for (int i = 0; i < edgePenCount_; ++i) {
        Pen* pen = EdgePenAt(i);
        if (pen->colour == colour) return lastEdgePen_ = pen;
    }
    Pen* pen = nullptr;
    if (edgePenCount_ < kInlineEdgePens) {
        pen = &edgePens_[edgePenCount_];
    } else {
        moreEdgePens_.push_back(std::make_unique<Pen>());
        pen = moreEdgePens_.back().get();
        pen->style = PS_INSIDEFRAME;
    }
    ++edgePenCount_;
    pen->colour = colour;
    return lastEdgePen_ = pen;
}

void MetaRecorder::RecordFill(Object* brush, Object* edge, const int (&rect)[4], Object* pen, Object* brushBack) {
    const int brushSlot = brush != nullptr ? SlotOf(brush) : 0, edgeSlot = SlotOf(edge), penSlot = SlotOf(pen);
    const int backSlot = brushBack != nullptr ? SlotOf(brushBack) : 0;
    if (brushSlot < 0 || edgeSlot < 0 || penSlot < 0 || backSlot < 0) {
        if (brush != nullptr) Record(meta::kSelectObject, {Ensure(brush)});
        Record(meta::kSelectObject, {Ensure(edge)});
        Record(meta::kRectangle, {rect[0], rect[1], rect[2], rect[3]});
        Record(meta::kSelectObject, {Ensure(pen)});
        if (brushBack != nullptr) Record(meta::kSelectObject, {Ensure(brushBack)});
        return;
    }
    // Every object is in the table already: the records in one go.
    const int selects = 2 + (brush != nullptr ? 1 : 0) + (brushBack != nullptr ? 1 : 0);
    uint8_t* p = Reserve((4 * selects + 7) * 2);
    auto select = [&](int slot) {
        p = Head(p, meta::kSelectObject, 4);
        Put(p, static_cast<uint16_t>(slot));
    };
    if (brush != nullptr) select(brushSlot);
    select(edgeSlot);
    p = Head(p, meta::kRectangle, 7);
    for (int v : rect) Put(p, static_cast<uint16_t>(v));
    select(penSlot);
    if (brushBack != nullptr) select(backSlot);
}

std::vector<uint8_t> MetaRecorder::Finish() {
    UnlinkAll();  // deletions from here on no longer reach this recording
    Sync();
    // The edge pens go last, in the order of their colours (each colour has one).
    for (int64_t after = -1;;) {
        const Pen* next = nullptr;
        for (int i = 0; i < edgePenCount_; ++i) {
            const Pen* pen = EdgePenAt(i);
            if (int64_t{pen->colour} > after && (next == nullptr || pen->colour < next->colour)) next = pen;
        }
        if (next == nullptr) break;
        after = next->colour;
        if (const int slot = SlotOf(next); slot >= 0) WriteDeletion(slot);
    }
    Append(meta::kEof, 0);
    const size_t tableSize = keys_.size();
    uint8_t* h = bytes_.data();
    std::memset(h, 0, meta::kHeaderBytes);
    h[0] = 1;  // memory metafile
    h[2] = 9;  // header size in words
    h[4] = 0x00;
    h[5] = 0x03;  // version 0x0300
    PutDword(h + 6, static_cast<uint32_t>(size_ / 2));
    h[10] = static_cast<uint8_t>(tableSize & 0xFF);
    h[11] = static_cast<uint8_t>(tableSize >> 8);
    PutDword(h + 12, maxRecord_);
    // words 16..17: number of parameters, unused (0)
    return std::vector<uint8_t>(bytes_.begin(), bytes_.begin() + static_cast<ptrdiff_t>(size_));
}

void NotifyMetaRecordersDeleted(Object* obj) {
    for (HolderLink* link = obj->holders; link != nullptr;) {
        HolderLink* next = link->next;
        link->linked = false;
        link->next = nullptr;
        link->recorder->Deleted(*link);
        link = next;
    }
    obj->holders = nullptr;
}

namespace {

// Checks the header and returns the byte length the header claims, 0 when it is not a metafile.
size_t MetaLength(const uint8_t* data, size_t size) {
    if (data == nullptr || size < meta::kHeaderBytes) return 0;
    const uint16_t type = Word(data), headerWords = Word(data + 2);
    if ((type != 1 && type != 2) || headerWords != 9) return 0;
    const size_t bytes = static_cast<size_t>(Dword(data + 6)) * 2;
    if (bytes < meta::kHeaderBytes || bytes > size) return 0;
    return bytes;
}

struct Player {
    HDC dc;
    Dc* d;
    size_t depth;  // saved states of the DC before playback: the picture's restores stay above them
    std::vector<HGDIOBJ> table;  // slot -> created object (null: free)
    std::vector<HGDIOBJ> orphans;  // deletions that failed because the object was still selected
    // Onto a DC that does not record, the pen and brush the picture selects are held here and
    // selected into the DC only when a record other than a rectangle or a setting needs them
    // there: the picture's objects are its own, so no other thread selects or deletes them, and
    // the DC ends with what the records selected. Null: the DC's own.
    bool holding = false;
    Pen* pen = nullptr;
    Brush* brush = nullptr;

    void Put(HGDIOBJ obj) {
        auto it = std::find(table.begin(), table.end(), nullptr);
        if (it == table.end())
            table.push_back(obj);
        else
            *it = obj;
    }
    HGDIOBJ At(uint16_t slot) const { return slot < table.size() ? table[slot] : nullptr; }
    // The held pen and brush selected into the DC.
    void Select() {
        if (pen != nullptr) kvx::win::SelectObject(dc, pen->handle);
        if (brush != nullptr) kvx::win::SelectObject(dc, brush->handle);
        pen = nullptr;
        brush = nullptr;
    }

    void Play(uint16_t function, const uint16_t* p, size_t n);
};

// Records that neither read nor change the DC's pen and brush: they play while the player holds them.
bool LeavesPenAndBrush(uint16_t function) {
    switch (function) {
        case meta::kSetBkMode:
        case meta::kSetMapMode:
        case meta::kSetTextAlign:
        case meta::kSetBkColor:
        case meta::kSetTextColor:
        case meta::kSetWindowOrg:
        case meta::kSetWindowExt:
        case meta::kSetViewportOrg:
        case meta::kSetViewportExt:
        case meta::kCreatePenIndirect:
        case meta::kCreateBrushIndirect:
        case meta::kCreateFontIndirect:
        case meta::kCreatePalette:
        case meta::kExtTextOut: return true;
        default: return false;
    }
}

int16_t S(const uint16_t* p, size_t i) { return static_cast<int16_t>(p[i]); }

void Player::Play(uint16_t function, const uint16_t* p, size_t n) {
    using namespace kvx::win;
    auto need = [n](size_t k) { return n >= k; };
    if (holding) {
        if (function == meta::kSelectObject && need(1)) {
            Object* o = Find(At(p[0]));
            if (o != nullptr && o->kind == Kind::Pen) {
                pen = static_cast<Pen*>(o);
                return;
            }
            if (o != nullptr && o->kind == Kind::Brush) {
                brush = static_cast<Brush*>(o);
                return;
            }
        } else if (function == meta::kRectangle) {
            if (need(4)) DrawRectangle(d, pen != nullptr ? *pen : *d->st.pen, brush != nullptr ? *brush : *d->st.brush, S(p, 3), S(p, 2), S(p, 1), S(p, 0));
            return;
        }
        if (!LeavesPenAndBrush(function)) Select();
    }
    switch (function) {
        case meta::kSaveDc: SaveDC(dc); break;
        case meta::kRestoreDc:
            if (need(1)) {
                // A positive level counts the picture's own saves, which began above the DC's.
                const int saved = S(p, 0);
                const int n = static_cast<int>(FindDc(dc)->saved.size());
                const int index = saved < 0 ? n + saved : static_cast<int>(depth) + saved - 1;
                if (saved != 0 && index >= static_cast<int>(depth) && index < n) RestoreDC(dc, index - n);
            }
            break;
        case meta::kSetBkMode:
            if (need(1)) SetBkMode(dc, S(p, 0));
            break;
        case meta::kSetMapMode:
            if (need(1)) SetMapMode(dc, S(p, 0));
            break;
        case meta::kSetTextAlign:
            if (need(1)) SetTextAlign(dc, p[0]);
            break;
        case meta::kSetBkColor:
            if (need(2)) SetBkColor(dc, p[0] | (uint32_t{p[1]} << 16));
            break;
        case meta::kSetTextColor:
            if (need(2)) SetTextColor(dc, p[0] | (uint32_t{p[1]} << 16));
            break;
        case meta::kSetWindowOrg:
            if (need(2)) SetWindowOrgEx(dc, S(p, 1), S(p, 0), nullptr);
            break;
        case meta::kSetWindowExt:
            if (need(2)) SetWindowExtEx(dc, S(p, 1), S(p, 0), nullptr);
            break;
        case meta::kSetViewportOrg:
            if (need(2)) SetViewportOrgEx(dc, S(p, 1), S(p, 0), nullptr);
            break;
        case meta::kSetViewportExt:
            if (need(2)) SetViewportExtEx(dc, S(p, 1), S(p, 0), nullptr);
            break;
        case meta::kCreatePenIndirect:
            if (need(5)) {
                LOGPEN lp{p[0], {S(p, 1), S(p, 2)}, p[3] | (uint32_t{p[4]} << 16)};
                Put(CreatePenIndirect(&lp));
            }
            break;
        case meta::kCreateBrushIndirect:
            if (need(3)) {
                LOGBRUSH lb{p[0], p[1] | (uint32_t{p[2]} << 16), 0};
                HBRUSH b = CreateBrushIndirect(&lb);
                // Hatched and pattern brushes are not drawn here; a solid brush of the colour stands in.
                Put(b != nullptr ? b : CreateSolidBrush(lb.lbColor));
            }
            break;
        case meta::kCreateFontIndirect:
            if (need(9)) {
                const LOGFONTA lf = FontFromRecord(p, n);
                Put(CreateFontIndirectA(&lf));
            }
            break;
        case meta::kCreatePalette: Put(GetStockObject(DEFAULT_PALETTE)); break;
        case meta::kSelectObject:
            if (need(1)) SelectObject(dc, At(p[0]));
            break;
        case meta::kDeleteObject:
            if (need(1) && p[0] < table.size() && table[p[0]] != nullptr) {
                const Object* o = Find(table[p[0]]);
                if (o != nullptr && !o->stock && !DeleteObject(table[p[0]])) orphans.push_back(table[p[0]]);
                table[p[0]] = nullptr;
            }
            break;
        case meta::kRectangle:
            if (need(4)) Rectangle(dc, S(p, 3), S(p, 2), S(p, 1), S(p, 0));
            break;
        case meta::kPatBlt:
            if (need(6)) PatBlt(dc, S(p, 5), S(p, 4), S(p, 3), S(p, 2), p[0] | (uint32_t{p[1]} << 16));
            break;
        case meta::kExtTextOut: {
            if (!need(4)) break;
            const int y = S(p, 0), x = S(p, 1), count = S(p, 2);
            const UINT options = p[3];
            size_t at = 4;
            RECT clip{};
            const bool hasRect = (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
            if (hasRect) {
                if (!need(8)) break;
                clip = {S(p, 4), S(p, 5), S(p, 6), S(p, 7)};
                at = 8;
            }
            if (count < 0) break;
            const size_t textWords = (static_cast<size_t>(count) + 1) / 2;
            if (n < at + textWords) break;
            std::string text(static_cast<size_t>(count), '\0');
            for (int i = 0; i < count; ++i) {
                const uint16_t w = p[at + static_cast<size_t>(i) / 2];
                text[static_cast<size_t>(i)] = static_cast<char>(i % 2 == 0 ? (w & 0xFF) : (w >> 8));
            }
            at += textWords;
            std::vector<int> dx;
            if (n >= at + static_cast<size_t>(count) && count > 0) {
                dx.resize(static_cast<size_t>(count));
                for (int i = 0; i < count; ++i) dx[static_cast<size_t>(i)] = S(p, at + static_cast<size_t>(i));
            }
            ExtTextOutA(dc, x, y, options, hasRect ? &clip : nullptr, text.data(), static_cast<UINT>(count),
                        dx.empty() ? nullptr : dx.data());
            break;
        }
        default: break;  // records this layer does not draw are passed over
    }
}

}  // namespace

UINT CopyPictureBits(const std::vector<uint8_t>& bytes, UINT size, void* buffer) {
    const UINT total = static_cast<UINT>(bytes.size());
    if (buffer == nullptr) return total;
    if (size < total) return 0;
    std::memcpy(buffer, bytes.data(), total);
    return total;
}

}  // namespace kvx::gdi

namespace kvx::win {
using namespace kvx::gdi;

HDC CreateMetaFileA(const char* file) {
    if (file != nullptr) return nullptr;  // disk metafiles are written by the file exports themselves
    auto* dc = new Dc(DcKind::Meta);
    dc->rec = std::make_unique<MetaRecorder>();
    return static_cast<HDC>(Register(dc));
}

HMETAFILE CloseMetaFile(HDC dc) {
    Dc* d = FindDc(dc);
    if (d == nullptr || d->type != DcKind::Meta) return nullptr;
    auto* mf = new MetaFile;
    mf->bytes = d->rec->Finish();
    Destroy(d);
    return static_cast<HMETAFILE>(Register(mf));
}

BOOL DeleteMetaFile(HMETAFILE mf) {
    auto* m = Find<MetaFile>(mf, Kind::MetaFile);
    if (m == nullptr) return FALSE;
    Destroy(m);
    return TRUE;
}

UINT GetMetaFileBitsEx(HMETAFILE mf, UINT size, void* buffer) {
    const auto* m = Find<MetaFile>(mf, Kind::MetaFile);
    return m != nullptr ? CopyPictureBits(m->bytes, size, buffer) : 0;
}

HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE* data) {
    const size_t length = MetaLength(data, size);
    if (length == 0) return nullptr;
    auto* mf = new MetaFile;
    mf->bytes.assign(data, data + length);
    mf->bytes[0] = 1;  // now held in memory
    return static_cast<HMETAFILE>(Register(mf));
}

BOOL PlayMetaFile(HDC dc, HMETAFILE mf) {
    const auto* m = Find<MetaFile>(mf, Kind::MetaFile);
    Dc* d = FindDc(dc);
    if (d == nullptr || m == nullptr) return FALSE;
    const std::vector<uint8_t>& b = m->bytes;
    // Copied out as words, so a record that deletes the metafile cannot pull them away.
    std::vector<uint16_t> words(b.size() / 2);
    if constexpr (std::endian::native == std::endian::little)
        std::memcpy(words.data(), b.data(), words.size() * 2);
    else
        for (size_t i = 0; i < words.size(); ++i) words[i] = Word(&b[2 * i]);
    Player player{dc, d, d->saved.size(), {}, {}};
    player.holding = !d->rec;
    // Into a bitmap of its own, the fills are gathered and drawn together.
    FillBatch fills;
    const bool gather = d->type == DcKind::Memory && d->fills == nullptr && d->st.bitmap != nullptr && !d->st.bitmap->stock;
    if (gather) d->fills = &fills;
    HGDIOBJ pen = GetCurrentObject(dc, OBJ_PEN), brush = GetCurrentObject(dc, OBJ_BRUSH),
            font = GetCurrentObject(dc, OBJ_FONT);
    size_t at = meta::kHeaderBytes / 2;
    while (at + 3 <= words.size()) {
        const uint32_t size = words[at] | (uint32_t{words[at + 1]} << 16);
        const uint16_t function = words[at + 2];
        if (size < 3 || size > words.size() - at || function == meta::kEof) break;
        player.Play(function, words.data() + at + 3, size - 3);
        at += size;
    }
    player.Select();
    player.holding = false;
    if (gather) {
        fills.Flush();
        d->fills = nullptr;
    }
    // Saves the picture left open are dropped; the state it drew with stays current.
    while (d->saved.size() > player.depth) {
        ReleaseState(d->saved.back());
        d->saved.pop_back();
    }
    // Objects made by the playback are released with it.
    SelectObject(dc, pen);
    SelectObject(dc, brush);
    SelectObject(dc, font);
    player.table.insert(player.table.end(), player.orphans.begin(), player.orphans.end());
    for (HGDIOBJ obj : player.table) {
        const Object* o = Find(obj);
        if (o != nullptr && !o->stock) DeleteObject(obj);
    }
    return TRUE;
}

}  // namespace kvx::win
