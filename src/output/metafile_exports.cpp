#include "output/metafile_exports.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "params/catalogue.h"
#include "engine/device_units.h"
#include "engine/gdi_handles.h"
#include "engine/pipeline.h"
#include "params/limits.h"
#include "platform/win.h"

namespace kvx {

namespace {

HMODULE LibraryModule() {
    static const HMODULE module = win::GetModuleHandleA("KORVEXA");  // a fixed identity
    return module;
}

// The settings' font copy into a record whose other fields are 0: the caller's record is
// not doubled by the drawing.
LOGFONTA CopiedFont(const LOGFONTA* font) {
    LOGFONTA copy;
    std::memset(&copy, 0, sizeof copy);
    if (!font) return copy;
    copy.lfHeight = font->lfHeight;
    copy.lfWidth = font->lfWidth;
    copy.lfWeight = font->lfWeight;
    copy.lfItalic = font->lfItalic;
    copy.lfCharSet = font->lfCharSet;
    copy.lfQuality = font->lfQuality;
    copy.lfPitchAndFamily = font->lfPitchAndFamily;
    std::memcpy(copy.lfFaceName, font->lfFaceName, LF_FACESIZE);
    copy.lfFaceName[LF_FACESIZE - 1] = '\0';
    return copy;
}

}  // namespace

template <typename Out>
HMETAFILE RecordSymbol(DrawContext& ctx, HMODULE module, RECT* rect, const LOGFONTA* font, BarParams* params,
                       Out out) {
    HDC dc = win::CreateMetaFileA(nullptr);
    // Without a recording context the engine reports error 8 (no device context).
    DrawSymbol(ctx, dc, module, rect, font, params, out);
    if (!dc) return nullptr;
    HMETAFILE mf = win::CloseMetaFile(dc);
    if (!mf) win::DeleteDC(dc);
    return mf;
}

HMETAFILE MemoryMetafileDrawing(DrawContext& ctx, HMODULE module, RECT* rect, const LOGFONTA* font,
                                BarParams* params, std::string* elements) {
    return RecordSymbol(ctx, module, rect, font, params, elements);
}

HMETAFILE MemoryMetafileDrawing(DrawContext& ctx, HMODULE module, RECT* rect, const LOGFONTA* font,
                                BarParams* params, char* textOut) {
    return RecordSymbol(ctx, module, rect, font, params, textOut);
}

HMETAFILE DrawnMetafile(DrawContext& ctx, HMODULE module, RECT* rect, const LOGFONTA* font, BarParams* params,
                        char* textOut) {
    MetaFile recorded(MemoryMetafileDrawing(ctx, module, rect, font, params, textOut));
    if (params->errcode > 0) return nullptr;
    if (!recorded.get()) {
        params->errcode = KVX_ERR_IMAGE;
        return nullptr;
    }
    return recorded.release();
}

std::vector<BYTE> MetafileBytes(HMETAFILE mf) {
    std::vector<BYTE> bytes(mf ? win::GetMetaFileBitsEx(mf, 0, nullptr) : 0);
    if (!bytes.empty() && win::GetMetaFileBitsEx(mf, static_cast<UINT>(bytes.size()), bytes.data()) != bytes.size())
        bytes.clear();
    return bytes;
}

HENHMETAFILE EnhancedFromPicture(const METAFILEPICT& pict, HDC refDC) {
    const std::vector<BYTE> bytes = MetafileBytes(pict.hMF);
    if (bytes.empty()) return nullptr;
    return win::SetWinMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data(), refDC, &pict);
}

HENHMETAFILE ConvertToEnhanced(HMETAFILE mf, int32_t width, int32_t height, HDC refDC) {
    MetaFile owned(mf);
    return mf ? EnhancedFromPicture(METAFILEPICT{MM_ANISOTROPIC, width, height, mf}, refDC) : nullptr;
}

bool PlayAtPhysicalSize(HDC dc, HENHMETAFILE emf, POINT origin, int32_t width, int32_t height, LONG left, LONG top) {
    const int64_t dpiX = win::GetDeviceCaps(dc, LOGPIXELSX);
    const int64_t dpiY = win::GetDeviceCaps(dc, LOGPIXELSY);
    const int64_t viewportX = dpiX * width / 2540, viewportY = dpiY * height / 2540;
    if (!DevicePixelsInRange(viewportX) || !DevicePixelsInRange(viewportY)) {
        win::DeleteEnhMetaFile(emf);
        return false;
    }
    win::SaveDC(dc);
    win::SetMapMode(dc, MM_ANISOTROPIC);
    win::SetWindowOrgEx(dc, 0, 0, nullptr);
    win::SetWindowExtEx(dc, width, height, nullptr);
    win::SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
    win::SetViewportExtEx(dc, static_cast<int>(viewportX), static_cast<int>(viewportY), nullptr);
    const RECT frame{left, top, left + width, top + height};
    win::PlayEnhMetaFile(dc, emf, &frame);
    win::RestoreDC(dc, -1);
    win::DeleteEnhMetaFile(emf);
    return true;
}

int32_t DrawToDevice(DrawContext& ctx, HDC dc, HMODULE module, RECT* rect, const LOGFONTA* font, BarParams* params,
                     char* textOut) {
    DrawSymbol(ctx, dc, module, rect, font, params, textOut);
    return 0;
}

HMETAFILE* DrawToMetafile(DrawContext& ctx, HMODULE module, RECT* rect, const LOGFONTA* font, BarParams* params,
                          HMETAFILE* out, char* textOut) {
    if (!params) {
        if (out) *out = nullptr;
        return out;
    }
    MetaFile recorded(MemoryMetafileDrawing(ctx, module, rect, font, params, textOut));
    // A failed drawing leaves no handle; neither does a call without a slot for it.
    if (!out) return out;
    *out = params->errcode > 0 ? nullptr : recorded.release();
    return out;
}

HENHMETAFILE* DrawToEnhancedMetafile(DrawContext& ctx, HDC refDC, HMODULE module, RECT* rect, const LOGFONTA* font,
                                     BarParams* params, HENHMETAFILE* out, char* textOut) {
    if (out) *out = nullptr;
    if (!params) return out;
    HMETAFILE mf = MemoryMetafileDrawing(ctx, module, rect, font, params, textOut);
    if (params->errcode != 0 || !mf || !out) {
        if (mf) win::DeleteMetaFile(mf);
        return out;
    }
    *out = ConvertToEnhanced(mf, params->width, params->height, refDC);
    return out;
}

int32_t PlayPhysical(DrawContext& ctx, HDC dc, HMODULE module, POINT* origin, SIZE* size, const LOGFONTA* font,
                     BarParams* params) {
    if (!origin || !size || !params) return 0;
    RECT r{0, 0, size->cx, size->cy};
    const LOGFONTA copy = CopiedFont(font);
    HENHMETAFILE emf = nullptr;
    // A device of whole units would merge modules narrower than one: the drawing refuses them.
    if (dc && WholeUnitDevice(dc))
        ctx.playbackDpi = {win::GetDeviceCaps(dc, LOGPIXELSX), win::GetDeviceCaps(dc, LOGPIXELSY)};
    DrawToEnhancedMetafile(ctx, dc, module, &r, &copy, params, &emf, nullptr);
    ctx.playbackDpi = {};
    const int32_t w = params->width;
    const int32_t h = params->height;
    // A device whose resolution puts the picture beyond its coordinates cannot show it.
    if (emf && !PlayAtPhysicalSize(dc, emf, *origin, w, h, r.left, r.top)) params->errcode = KVX_ERR_LINEWIDTH;
    size->cx = w;
    size->cy = h;
    return 0;
}

int32_t PlayWholePixels(DrawContext& ctx, HDC dc, RECT* rect, const LOGFONTA* font, BarParams* params,
                        int32_t exact, int32_t xdpi, int32_t ydpi) {
    if (!rect || !params) return 0;
    // Placing the modules fails with error 6, unless the drawing failed first.
    auto cannotPlace = [params] {
        if (params->errcode <= 0) params->errcode = KVX_ERR_LINEWIDTH;
        return 0;
    };
    RECT r = *rect;
    std::string elements;
    // Two-width and postal symbols choose their whole pixels as they draw (along the width).
    const bool vertical = params->orien == 1 || params->orien == 2;
    if (!vertical && xdpi > 0 && ydpi > 0) ctx.wholePixelDpi = {xdpi, ydpi};
    MetaFile mf(MemoryMetafileDrawing(ctx, LibraryModule(), &r, font, params, &elements));
    ctx.wholePixelDpi = {};
    const size_t n = elements.size();
    if (n == 0) {
        params->width = 0;
        return 0;
    }
    // A resolution that gives the modules no whole pixel cannot place them (a resolution below
    // 1 dpi gives them none at all).
    if (xdpi <= 0 || ydpi <= 0) return cannotPlace();
    // Pixels per module (per narrow element of a two-width symbol) that the rectangle gives.
    const EngineState& e = ctx.engine;
    const float units =
        e.ratioMode && e.tenthsCount > 0 ? static_cast<float>(e.tenthsCount) / 10.0f : static_cast<float>(n);
    const float perModule = static_cast<float>(params->width) / units * static_cast<float>(xdpi);
    const int64_t p = static_cast<int64_t>(std::trunc(static_cast<double>(perModule) / 2540.0 + 0.5));
    if (p < 1) return cannotPlace();
    // The pixels the drawing chose (two-width and postal symbols), or p for every module.
    const int64_t pixelsX = e.wholePixels > 0 ? e.wholePixels : p * static_cast<int64_t>(n);
    const int64_t narrowest = e.wholePixels > 0 ? e.narrowestPixels : p;
    const double left = r.left;
    params->width = static_cast<int32_t>(
        static_cast<int64_t>(std::trunc(static_cast<double>(static_cast<float>(pixelsX)) * 2540.0 / xdpi + left)) - r.left);
    if (!dc) return 0;
    const float heightDots = static_cast<float>(params->height) * static_cast<float>(ydpi);
    // Device pixels in double precision until they are known to fit the device's coordinates.
    double deviceX = static_cast<double>(pixelsX);
    double deviceY = std::trunc(static_cast<double>(heightDots) / 2540.0);
    const int dpiX = win::GetDeviceCaps(dc, LOGPIXELSX);
    const int dpiY = win::GetDeviceCaps(dc, LOGPIXELSY);
    if (exact == 0) {
        deviceX = std::trunc(static_cast<float>(dpiX) * static_cast<float>(deviceX) / static_cast<float>(xdpi));
        deviceY = std::trunc(static_cast<float>(dpiY) * static_cast<float>(deviceY) / static_cast<float>(ydpi));
        // Scaled to the device's own pixels, the narrowest element must keep one of them.
        if (WholeUnitDevice(dc) && narrowest * dpiX < xdpi) return cannotPlace();
    }
    const double x0 = std::trunc(static_cast<double>(static_cast<float>(dpiX) * static_cast<float>(r.left)) / 2540.0);
    const double y0 = std::trunc(static_cast<double>(static_cast<float>(dpiY) * static_cast<float>(r.top)) / 2540.0);
    // Modules so wide, or an origin so far, that the device cannot hold them in its coordinates.
    if (!DevicePixelsInRange(deviceX) || !DevicePixelsInRange(deviceY) || !DevicePixelsInRange(x0) ||
        !DevicePixelsInRange(y0))
        return cannotPlace();
    win::SaveDC(dc);
    win::SetMapMode(dc, MM_ANISOTROPIC);
    win::SetWindowOrgEx(dc, 0, 0, nullptr);
    win::SetViewportOrgEx(dc, static_cast<int>(x0), static_cast<int>(y0), nullptr);
    win::SetViewportExtEx(dc, static_cast<int>(deviceX), static_cast<int>(deviceY), nullptr);
    if (mf.get()) win::PlayMetaFile(dc, mf.get());
    win::RestoreDC(dc, -1);
    return 0;
}

int32_t ElementString(DrawContext& ctx, char* out, BarParams* params) {
    if (!params) return -1;
    LOGFONTA font;
    std::memset(&font, 0, sizeof font);
    std::strcpy(font.lfFaceName, "Arial");
    RECT r{0, 0, 10000, 5000};
    SymbologyDescriptor descriptor;
    if (!LookupSymbology(nullptr, params->code, &descriptor)) {
        params->errcode = KVX_ERR_CODE;
        return -1;
    }
    std::string elements;
    // The picture would be deleted unseen: the drawing works out the string and draws nothing.
    ctx.elementsOnly = true;
    DrawSymbol(ctx, nullptr, LibraryModule(), &r, &font, params, &elements);
    if (params->units != -1 && out) std::memcpy(out, elements.c_str(), elements.size() + 1);
    return static_cast<int32_t>(elements.size());
}

}  // namespace kvx
