// Exports of the parameter model: defaults, catalogue queries, messages and library-wide settings.
#include <cstring>

#include "korvexa.h"
#include "params/catalogue.h"
#include "params/errors.h"
#include "params/globals.h"
#include "params/params.h"
#include "platform/win.h"

extern "C" {

KVX_API int32_t BarInit(BarParams* params) {
    kvx::ApplyDefaults(params);
    kvx::Globals().storedSettingsLoaded = false;
    return 0;
}

KVX_API int32_t BarInfo(HMODULE module, int32_t code, BarParams* info) {
    if (code < 0) return -1;
    kvx::SymbologyDescriptor d;
    if (!kvx::LookupSymbology(module, code, &d)) return -2;
    const int32_t width = kvx::NominalWidth(code, d, *info);
    info->code = code;
    kvx::StoreName(info, d.name);
    info->dlen = d.fixedLength;
    info->chkd = d.checkFlag;
    info->nmod = d.flag2;
    info->width = width;
    info->height = kvx::NominalHeight(code, d);
    info->addon = d.addonDigits;
    info->text[0] = '\0';
    return code;
}

KVX_API int32_t ErrorMess(int32_t* code, char* text) {
    std::strcpy(text, kvx::ErrorMessage(*code));
    return 0;
}

KVX_API int32_t setMode(int32_t mode, COLORREF colour) {
    kvx::Globals().drawingMode = mode;
    kvx::Globals().modeTextColour = colour;
    return 0;
}

KVX_API void SetDpi(int32_t x, int32_t y) {
    kvx::Globals().dpiX = x;
    kvx::Globals().dpiY = y;
}

KVX_API void GetDpi(int32_t* x, int32_t* y) {
    *x = kvx::Globals().dpiX;
    *y = kvx::Globals().dpiY;
}

KVX_API HMODULE GhKorvex(void) { return kvx::win::GetModuleHandleA("KORVEXA"); }

KVX_API int32_t dllzw(void) { return -1; }

}  // extern "C"
