// Exports of the parameter model: defaults, catalogue queries, messages and library-wide settings.
#include <cstring>

#include "engine/catalogue_query.h"
#include "korvexa.h"
#include "params/catalogue.h"
#include "params/errors.h"
#include "params/globals.h"
#include "params/params.h"
#include "platform/win.h"

extern "C" {

KVX_API int32_t BarInit(BarParams* params) {
    kvx::ApplyDefaults(params);
    kvx::SetStoredSettingsLoaded(false);
    return 0;
}

KVX_API int32_t BarInfo(HMODULE module, int32_t code, BarParams* info) {
    if (code < 0) return -1;
    (void)module;  // the catalogue is the library's own
    kvx::SymbologyFacts facts;
    if (!kvx::QuerySymbology(kvx::TakeLibrarySnapshot(), code, *info, &facts)) return -2;
    const kvx::SymbologyDescriptor& d = facts.descriptor;
    info->code = code;
    kvx::StoreName(info, d.name);
    info->dlen = d.fixedLength;
    info->chkd = d.checkFlag;
    info->nmod = d.flag2;
    info->width = facts.nominalWidth;
    info->height = facts.nominalHeight;
    info->addon = d.addonDigits;
    info->text[0] = '\0';
    return code;
}

KVX_API int32_t ErrorMess(int32_t* code, char* text) {
    std::strcpy(text, kvx::ErrorMessage(*code));
    return 0;
}

KVX_API int32_t setMode(int32_t mode, COLORREF colour) {
    kvx::SetDrawingMode(mode, colour);
    return 0;
}

KVX_API void SetDpi(int32_t x, int32_t y) { kvx::SetResolution({x, y}); }

KVX_API void GetDpi(int32_t* x, int32_t* y) {
    const kvx::Resolution dpi = kvx::CurrentResolution();
    *x = dpi.x;
    *y = dpi.y;
}

KVX_API HMODULE GhKorvex(void) { return kvx::win::GetModuleHandleA("KORVEXA"); }

KVX_API int32_t dllzw(void) { return -1; }

}  // extern "C"
