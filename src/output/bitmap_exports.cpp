#include "output/bitmap_exports.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <numeric>
#include <string>
#include <thread>

#include "engine/gdi_handles.h"
#include "output/dib.h"
#include "output/metafile_exports.h"
#include "params/limits.h"
#include "platform/win.h"

namespace kvx {
namespace {

using namespace kvx::win;

int64_t RoundUpTo16(int64_t v) { return (v % 16 == 0) ? v : v + 16 - v % 16; }

// Pixels of an extent in 0.01 mm at a resolution, truncated.
int64_t PixelsOf(int64_t extent, int64_t dpi) { return dpi * extent / 2540; }

// The elements a bitmap must give a pixel each along the bars: the modules of the drawn string,
// or in the ratio mode its narrow modules (tenths / 10).
int64_t ElementsAlong(const DrawContext& ctx, const BarParams& params) {
    const EngineState& e = ctx.engine;
    return e.ratioMode && e.tenthsCount > 0 ? (int64_t{e.tenthsCount} + 9) / 10 : params.nmod;
}

// Error 8 for a bitmap beyond the library's size limits.
bool WithinLimits(BarParams* params, int64_t w, int64_t h) {
    if (BitmapSizeInRange(w, h)) return true;
    params->errcode = KVX_ERR_IMAGE;
    return false;
}

// The check of a bitmap's size before it is made: a resolution that gives the drawing's
// elements less than a pixel each along the bars, or no pixel across them, is error 6; a
// bitmap beyond the library's size limits is error 8. along and across are the unrounded
// pixels from the resolution.
bool BitmapSizeAllowed(const DrawContext& ctx, BarParams* params, int64_t along, int64_t across, int64_t w,
                       int64_t h) {
    if (across < 1 || along < ElementsAlong(ctx, *params)) {
        params->errcode = KVX_ERR_LINEWIDTH;
        return false;
    }
    return WithinLimits(params, w, h);
}

bool Vertical(const DrawContext& ctx) { return ctx.engine.orientation == 1 || ctx.engine.orientation == 2; }

// Plays a recording into a fresh bitmap of w x h pixels compatible with `like`; the viewport
// is one pixel larger than the bitmap, as the recording's window expects. A new bitmap has no
// drawing beneath it: it starts as the background, so that a drawing without one (transp)
// puts its bars on the background colour, not on the bitmap's zero bits (black).
HBITMAP PlayIntoBitmap(HDC like, HDC memory, HMETAFILE metafile, int32_t w, int32_t h, SIZE dimension,
                       COLORREF background) {
    HBITMAP bitmap = CreateCompatibleBitmap(like, w, h);
    if (bitmap == nullptr) return nullptr;
    SetBitmapDimensionEx(bitmap, dimension.cx, dimension.cy, nullptr);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    const RECT all{0, 0, w, h};
    GdiObject brush(CreateSolidBrush(background));
    FillRect(memory, &all, static_cast<HBRUSH>(brush.get()));
    SetMapMode(memory, MM_ANISOTROPIC);
    SetWindowOrgEx(memory, 0, 0, nullptr);
    SetViewportOrgEx(memory, 0, 0, nullptr);
    SetViewportExtEx(memory, w + 1, h + 1, nullptr);
    PlayMetaFile(memory, metafile);
    SelectObject(memory, previous);
    return bitmap;
}

// The bitmap into the slot; a bitmap that could not be made is error 8.
HBITMAP* Deliver(HBITMAP bitmap, HBITMAP* slot, BarParams* params) {
    if (bitmap == nullptr) {
        params->errcode = KVX_ERR_IMAGE;
        return nullptr;
    }
    *slot = bitmap;
    return slot;
}

void RecordLastBitmapRect(DrawContext& ctx, const RECT& r) {
    ctx.lastBitmap = {r.right - r.left, std::abs(r.bottom - r.top)};
}

}  // namespace

HBITMAP* MakeBitmap(DrawContext& ctx, HMODULE module, RECT* rect, const LOGFONTA* font, BarParams* params,
                    HBITMAP* slot, char* textOut, bool monochrome) {
    *slot = nullptr;
    HMETAFILE metafile = DrawnMetafile(ctx, module, rect, font, params, textOut);
    if (metafile == nullptr) return nullptr;
    const int64_t W = int64_t{rect->right} - rect->left;
    const int64_t H = std::llabs(int64_t{rect->bottom} - rect->top);
    RecordLastBitmapRect(ctx, *rect);
    const int64_t pixelsX = PixelsOf(W, ctx.library.dpiX), pixelsY = PixelsOf(H, ctx.library.dpiY);
    const bool vertical = Vertical(ctx);
    if (!BitmapSizeAllowed(ctx, params, vertical ? pixelsY : pixelsX, vertical ? pixelsX : pixelsY,
                           RoundUpTo16(pixelsX), pixelsY)) {
        DeleteMetaFile(metafile);
        return nullptr;
    }
    const auto w = static_cast<int32_t>(RoundUpTo16(pixelsX));
    const auto h = static_cast<int32_t>(pixelsY);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = memory == nullptr ? nullptr
                                       : PlayIntoBitmap(monochrome ? memory : screen, memory, metafile, w, h,
                                                                      {static_cast<LONG>(W), static_cast<LONG>(H)},
                                                                      params->bcolour);
    if (memory != nullptr) DeleteDC(memory);
    DeleteMetaFile(metafile);
    ReleaseDC(nullptr, screen);
    return Deliver(bitmap, slot, params);
}

HBITMAP* MonochromeBitmap(DrawContext& ctx, HMODULE module, RECT* rect, const LOGFONTA* font, BarParams* params,
                          HBITMAP* slot, char* textOut) {
    // Black on white on a copy of the block; the drawing's results go back to the caller's.
    BarParams blackOnWhite = *params;
    blackOnWhite.fcolour = 0x000000;
    blackOnWhite.bcolour = 0xFFFFFF;
    HBITMAP* made = MakeBitmap(ctx, module, rect, font, &blackOnWhite, slot, textOut, true);
    blackOnWhite.fcolour = params->fcolour;
    blackOnWhite.bcolour = params->bcolour;
    *params = blackOnWhite;
    // The files made from this bitmap take the caller's colours back through the image colours.
    ctx.imageColours = {params->fcolour, params->bcolour};
    return made;
}

namespace {

// The module string's smallest step: the greatest common divisor of its run lengths; the
// number of such steps. Element strings of other kinds count one step per character.
int32_t WholeSteps(const std::string& elements) {
    if (elements.find_first_not_of("01") != std::string::npos) return static_cast<int32_t>(elements.size());
    size_t step = 0;
    for (size_t p = 0; p < elements.size();) {
        size_t q = p + 1;
        while (q < elements.size() && elements[q] == elements[p]) ++q;
        step = std::gcd(step, q - p);
        p = q;
    }
    return step == 0 ? 0 : static_cast<int32_t>(elements.size() / step);
}

}  // namespace

HBITMAP* WholePixelBitmap(DrawContext& ctx, HMODULE module, RECT* rect, const LOGFONTA* font, BarParams* params,
                          HBITMAP* slot) {
    *slot = nullptr;
    const int32_t dpiX = ctx.library.dpiX, dpiY = ctx.library.dpiY;
    if (dpiX <= 0 || dpiY <= 0 || !RectangleInRange(*rect)) {
        params->errcode = KVX_ERR_LINEWIDTH;  // no pixels to count in, or no rectangle to draw in
        return nullptr;
    }
    // The border would put the modules at a fraction of a pixel: the symbol is drawn without it
    // into the rectangle inside it, and the border becomes whole pixels around the symbol.
    // (A border beyond the rectangle's limits leaves no rectangle inside it.)
    const int64_t border = params->brdr > 0 ? std::min<int64_t>(int64_t{params->brdr} * 20, kMaxExtent) : 0;
    RECT inner{static_cast<LONG>(rect->left + border), static_cast<LONG>(rect->top + border),
               static_cast<LONG>(rect->right - border), static_cast<LONG>(rect->bottom - border)};
    BarParams blackOnWhite = *params;
    blackOnWhite.fcolour = 0x000000;
    blackOnWhite.bcolour = 0xFFFFFF;
    blackOnWhite.brdr = 0;
    std::string elements;
    // Two-width and postal symbols choose their whole pixels as they draw.
    ctx.wholePixelDpi = {dpiX, dpiY};
    MetaFile metafile(MemoryMetafileDrawing(ctx, module, &inner, font, &blackOnWhite, &elements));
    ctx.wholePixelDpi = {};
    blackOnWhite.fcolour = params->fcolour;
    blackOnWhite.bcolour = params->bcolour;
    blackOnWhite.brdr = params->brdr;
    *params = blackOnWhite;
    ctx.imageColours = {params->fcolour, params->bcolour};
    if (params->errcode > 0) return nullptr;
    // The pixels the drawing chose, or one step of whole pixels each.
    const int32_t chosen = ctx.engine.wholePixels;
    const int32_t steps = chosen > 0 ? 1 : WholeSteps(elements);
    if (metafile.get() == nullptr || steps == 0) {
        params->errcode = KVX_ERR_IMAGE;
        return nullptr;
    }

    // Along the bars every step gets the same whole number of pixels, the nearest to its share
    // of the rectangle (or the drawing chose them); across them the extent is not rounded (as
    // BarCodeh3 does).
    const bool vertical = ctx.engine.orientation == 1 || ctx.engine.orientation == 2;
    const int64_t innerW = int64_t{inner.right} - inner.left;
    const int64_t innerH = std::llabs(int64_t{inner.bottom} - inner.top);
    const int64_t along = vertical ? innerH : innerW;
    const int32_t dpiAlong = vertical ? dpiY : dpiX;
    // Sizes in double precision first: beyond the bitmap limits they are refused before they are integers.
    const double perStepExact =
        chosen > 0 ? chosen : std::max(1.0, std::floor(static_cast<double>(along) / steps * dpiAlong / 2540.0 + 0.5));
    const double symbolAlongExact = perStepExact * steps;
    const double bxExact = std::floor(static_cast<double>(border) * dpiX / 2540.0 + 0.5);
    const double byExact = std::floor(static_cast<double>(border) * dpiY / 2540.0 + 0.5);
    const double acrossExact = std::max(1.0, std::floor(static_cast<double>(vertical ? innerW : innerH) *
                                                        (vertical ? dpiX : dpiY) / 2540.0));
    const double wExact = (vertical ? acrossExact : symbolAlongExact) + 2 * bxExact;
    const double hExact = (vertical ? symbolAlongExact : acrossExact) + 2 * byExact;
    if (wExact > kMaxBitmapSide || hExact > kMaxBitmapSide || !WithinLimits(params, static_cast<int64_t>(wExact),
                                                                            static_cast<int64_t>(hExact))) {
        params->errcode = KVX_ERR_IMAGE;
        return nullptr;
    }
    const auto perStep = static_cast<int32_t>(perStepExact);
    const int32_t symbolAlong = perStep * steps;
    const auto symbolAcross = static_cast<int32_t>(acrossExact);
    const int32_t symbolW = vertical ? symbolAcross : symbolAlong;
    const int32_t symbolH = vertical ? symbolAlong : symbolAcross;
    const auto bx = static_cast<int32_t>(bxExact), by = static_cast<int32_t>(byExact);
    const int32_t w = symbolW + 2 * bx, h = symbolH + 2 * by;

    // The reported rectangle is the bitmap's, in 0.01 mm at the resolution.
    params->width = static_cast<int32_t>(int64_t{w} * 2540 / dpiX);
    params->height = static_cast<int32_t>(int64_t{h} * 2540 / dpiY);
    *rect = {rect->left, rect->top, rect->left + params->width, rect->top + params->height};
    RecordLastBitmapRect(ctx, *rect);

    HDC memory = CreateCompatibleDC(nullptr);
    if (memory == nullptr) return Deliver(nullptr, slot, params);
    HBITMAP bitmap = CreateCompatibleBitmap(memory, w, h);
    if (bitmap != nullptr) {
        SetBitmapDimensionEx(bitmap, params->width, params->height, nullptr);
        HGDIOBJ previous = SelectObject(memory, bitmap);
        const RECT all{0, 0, w, h};
        FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        // The recording's window onto exactly the symbol's pixels, so module edges fall on pixel edges.
        SetMapMode(memory, MM_ANISOTROPIC);
        SetWindowOrgEx(memory, 0, 0, nullptr);
        SetViewportOrgEx(memory, bx, by, nullptr);
        SetViewportExtEx(memory, symbolW, symbolH, nullptr);
        PlayMetaFile(memory, metafile.get());
        SelectObject(memory, previous);
    }
    DeleteDC(memory);
    return Deliver(bitmap, slot, params);
}

HBITMAP* SizedBitmap(DrawContext& ctx, HDC hdc, HMODULE module, RECT* rect, const LOGFONTA* font, const SIZE* size,
                     BarParams* params, HBITMAP* slot, char* textOut) {
    *slot = nullptr;
    HMETAFILE metafile = DrawnMetafile(ctx, module, rect, font, params, textOut);
    if (metafile == nullptr) return nullptr;
    HDC screen = hdc == nullptr ? GetDC(nullptr) : nullptr;
    HDC device = hdc != nullptr ? hdc : screen;
    int64_t w = size->cx;
    int64_t h = size->cy;
    bool allowed;
    if (w < 1) {
        // From the device's resolution: each element of the symbol gets a pixel, as in MakeBitmap.
        const int64_t pixelsX = PixelsOf(params->width, GetDeviceCaps(device, LOGPIXELSX));
        const int64_t pixelsY = PixelsOf(params->height, GetDeviceCaps(device, LOGPIXELSY));
        w = RoundUpTo16(pixelsX + 1);
        h = RoundUpTo16(pixelsY + 1);
        const bool vertical = Vertical(ctx);
        allowed = BitmapSizeAllowed(ctx, params, vertical ? pixelsY : pixelsX, vertical ? pixelsX : pixelsY, w, h);
    } else if (h < 1) {
        params->errcode = KVX_ERR_LINEWIDTH;  // the host's own pixels, but not a row of them
        allowed = false;
    } else {
        allowed = WithinLimits(params, w, h);
    }
    if (!allowed) {
        DeleteMetaFile(metafile);
        if (screen != nullptr) ReleaseDC(nullptr, screen);
        return nullptr;
    }
    RecordLastBitmapRect(ctx, *rect);
    HDC memory = CreateCompatibleDC(device);
    const auto pw = static_cast<int32_t>(w), ph = static_cast<int32_t>(h);
    HBITMAP bitmap =
        memory == nullptr ? nullptr : PlayIntoBitmap(memory, memory, metafile, pw, ph, {pw, ph}, params->bcolour);
    if (memory != nullptr) DeleteDC(memory);
    DeleteMetaFile(metafile);
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    return Deliver(bitmap, slot, params);
}

HGLOBAL BitmapToDib(const DrawContext& ctx, HBITMAP bitmap) {
    if (bitmap == nullptr) return nullptr;
    BITMAP bm;
    if (GetObjectA(bitmap, sizeof bm, &bm) == 0) return nullptr;
    constexpr size_t kHeader = sizeof(BITMAPINFOHEADER);
    constexpr size_t kColours = 2 * sizeof(RGBQUAD);
    const int bits = bm.bmPlanes * bm.bmBitsPixel;

    HDC screen = GetDC(nullptr);
    HPALETTE oldPalette = SelectPalette(screen, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    RealizePalette(screen);

    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kHeader + kColours);
    bool ok = block != nullptr;
    BITMAPINFOHEADER header{};
    if (ok) {
        header.biSize = kHeader;
        header.biWidth = bm.bmWidth;
        header.biHeight = bm.bmHeight;
        header.biPlanes = 1;
        header.biBitCount = static_cast<WORD>(bits);
        header.biCompression = BI_RGB;
        header.biXPelsPerMeter = PixelsPerMetre(ctx.library.dpiX);
        header.biYPelsPerMeter = PixelsPerMetre(ctx.library.dpiY);
        header.biClrUsed = 2;
        auto* info = static_cast<BITMAPINFO*>(GlobalLock(block));
        info->bmiHeader = header;
        ok = GetDIBits(screen, bitmap, 0, static_cast<UINT>(bm.bmHeight), nullptr, info, DIB_RGB_COLORS) != 0;
        header = info->bmiHeader;
        GlobalUnlock(block);
    }
    if (ok) {
        if (header.biSizeImage == 0)
            header.biSizeImage =
                static_cast<DWORD>(((bits * bm.bmWidth + 31) / 32) * 4 * bm.bmHeight);
        HGLOBAL grown = GlobalReAlloc(block, kHeader + kColours + header.biSizeImage, GMEM_MOVEABLE | GMEM_ZEROINIT);
        ok = grown != nullptr;
        if (ok) block = grown;
    }
    if (ok) {
        auto* bytes = static_cast<BYTE*>(GlobalLock(block));
        auto* info = reinterpret_cast<BITMAPINFO*>(bytes);
        info->bmiHeader = header;
        ok = GetDIBits(screen, bitmap, 0, static_cast<UINT>(bm.bmHeight), bytes + kHeader + kColours, info,
                       DIB_RGB_COLORS) != 0;
        // The platform may have rewritten the header; the library's fields stand.
        info->bmiHeader.biXPelsPerMeter = header.biXPelsPerMeter;
        info->bmiHeader.biYPelsPerMeter = header.biYPelsPerMeter;
        info->bmiHeader.biClrUsed = 2;
        info->bmiHeader.biClrImportant = 0;
        if (info->bmiHeader.biSizeImage == 0) info->bmiHeader.biSizeImage = header.biSizeImage;
        const COLORREF colours[2] = {ctx.imageColours.bar, ctx.imageColours.background};
        RGBQUAD* table = reinterpret_cast<RGBQUAD*>(bytes + kHeader);
        for (int i = 0; i < 2; ++i) {
            table[i].rgbRed = static_cast<BYTE>(colours[i] & 0xFF);
            table[i].rgbGreen = static_cast<BYTE>((colours[i] >> 8) & 0xFF);
            table[i].rgbBlue = static_cast<BYTE>((colours[i] >> 16) & 0xFF);
            table[i].rgbReserved = 0;
        }
        GlobalUnlock(block);
    }
    SelectPalette(screen, oldPalette, FALSE);
    ReleaseDC(nullptr, screen);
    if (!ok && block != nullptr) {
        GlobalFree(block);
        return nullptr;
    }
    return block;
}

bool OpenClipboardWaiting() {
    // Another thread's BarCodec holds it only for as long as it takes to put two handles there.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        if (OpenClipboard(GetActiveWindow())) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

bool PutPicturesOnClipboard(HMETAFILE metafile, int32_t width, int32_t height) {
    HGLOBAL picture = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(METAFILEPICT));
    if (picture == nullptr) {
        DeleteMetaFile(metafile);
        return false;
    }
    auto* pict = static_cast<METAFILEPICT*>(GlobalLock(picture));
    pict->mm = MM_ANISOTROPIC;
    pict->xExt = width;
    pict->yExt = height;
    pict->hMF = metafile;
    HENHMETAFILE enhanced = EnhancedFromPicture(*pict, nullptr);
    GlobalUnlock(picture);
    if (OpenClipboardWaiting()) {
        EmptyClipboard();
        SetClipboardData(CF_METAFILEPICT, picture);  // the clipboard owns the block and its metafile
        if (enhanced != nullptr) SetClipboardData(CF_ENHMETAFILE, enhanced);
        CloseClipboard();
        return true;
    }
    GlobalFree(picture);
    DeleteMetaFile(metafile);
    if (enhanced != nullptr) DeleteEnhMetaFile(enhanced);
    return false;
}

}  // namespace kvx
