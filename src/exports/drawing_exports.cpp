// Exports of the device and metafile output: thin entry points into the output subsystem.
#include "korvexa.h"
#include "output/metafile_exports.h"

extern "C" {

KVX_API int32_t BarCodeh(HDC hdc, HMODULE module, RECT* rect, LOGFONTA* font, BarParams* params, char* textOut) {
    return kvx::DrawToDevice(hdc, module, rect, font, params, textOut);
}

KVX_API HMETAFILE* BarCodem(HMODULE module, RECT* rect, LOGFONTA* font, BarParams* params, HMETAFILE* out,
                            char* textOut) {
    return kvx::DrawToMetafile(module, rect, font, params, out, textOut);
}

KVX_API HENHMETAFILE* BarCodemx(HDC refDC, HMODULE module, RECT* rect, LOGFONTA* font, BarParams* params,
                                HENHMETAFILE* out, char* textOut) {
    return kvx::DrawToEnhancedMetafile(refDC, module, rect, font, params, out, textOut);
}

KVX_API int32_t BarCodeh2(HDC hdc, HMODULE module, POINT* origin, SIZE* size, LOGFONTA* font, BarParams* params) {
    return kvx::PlayPhysical(hdc, module, origin, size, font, params);
}

KVX_API int32_t BarCodeh3(HDC hdc, RECT* rect, LOGFONTA* font, BarParams* params, int32_t exact, int32_t xdpi,
                          int32_t ydpi) {
    return kvx::PlayWholePixels(hdc, rect, font, params, exact, xdpi, ydpi);
}

KVX_API int32_t BarCodep(char* out, BarParams* params) { return kvx::ElementString(out, params); }

}  // extern "C"
