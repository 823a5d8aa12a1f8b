// Global memory blocks: movable (a handle that is not the memory) and fixed (the handle is the memory).
#include <cstring>
#include <mutex>

#include "platform/gdi/objects.h"

namespace kvx::win {
using kvx::gdi::Find;
using kvx::gdi::GlobalBlock;
using kvx::gdi::Kind;

namespace {
constexpr UINT kKnownFlags = GMEM_MOVEABLE | GMEM_ZEROINIT | 0x0080 /* GMEM_MODIFY */ | 0x2000 /* GMEM_SHARE */;

GlobalBlock* Block(HGLOBAL mem) { return Find<GlobalBlock>(mem, Kind::Global); }
}  // namespace

HGLOBAL GlobalAlloc(UINT flags, size_t bytes) {
    if ((flags & ~kKnownFlags) != 0 || bytes > (size_t{1} << 31)) return nullptr;
    auto* block = new GlobalBlock;
    block->data = static_cast<uint8_t*>((flags & GMEM_ZEROINIT) ? std::calloc(bytes + 1, 1) : std::malloc(bytes + 1));
    if (block->data == nullptr) {
        delete block;
        return nullptr;
    }
    block->size = bytes;
    block->flags = flags & (GMEM_MOVEABLE | GMEM_ZEROINIT);
    return kvx::gdi::Register(block, (flags & GMEM_MOVEABLE) ? nullptr : block->data);
}

void* GlobalLock(HGLOBAL mem) {
    GlobalBlock* b = Block(mem);
    if (b == nullptr) return nullptr;
    std::lock_guard<std::mutex> guard(b->mutex);
    if (b->flags & GMEM_MOVEABLE) ++b->locks;
    return b->data;
}

BOOL GlobalUnlock(HGLOBAL mem) {
    GlobalBlock* b = Block(mem);
    if (b == nullptr) return FALSE;
    std::lock_guard<std::mutex> guard(b->mutex);
    if (b->locks == 0) return FALSE;
    return --b->locks > 0 ? TRUE : FALSE;  // still locked
}

size_t GlobalSize(HGLOBAL mem) {
    GlobalBlock* b = Block(mem);
    if (b == nullptr) return 0;
    std::lock_guard<std::mutex> guard(b->mutex);
    return b->size;
}

HGLOBAL GlobalReAlloc(HGLOBAL mem, size_t bytes, UINT flags) {
    GlobalBlock* b = Block(mem);
    if (b == nullptr || bytes > (size_t{1} << 31)) return nullptr;
    if (flags & 0x0080) return mem;  // GMEM_MODIFY changes attributes only
    std::lock_guard<std::mutex> guard(b->mutex);
    auto* data = static_cast<uint8_t*>(std::realloc(b->data, bytes + 1));
    if (data == nullptr) return nullptr;
    if ((flags & GMEM_ZEROINIT) && bytes > b->size) std::memset(data + b->size, 0, bytes - b->size);
    b->data = data;
    b->size = bytes;
    // A fixed block's handle is its memory, so it moves with it.
    if (!(b->flags & GMEM_MOVEABLE) && b->handle != data) kvx::gdi::Rekey(b, data);
    return b->handle;
}

HGLOBAL GlobalFree(HGLOBAL mem) {
    GlobalBlock* b = Block(mem);
    if (b == nullptr) return mem;
    kvx::gdi::Destroy(b);
    return nullptr;
}

}  // namespace kvx::win
