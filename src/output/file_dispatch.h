// Image files by extension: the writer is chosen from the file name.
#pragma once

#include "engine/draw_context.h"
#include "korvexa.h"

namespace kvx {

enum class ImageFormat { None, Wmf, Bmp, Dib, Pcx, Eps, Png, Gif };

// The format named by the text from the file name's last '.', without regard to case.
ImageFormat FormatOfFileName(const char* fileName);

// Draws the symbol into the rectangle (0.01 mm) and writes the file; non-zero on success
// (1 for BMP, PNG and GIF, -1 for WMF, PCX and EPS). A failed writer sets errcode 10.
int32_t WriteImageFile(DrawContext& ctx, HMODULE module, RECT* rect, const LOGFONTA* font, BarParams* params,
                       const char* fileName);

// As above from a bitmap of a given pixel size (no WMF; ".dib" writes a BMP file).
int32_t WriteSizedImageFile(DrawContext& ctx, HDC hdc, HMODULE module, RECT* rect, const LOGFONTA* font,
                            const SIZE* size, BarParams* params, const char* fileName);

// As WriteImageFile, the bitmap formats (".bmp", ".pcx", ".png", ".gif") in whole pixels: every
// module the same whole number of pixels at the drawing's resolution, the image as large as
// the symbol needs (WholePixelBitmap). ".wmf" and ".eps" are vector files, written as
// WriteImageFile writes them.
int32_t WriteWholePixelFile(DrawContext& ctx, HMODULE module, RECT* rect, const LOGFONTA* font, BarParams* params,
                            const char* fileName);

// The six file types the library writes: description and pattern, -1 for other indices.
int32_t FileTypeInfo(int32_t index, char* description, char* pattern);

}  // namespace kvx
