// Exports of the device and metafile output: thin entry points into the output subsystem.
// Each call draws with a context of its own.
#include "engine/draw_context.h"
#include "korvexa.h"
#include "output/metafile_exports.h"

extern "C" {

KVX_API int32_t BarCodeh(HDC hdc, HMODULE module, RECT* rect, LOGFONTA* font, BarParams* params, char* textOut) {
    kvx::DrawContext ctx;
    return kvx::DrawToDevice(ctx, hdc, module, rect, font, params, textOut);
}

KVX_API HMETAFILE* BarCodem(HMODULE module, RECT* rect, LOGFONTA* font, BarParams* params, HMETAFILE* out,
                            char* textOut) {
    kvx::DrawContext ctx;
    return kvx::DrawToMetafile(ctx, module, rect, font, params, out, textOut);
}

KVX_API HENHMETAFILE* BarCodemx(HDC refDC, HMODULE module, RECT* rect, LOGFONTA* font, BarParams* params,
                                HENHMETAFILE* out, char* textOut) {
    kvx::DrawContext ctx;
    return kvx::DrawToEnhancedMetafile(ctx, refDC, module, rect, font, params, out, textOut);
}

KVX_API int32_t BarCodeh2(HDC hdc, HMODULE module, POINT* origin, SIZE* size, LOGFONTA* font, BarParams* params) {
    kvx::DrawContext ctx;
    return kvx::PlayPhysical(ctx, hdc, module, origin, size, font, params);
}

KVX_API int32_t BarCodeh3(HDC hdc, RECT* rect, LOGFONTA* font, BarParams* params, int32_t exact, int32_t xdpi,
                          int32_t ydpi) {
    kvx::DrawContext ctx;
    return kvx::PlayWholePixels(ctx, hdc, rect, font, params, exact, xdpi, ydpi);
}

KVX_API int32_t BarCodep(char* out, BarParams* params) {
    kvx::DrawContext ctx;
    return kvx::ElementString(ctx, out, params);
}

}  // extern "C"
