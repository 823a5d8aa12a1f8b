// One process-wide clipboard; it owns what is put on it and frees it when emptied or replaced.
// One thread has it open at a time, as one window does on Windows: the others' calls fail meanwhile.
#include <map>
#include <mutex>
#include <thread>

#include "platform/gdi/objects.h"

namespace kvx::win {
namespace {

struct Clipboard {
    std::mutex mutex;
    bool open = false;
    std::thread::id opener;
    std::map<UINT, HANDLE> formats;

    // Whether the calling thread has the clipboard open.
    bool OpenedHere() const { return open && opener == std::this_thread::get_id(); }
};

Clipboard& Board() {
    static auto* board = new Clipboard;
    return *board;
}

void Free(UINT format, HANDLE data) {
    switch (format) {
        case CF_BITMAP: DeleteObject(data); break;
        case CF_METAFILEPICT: {
            // The picture block names a metafile that belongs to the clipboard as well.
            if (GlobalSize(data) >= sizeof(METAFILEPICT)) {  // a smaller block names no metafile
                DeleteMetaFile(static_cast<METAFILEPICT*>(GlobalLock(data))->hMF);
                GlobalUnlock(data);
            }
            GlobalFree(data);
            break;
        }
        case CF_ENHMETAFILE: DeleteEnhMetaFile(static_cast<HENHMETAFILE>(data)); break;
        default: GlobalFree(data); break;  // CF_DIB and other memory formats
    }
}

// The handle kinds each format takes.
bool Acceptable(UINT format, HANDLE data) {
    const kvx::gdi::Object* o = kvx::gdi::Find(data);
    if (o == nullptr) return false;
    switch (format) {
        case CF_BITMAP: return o->kind == kvx::gdi::Kind::Bitmap && !o->stock && !kvx::gdi::IsSelected(o);
        case CF_ENHMETAFILE: return o->kind == kvx::gdi::Kind::EnhMetaFile;
        default: return o->kind == kvx::gdi::Kind::Global;
    }
}

HWND ActiveWindow() {
    static char window;
    return reinterpret_cast<HWND>(&window);
}

}  // namespace

HWND GetActiveWindow() { return ActiveWindow(); }

BOOL OpenClipboard(HWND owner) {
    (void)owner;
    Clipboard& c = Board();
    std::lock_guard<std::mutex> guard(c.mutex);
    if (c.open) return FALSE;
    c.open = true;
    c.opener = std::this_thread::get_id();
    return TRUE;
}

BOOL EmptyClipboard() {
    Clipboard& c = Board();
    std::lock_guard<std::mutex> guard(c.mutex);
    if (!c.OpenedHere()) return FALSE;
    for (const auto& [format, data] : c.formats) Free(format, data);
    c.formats.clear();
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    Clipboard& c = Board();
    std::lock_guard<std::mutex> guard(c.mutex);
    if (!c.OpenedHere() || data == nullptr || !Acceptable(format, data)) return nullptr;
    const auto it = c.formats.find(format);
    if (it != c.formats.end()) {
        if (it->second != data) Free(format, it->second);
        it->second = data;
    } else {
        c.formats[format] = data;
    }
    return data;
}

HANDLE GetClipboardData(UINT format) {
    Clipboard& c = Board();
    std::lock_guard<std::mutex> guard(c.mutex);
    if (!c.OpenedHere()) return nullptr;
    const auto it = c.formats.find(format);
    return it == c.formats.end() ? nullptr : it->second;
}

BOOL CloseClipboard() {
    Clipboard& c = Board();
    std::lock_guard<std::mutex> guard(c.mutex);
    if (!c.OpenedHere()) return FALSE;
    c.open = false;
    return TRUE;
}

}  // namespace kvx::win
