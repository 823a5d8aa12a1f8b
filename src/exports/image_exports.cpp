// Exports of the raster, clipboard and file outputs.
// Each call draws with a context of its own.
#include <cstdlib>

#include "engine/draw_context.h"
#include "korvexa.h"
#include "output/bitmap_exports.h"
#include "output/file_dispatch.h"
#include "output/metafile_exports.h"
#include "params/limits.h"
#include "platform/win.h"

namespace {

// Raster DIB of a bitmap export: the bitmap is always released, the DIB goes to the slot; a
// DIB that cannot be made (no memory for it) is error 8.
HGLOBAL* DibOf(const kvx::DrawContext& ctx, HBITMAP* made, HGLOBAL* slot, BarParams* params) {
    *slot = nullptr;
    if (made == nullptr) return nullptr;
    *slot = kvx::BitmapToDib(ctx, *made);
    kvx::win::DeleteObject(*made);
    if (*slot == nullptr) params->errcode = KVX_ERR_IMAGE;
    return *slot != nullptr ? slot : nullptr;
}

// A drawing at a resolution of its own: the call's snapshot takes it, the library's pair stays.
void UseResolution(kvx::DrawContext& ctx, int32_t dpi) {
    ctx.library.dpiX = dpi;
    ctx.library.dpiY = dpi;
}

// A call without a block or without a slot for its result draws nothing (and fills the slot
// with null when there is one).
template <typename Handle>
bool Refused(const BarParams* params, Handle* out) {
    if (out != nullptr && params != nullptr) return false;
    if (out != nullptr) *out = nullptr;
    return true;
}

// A file into memory needs a block and a place for the bytes; the out values start empty.
bool MemoryAsked(BarParams* params, void** data, size_t* size) {
    if (data != nullptr) *data = nullptr;
    if (size != nullptr) *size = 0;
    if (params == nullptr) return false;
    if (data == nullptr || size == nullptr) {
        params->errcode = KVX_ERR_PARAMS;  // nowhere to put the bytes: nothing is drawn
        return false;
    }
    return true;
}

}  // namespace

extern "C" {

KVX_API HBITMAP* BarCodeb(HMODULE module, RECT* rect, LOGFONTA* font, BarParams* params, HBITMAP* out,
                          char* textOut) {
    if (Refused(params, out)) return nullptr;
    kvx::DrawContext ctx;
    return kvx::MonochromeBitmap(ctx, module, rect, font, params, out, textOut);
}

KVX_API HBITMAP* BarCodebc(HMODULE module, RECT* rect, LOGFONTA* font, BarParams* params, HBITMAP* out,
                           char* textOut) {
    if (Refused(params, out)) return nullptr;
    kvx::DrawContext ctx;
    return kvx::MakeBitmap(ctx, module, rect, font, params, out, textOut, false);
}

KVX_API HBITMAP* BarCodeb2(HDC hdc, HMODULE module, RECT* rect, LOGFONTA* font, SIZE* size, BarParams* params,
                           HBITMAP* out, char* textOut) {
    if (size == nullptr && out != nullptr) *out = nullptr;
    if (size == nullptr || Refused(params, out)) return nullptr;
    kvx::DrawContext ctx;
    return kvx::SizedBitmap(ctx, hdc, module, rect, font, size, params, out, textOut);
}

KVX_API HBITMAP* BarCodeb3(HMODULE module, RECT* rect, int32_t dpi, BarParams* params, LOGFONTA* font,
                           HBITMAP* out) {
    if (Refused(params, out)) return out;
    kvx::DrawContext ctx;
    UseResolution(ctx, dpi);
    kvx::MakeBitmap(ctx, module, rect, font, params, out, nullptr, false);
    return out;
}

KVX_API HGLOBAL* BarCoded(HMODULE module, RECT* rect, LOGFONTA* font, BarParams* params, HGLOBAL* out,
                          char* textOut) {
    if (Refused(params, out)) return nullptr;
    kvx::DrawContext ctx;
    HBITMAP bitmap = nullptr;
    return DibOf(ctx, kvx::MakeBitmap(ctx, module, rect, font, params, &bitmap, textOut, true), out, params);
}

KVX_API HGLOBAL* BarCodedc(HMODULE module, RECT* rect, LOGFONTA* font, BarParams* params, HGLOBAL* out,
                           char* textOut) {
    if (Refused(params, out)) return nullptr;
    kvx::DrawContext ctx;
    HBITMAP bitmap = nullptr;
    return DibOf(ctx, kvx::MakeBitmap(ctx, module, rect, font, params, &bitmap, textOut, false), out, params);
}

KVX_API HGLOBAL* BarCoded3(HMODULE module, RECT* rect, int32_t dpi, BarParams* params, LOGFONTA* font,
                           HGLOBAL* out) {
    if (Refused(params, out)) return nullptr;
    kvx::DrawContext ctx;
    UseResolution(ctx, dpi);
    HBITMAP bitmap = nullptr;  // the element string is not wanted
    return DibOf(ctx, kvx::MakeBitmap(ctx, module, rect, font, params, &bitmap, nullptr, false), out, params);
}

KVX_API int32_t BarCodec(RECT* rect, LOGFONTA* font, BarParams* params) {
    if (params == nullptr) return KVX_ERR_PARAMS;
    // No rectangle, or one beyond the limits, as the drawing exports treat them.
    if (rect == nullptr || !kvx::RectangleInRange(*rect)) return params->errcode = KVX_ERR_LINEWIDTH;
    RECT r{0, 0, rect->right - rect->left, rect->bottom - rect->top};
    kvx::DrawContext ctx;
    HMETAFILE metafile = kvx::MemoryMetafileDrawing(ctx, kvx::win::GetModuleHandleA("KORVEXA"), &r, font, params,
                                                    static_cast<char*>(nullptr));
    // The pictures go to the clipboard even after an engine error; not getting them there is one.
    if (metafile != nullptr && !kvx::PutPicturesOnClipboard(metafile, params->width, params->height) &&
        params->errcode <= 0)
        params->errcode = KVX_ERR_IMAGE;
    return params->errcode;
}

KVX_API int32_t BarCodef(HMODULE module, RECT* rect, LOGFONTA* font, BarParams* params, const char* fileName) {
    if (params == nullptr) return 0;
    kvx::DrawContext ctx;
    return kvx::WriteImageFile(ctx, module, rect, font, params, fileName);
}

KVX_API int32_t BarCodef2(HDC hdc, HMODULE module, RECT* rect, LOGFONTA* font, SIZE* size, BarParams* params,
                          const char* fileName) {
    if (params == nullptr || size == nullptr) return 0;
    kvx::DrawContext ctx;
    return kvx::WriteSizedImageFile(ctx, hdc, module, rect, font, size, params, fileName);
}

// The host call of the whole-pixel file mode (korvexa_platform.h).
KVX_API int32_t KvxBarCodefWholePixels(HMODULE module, RECT* rect, LOGFONTA* font, BarParams* params,
                                       const char* fileName) {
    if (params == nullptr) return 0;
    kvx::DrawContext ctx;
    return kvx::WriteWholePixelFile(ctx, module, rect, font, params, fileName);
}

// The host calls of the in-memory files (korvexa_platform.h).
KVX_API int32_t KvxBarCodeToMemory(HMODULE module, RECT* rect, LOGFONTA* font, BarParams* params, const char* format,
                                   void** data, size_t* size) {
    if (!MemoryAsked(params, data, size)) return 0;
    kvx::DrawContext ctx;
    return kvx::ImageToMemory(ctx, module, rect, font, params, format, data, size);
}

KVX_API int32_t KvxBarCodeToMemoryWholePixels(HMODULE module, RECT* rect, LOGFONTA* font, BarParams* params,
                                              const char* format, void** data, size_t* size) {
    if (!MemoryAsked(params, data, size)) return 0;
    kvx::DrawContext ctx;
    return kvx::WholePixelImageToMemory(ctx, module, rect, font, params, format, data, size);
}

KVX_API void KvxFreeMemory(void* data) { std::free(data); }

KVX_API int32_t Barfinf(int32_t index, char* description, char* pattern) {
    return kvx::FileTypeInfo(index, description, pattern);
}

}  // extern "C"
