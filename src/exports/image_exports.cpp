// Exports of the raster, clipboard and file outputs.
#include "korvexa.h"
#include "output/bitmap_exports.h"
#include "output/file_dispatch.h"
#include "output/metafile_exports.h"
#include "params/globals.h"
#include "platform/win.h"

namespace {

// Raster DIB of a bitmap export: the bitmap is always released, the DIB goes to the slot.
HGLOBAL* DibOf(HBITMAP* made, HGLOBAL* slot) {
    *slot = nullptr;
    if (made == nullptr) return nullptr;
    *slot = kvx::BitmapToDib(*made);
    kvx::win::DeleteObject(*made);
    return *slot != nullptr ? slot : nullptr;
}

// Keeps the resolution pair for the length of a call that replaces it.
class ScopedDpi {
public:
    explicit ScopedDpi(int32_t dpi) : x_(kvx::Globals().dpiX), y_(kvx::Globals().dpiY) {
        kvx::Globals().dpiX = dpi;
        kvx::Globals().dpiY = dpi;
    }
    ~ScopedDpi() {
        kvx::Globals().dpiX = x_;
        kvx::Globals().dpiY = y_;
    }

private:
    int32_t x_, y_;
};

// A call without a block or without a slot for its result draws nothing (and fills the slot
// with null when there is one).
template <typename Handle>
bool Refused(const BarParams* params, Handle* out) {
    if (out != nullptr && params != nullptr) return false;
    if (out != nullptr) *out = nullptr;
    return true;
}

}  // namespace

extern "C" {

KVX_API HBITMAP* BarCodeb(HMODULE module, RECT* rect, LOGFONTA* font, BarParams* params, HBITMAP* out,
                          char* textOut) {
    if (Refused(params, out)) return nullptr;
    return kvx::MonochromeBitmap(module, rect, font, params, out, textOut);
}

KVX_API HBITMAP* BarCodebc(HMODULE module, RECT* rect, LOGFONTA* font, BarParams* params, HBITMAP* out,
                           char* textOut) {
    if (Refused(params, out)) return nullptr;
    return kvx::MakeBitmap(module, rect, font, params, out, textOut, false);
}

KVX_API HBITMAP* BarCodeb2(HDC hdc, HMODULE module, RECT* rect, LOGFONTA* font, SIZE* size, BarParams* params,
                           HBITMAP* out, char* textOut) {
    if (size == nullptr && out != nullptr) *out = nullptr;
    if (size == nullptr || Refused(params, out)) return nullptr;
    return kvx::SizedBitmap(hdc, module, rect, font, size, params, out, textOut);
}

KVX_API HBITMAP* BarCodeb3(HMODULE module, RECT* rect, int32_t dpi, BarParams* params, LOGFONTA* font,
                           HBITMAP* out) {
    if (Refused(params, out)) return out;
    ScopedDpi scoped(dpi);
    kvx::MakeBitmap(module, rect, font, params, out, nullptr, false);
    return out;
}

KVX_API HGLOBAL* BarCoded(HMODULE module, RECT* rect, LOGFONTA* font, BarParams* params, HGLOBAL* out,
                          char* textOut) {
    if (Refused(params, out)) return nullptr;
    HBITMAP bitmap = nullptr;
    return DibOf(kvx::MakeBitmap(module, rect, font, params, &bitmap, textOut, true), out);
}

KVX_API HGLOBAL* BarCodedc(HMODULE module, RECT* rect, LOGFONTA* font, BarParams* params, HGLOBAL* out,
                           char* textOut) {
    if (Refused(params, out)) return nullptr;
    HBITMAP bitmap = nullptr;
    return DibOf(kvx::MakeBitmap(module, rect, font, params, &bitmap, textOut, false), out);
}

KVX_API HGLOBAL* BarCoded3(HMODULE module, RECT* rect, int32_t dpi, BarParams* params, LOGFONTA* font,
                           HGLOBAL* out) {
    if (Refused(params, out)) return nullptr;
    ScopedDpi scoped(dpi);
    HBITMAP bitmap = nullptr;  // the element string is not wanted
    return DibOf(kvx::MakeBitmap(module, rect, font, params, &bitmap, nullptr, false), out);
}

KVX_API int32_t BarCodec(RECT* rect, LOGFONTA* font, BarParams* params) {
    if (params == nullptr) return KVX_ERR_PARAMS;
    if (rect == nullptr) return params->errcode = KVX_ERR_LINEWIDTH;  // as the drawing exports treat it
    RECT r{0, 0, rect->right - rect->left, rect->bottom - rect->top};
    HMETAFILE metafile = kvx::MemoryMetafileDrawing(kvx::win::GetModuleHandleA("KORVEXA"), &r, font, params,
                                                          static_cast<char*>(nullptr));
    if (metafile != nullptr) kvx::PutPicturesOnClipboard(metafile, params->width, params->height);
    return params->errcode;
}

KVX_API int32_t BarCodef(HMODULE module, RECT* rect, LOGFONTA* font, BarParams* params, const char* fileName) {
    if (params == nullptr) return 0;
    return kvx::WriteImageFile(module, rect, font, params, fileName);
}

KVX_API int32_t BarCodef2(HDC hdc, HMODULE module, RECT* rect, LOGFONTA* font, SIZE* size, BarParams* params,
                          const char* fileName) {
    if (params == nullptr || size == nullptr) return 0;
    return kvx::WriteSizedImageFile(hdc, module, rect, font, size, params, fileName);
}

KVX_API int32_t Barfinf(int32_t index, char* description, char* pattern) {
    return kvx::FileTypeInfo(index, description, pattern);
}

}  // extern "C"
