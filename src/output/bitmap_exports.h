// Raster output: a symbol played from its recording into a bitmap, and packed DIBs of bitmaps.
#pragma once

#include "engine/draw_context.h"
#include "korvexa.h"

namespace kvx {

// Draws into a memory metafile and plays it into a new bitmap sized from the drawing's
// resolution; the bitmap goes into *slot (null after a failure, which is then returned).
HBITMAP* MakeBitmap(DrawContext& ctx, HMODULE module, RECT* rect, const LOGFONTA* font, BarParams* params,
                    HBITMAP* slot, char* textOut, bool monochrome);

// The bitmap as a packed DIB in a movable global block, with the drawing's image colours as its
// colour table; null for a null bitmap or when memory or the pixels cannot be had.
HGLOBAL BitmapToDib(const DrawContext& ctx, HBITMAP bitmap);

// Black-on-white monochrome bitmap (drawn from a copy of the block in black and white; the
// results go back into the caller's block); afterwards the image colours are the block's colours.
HBITMAP* MonochromeBitmap(DrawContext& ctx, HMODULE module, RECT* rect, const LOGFONTA* font, BarParams* params,
                          HBITMAP* slot, char* textOut);

// Black-on-white monochrome bitmap in whole pixels at the drawing's resolution: every module
// the same whole number of pixels (at least one), as BarCodeh3 places a symbol, the bitmap as
// large as the symbol needs; a border (brdr) is whole pixels of background around it. width,
// height and *rect report the bitmap's size in 0.01 mm; the image colours are the block's.
HBITMAP* WholePixelBitmap(DrawContext& ctx, HMODULE module, RECT* rect, const LOGFONTA* font, BarParams* params,
                          HBITMAP* slot);

// Monochrome bitmap of a given pixel size (cx below 1: a size from the device's resolution).
HBITMAP* SizedBitmap(DrawContext& ctx, HDC hdc, HMODULE module, RECT* rect, const LOGFONTA* font, const SIZE* size,
                     BarParams* params, HBITMAP* slot, char* textOut);

// Opens the clipboard for the calling thread's active window; while another thread of the
// process has it open, tries again for up to a second. False when it stayed closed to us.
bool OpenClipboardWaiting();

// Puts a recording on the clipboard as a metafile picture and an enhanced metafile; the
// clipboard takes the metafile. False (and everything released) when they could not be put.
bool PutPicturesOnClipboard(HMETAFILE metafile, int32_t width, int32_t height);

}  // namespace kvx
