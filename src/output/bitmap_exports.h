// Raster output: a symbol played from its recording into a bitmap, and packed DIBs of bitmaps.
#pragma once

#include "korvexa.h"

namespace kvx {

// Draws into a memory metafile and plays it into a new bitmap sized from the library's
// resolution; the bitmap goes into *slot (null after a failure, which is then returned).
HBITMAP* MakeBitmap(HMODULE module, RECT* rect, LOGFONTA* font, BarParams* params, HBITMAP* slot, char* textOut,
                    bool monochrome);

// The bitmap as a packed DIB in a movable global block, with the image colours as its colour
// table; null for a null bitmap or when memory or the pixels cannot be had.
HGLOBAL BitmapToDib(HBITMAP bitmap);

// Black-on-white monochrome bitmap; afterwards the image colours are the block's colours.
HBITMAP* MonochromeBitmap(HMODULE module, RECT* rect, LOGFONTA* font, BarParams* params, HBITMAP* slot,
                          char* textOut);

// Monochrome bitmap of a given pixel size (cx below 1: a size from the device's resolution).
HBITMAP* SizedBitmap(HDC hdc, HMODULE module, RECT* rect, LOGFONTA* font, const SIZE* size, BarParams* params,
                     HBITMAP* slot, char* textOut);

// Puts a recording on the clipboard as a metafile picture and an enhanced metafile; the
// clipboard takes the metafile.
void PutPicturesOnClipboard(HMETAFILE metafile, int32_t width, int32_t height);

}  // namespace kvx
