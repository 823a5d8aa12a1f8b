// Exports of the stored settings: the copies to and from a host's block, the BarCd drawing
// exports (each over its host-block export, with the stored block and font), and the dialogs.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "korvexa.h"
#include "output/bitmap_exports.h"
#include "platform/user/dialogs.h"
#include "platform/win.h"
#include "settings/code128_dialog.h"
#include "params/globals.h"
#include "settings/options_dialog.h"
#include "settings/stored_drawing.h"
#include "settings/stored_settings.h"

namespace {

using kvx::settings::BeginStoredDrawing;
using kvx::settings::FinishStoredDrawing;
using kvx::settings::StartRules;
using kvx::settings::StoredSettingsAccess;

constexpr StartRules kDrawingStart{KVX_ERR_LENGTH, true};  // metafiles, playback, the picture clipboard
constexpr StartRules kImageStart{0, true};                 // bitmap clipboard and DIBs: quiet on a bad length
constexpr StartRules kPatternStart{0, false};              // element string: BarCodep checks the code itself
constexpr StartRules kFileStart{0, false};                 // files: the result says 9

HMODULE Library() { return GhKorvex(); }

template <typename Handle>
Handle* Null(Handle* out) {
    if (out != nullptr) *out = nullptr;
    return nullptr;
}

// The clipboard takes the handle; when it cannot (another thread kept it open), the handle is
// released here and the result is false.
bool PutOnClipboard(UINT format, HANDLE data) {
    using namespace kvx::win;
    bool taken = false;
    if (kvx::OpenClipboardWaiting()) {
        EmptyClipboard();
        taken = SetClipboardData(format, data) != nullptr;
        CloseClipboard();
    }
    if (taken) return true;
    if (format == CF_BITMAP) {
        DeleteObject(data);
    } else {
        GlobalFree(data);
    }
    return false;
}

// A picture that was drawn but could not be put on the clipboard is error 8, as for BarCodec.
void ClipboardRefused(BarParams& params) {
    if (params.errcode <= 0) params.errcode = KVX_ERR_IMAGE;
}

LONG Extent(LONG from, LONG to) { return static_cast<LONG>(std::llabs(int64_t{to} - from)); }

// The stored DIB step of BarCdd and BarCddc; *error is the stored errcode it leaves.
HGLOBAL* MakeStoredDib(const char* data, RECT* rect, HGLOBAL* out, int32_t useStored, bool monochrome,
                       int32_t* error) {
    auto d = BeginStoredDrawing(data, rect, useStored, kImageStart, error);
    if (!d) return Null(out);
    HGLOBAL dib = nullptr;
    if (monochrome) {
        BarCoded(Library(), &d->rect, &d->font, &d->params, &dib, nullptr);
    } else {
        BarCodedc(Library(), &d->rect, &d->font, &d->params, &dib, nullptr);
    }
    FinishStoredDrawing(d->params);
    *error = d->params.errcode;
    if (dib == nullptr || out == nullptr) {
        if (dib != nullptr) kvx::win::GlobalFree(dib);
        return Null(out);
    }
    *out = dib;
    if (rect != nullptr) *rect = d->rect;
    return out;
}

// One dialog at a time; the settings' own lock is held only to read and to store them.
std::mutex& DialogMutex() {
    static std::mutex mutex;
    return mutex;
}

int32_t ShowDialog(kvx::user::Dialog& dialog) {
    kvx::user::DialogView* view = kvx::user::ActiveDialogView();
    return view != nullptr ? view->Run(dialog) : kvx::user::kNotShown;
}

constexpr size_t kDialogDataChars = 95;  // the host's buffer holds 96 bytes

// The options dialog. Only OK (-1) stores anything: Cancel, and a dialog that could not be
// shown, leave the settings and the host's buffers as they were and give 0. width and height
// (may be null) are the size the dialog starts from and, after OK, the size chosen.
int32_t AskOptions(char* data, const int32_t* enableData, int32_t* width, int32_t* height) {
    std::lock_guard dialogs(DialogMutex());
    const bool editable = enableData != nullptr && *enableData != 0;
    const std::string buffer = data != nullptr ? std::string(data, strnlen(data, kDialogDataChars)) : std::string();
    kvx::settings::StoredSettings start;
    {
        StoredSettingsAccess stored;
        stored.EnsureLoaded();
        if (stored->params.data[0] == '\0') std::strcpy(stored->params.data, "0");
        start = *stored;
    }
    if (width != nullptr) start.wd = *width;
    if (height != nullptr) start.ht = *height;
    kvx::settings::OptionsDialog dialog(start, buffer, editable);
    if (ShowDialog(dialog) != -1) return 0;
    if (data != nullptr && !dialog.Buffer().empty()) {
        const std::string& chosen = dialog.Buffer();
        std::memcpy(data, chosen.c_str(), std::min(chosen.size(), kDialogDataChars) + 1);
    }
    if (width != nullptr) *width = dialog.Chosen().wd;
    if (height != nullptr) *height = dialog.Chosen().ht;
    StoredSettingsAccess stored;
    kvx::settings::ApplyChosenOptions(dialog.Chosen(), &*stored);
    kvx::SetStoredSettingsLoaded(true);
    return -1;
}

}  // namespace

extern "C" {

KVX_API int32_t BarAskEx(char* data, int32_t* enableData) { return AskOptions(data, enableData, nullptr, nullptr); }

KVX_API int32_t BarAsk(char* data, int32_t* enableData) {
    const int32_t result = AskOptions(data, enableData, nullptr, nullptr);
    if (result == -1) StoredSettingsAccess().Save();
    return result;
}

KVX_API int32_t BarAskEx2(char* data, int32_t* enableData, int32_t* width, int32_t* height) {
    return AskOptions(data, enableData, width, height);
}

KVX_API int32_t Code128Dlg(void) {
    std::lock_guard dialogs(DialogMutex());
    kvx::settings::Code128Dialog dialog;
    const int32_t result = ShowDialog(dialog);
    return result == kvx::user::kNotShown ? 0 : result;
}

KVX_API int32_t BarCdin(BarParams* params, LOGFONTA* font) {
    StoredSettingsAccess stored;
    stored.TakeSizesIfUnloaded();
    if (params != nullptr) kvx::settings::CopyParams(*params, &stored->params);
    if (font != nullptr) kvx::settings::CopyFont(*font, &stored->font);
    stored.Save();
    return 0;
}

KVX_API int32_t BarCdinEx(BarParams* params, LOGFONTA* font) {
    StoredSettingsAccess stored;
    if (params != nullptr) kvx::settings::CopyParams(*params, &stored->params);
    if (font != nullptr) kvx::settings::CopyFont(*font, &stored->font);
    return 0;
}

KVX_API int32_t BarCdrd(BarParams* params, LOGFONTA* font) {
    StoredSettingsAccess stored;
    stored.EnsureLoaded();
    if (params != nullptr) kvx::settings::CopyParams(stored->params, params);
    if (font != nullptr) kvx::settings::CopyFont(stored->font, font);
    return 0;
}

KVX_API HMETAFILE* BarCdm(const char* data, RECT* rect, HMETAFILE* out, int32_t useStored) {
    int32_t error = 0;
    auto d = BeginStoredDrawing(data, rect, useStored, kDrawingStart, &error);
    if (!d) return Null(out);
    BarCodem(Library(), &d->rect, &d->font, &d->params, out, nullptr);
    FinishStoredDrawing(d->params);
    if (rect != nullptr) *rect = d->rect;  // also after an engine error
    return out;
}

KVX_API HENHMETAFILE* BarCdmx(HDC refDC, const char* data, RECT* rect, HENHMETAFILE* out, int32_t useStored) {
    int32_t error = 0;
    auto d = BeginStoredDrawing(data, rect, useStored, kDrawingStart, &error);
    if (!d) return Null(out);
    HENHMETAFILE emf = nullptr;
    BarCodemx(refDC, Library(), &d->rect, &d->font, &d->params, &emf, nullptr);
    FinishStoredDrawing(d->params);
    if (rect != nullptr) *rect = d->rect;
    if (emf == nullptr || out == nullptr) {
        if (emf != nullptr) kvx::win::DeleteEnhMetaFile(emf);
        return Null(out);
    }
    *out = emf;
    return out;
}

KVX_API int32_t BarCdh2(HDC hdc, const char* data, POINT* origin, SIZE* size, int32_t useStored) {
    if (origin == nullptr || size == nullptr) return KVX_ERR_PARAMS;
    const RECT r{0, 0, size->cx, size->cy};
    int32_t error = 0;
    auto d = BeginStoredDrawing(data, &r, useStored, kDrawingStart, &error);
    if (!d) return error;
    // The rectangle starts at (0, 0) either way, so its corner is the size to draw.
    SIZE drawn{d->rect.right, d->rect.bottom};
    BarCodeh2(hdc, Library(), origin, &drawn, &d->font, &d->params);
    FinishStoredDrawing(d->params);
    if (d->params.errcode == 0) *size = drawn;
    return d->params.errcode;
}

KVX_API int32_t BarCdp(const char* data, char* out) {
    int32_t error = 0;
    auto d = BeginStoredDrawing(data, nullptr, 1, kPatternStart, &error);
    if (!d) return 0;
    const int32_t length = BarCodep(out, &d->params);
    FinishStoredDrawing(d->params);
    return length;
}

KVX_API int32_t BarCdc(const char* data, RECT* rect, int32_t useStored) {
    int32_t error = 0;
    auto d = BeginStoredDrawing(data, rect, useStored, kDrawingStart, &error);
    if (!d) return error;
    HMETAFILE metafile = nullptr;
    BarCodem(Library(), &d->rect, &d->font, &d->params, &metafile, nullptr);
    if (rect != nullptr) *rect = d->rect;
    if (metafile != nullptr && !kvx::PutPicturesOnClipboard(metafile, Extent(d->rect.left, d->rect.right),
                                                             Extent(d->rect.top, d->rect.bottom)))
        ClipboardRefused(d->params);
    FinishStoredDrawing(d->params);
    return d->params.errcode;
}

KVX_API int32_t BarCdcb(const char* data, RECT* rect, int32_t useStored) {
    int32_t error = 0;
    auto d = BeginStoredDrawing(data, rect, useStored, kImageStart, &error);
    if (!d) return 0;
    HBITMAP bitmap = nullptr;
    BarCodebc(Library(), &d->rect, &d->font, &d->params, &bitmap, nullptr);
    if (bitmap != nullptr && !PutOnClipboard(CF_BITMAP, bitmap)) ClipboardRefused(d->params);
    FinishStoredDrawing(d->params);
    return d->params.errcode;
}

KVX_API int32_t BarCdcd(const char* data, RECT* rect, int32_t useStored) {
    HGLOBAL dib = nullptr;
    int32_t error = 0;
    MakeStoredDib(data, rect, &dib, useStored, false, &error);
    if (error > 0) return error;
    if (dib != nullptr && !PutOnClipboard(CF_DIB, dib)) {
        StoredSettingsAccess stored;
        ClipboardRefused(stored->params);
        return stored->params.errcode;
    }
    return 0;
}

KVX_API HGLOBAL* BarCdd(const char* data, RECT* rect, HGLOBAL* out, int32_t useStored) {
    int32_t error = 0;
    return MakeStoredDib(data, rect, out, useStored, true, &error);
}

KVX_API HGLOBAL* BarCddc(const char* data, RECT* rect, HGLOBAL* out, int32_t useStored) {
    int32_t error = 0;
    return MakeStoredDib(data, rect, out, useStored, false, &error);
}

KVX_API int32_t BarCds(const char* data, const char* fileName) {
    int32_t error = 0;
    auto d = BeginStoredDrawing(data, nullptr, 1, kFileStart, &error);
    if (!d) return KVX_ERR_DATA;
    const int32_t written = BarCodef(nullptr, &d->rect, &d->font, &d->params, fileName);
    FinishStoredDrawing(d->params);
    return written != 0 ? 0 : d->params.errcode;
}

}  // extern "C"
