#include "output/bitmap_exports.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/gdi_handles.h"
#include "output/dib.h"
#include "output/metafile_exports.h"
#include "platform/win.h"

namespace kvx {
namespace {

using namespace kvx::win;

int32_t RoundUpTo16(int32_t v) { return (v % 16 == 0) ? v : v + 16 - v % 16; }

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
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    const int32_t W = rect->right - rect->left;
    const int32_t H = std::abs(rect->bottom - rect->top);
    RecordLastBitmapRect(ctx, *rect);
    const int32_t w = RoundUpTo16(static_cast<int32_t>(static_cast<uint32_t>(ctx.library.dpiX * W) / 2540u));
    const int32_t h = static_cast<int32_t>(static_cast<uint32_t>(ctx.library.dpiY * H) / 2540u);
    HBITMAP bitmap = memory == nullptr ? nullptr
                                       : PlayIntoBitmap(monochrome ? memory : screen, memory, metafile, w, h, {W, H},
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

HBITMAP* SizedBitmap(DrawContext& ctx, HDC hdc, HMODULE module, RECT* rect, const LOGFONTA* font, const SIZE* size,
                     BarParams* params, HBITMAP* slot, char* textOut) {
    *slot = nullptr;
    HMETAFILE metafile = DrawnMetafile(ctx, module, rect, font, params, textOut);
    if (metafile == nullptr) return nullptr;
    HDC screen = hdc == nullptr ? GetDC(nullptr) : nullptr;
    HDC device = hdc != nullptr ? hdc : screen;
    HDC memory = CreateCompatibleDC(device);
    int32_t w = size->cx;
    int32_t h = size->cy;
    if (w < 1) {
        w = RoundUpTo16(static_cast<int32_t>(
            static_cast<uint32_t>(GetDeviceCaps(device, LOGPIXELSX) * params->width) / 2540u + 1));
        h = RoundUpTo16(static_cast<int32_t>(
            static_cast<uint32_t>(GetDeviceCaps(device, LOGPIXELSY) * params->height) / 2540u + 1));
    }
    RecordLastBitmapRect(ctx, *rect);
    HBITMAP bitmap = memory == nullptr ? nullptr : PlayIntoBitmap(memory, memory, metafile, w, h, {w, h}, params->bcolour);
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

void PutPicturesOnClipboard(HMETAFILE metafile, int32_t width, int32_t height) {
    HGLOBAL picture = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(METAFILEPICT));
    if (picture == nullptr) {
        DeleteMetaFile(metafile);
        return;
    }
    auto* pict = static_cast<METAFILEPICT*>(GlobalLock(picture));
    pict->mm = MM_ANISOTROPIC;
    pict->xExt = width;
    pict->yExt = height;
    pict->hMF = metafile;
    HENHMETAFILE enhanced = EnhancedFromPicture(*pict, nullptr);
    GlobalUnlock(picture);
    if (OpenClipboard(GetActiveWindow())) {
        EmptyClipboard();
        SetClipboardData(CF_METAFILEPICT, picture);  // the clipboard owns the block and its metafile
        if (enhanced != nullptr) SetClipboardData(CF_ENHMETAFILE, enhanced);
        CloseClipboard();
    } else {
        GlobalFree(picture);
        DeleteMetaFile(metafile);
        if (enhanced != nullptr) DeleteEnhMetaFile(enhanced);
    }
}

}  // namespace kvx
