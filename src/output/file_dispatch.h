// Image files by format: the writer is chosen from the file name's extension (or, for memory,
// the format's name), and the same bytes go to a file or into a host's memory block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/draw_context.h"
#include "korvexa.h"

namespace kvx {

enum class ImageFormat { None, Wmf, Bmp, Dib, Pcx, Eps, Png, Gif, Svg, Pdf };

// The format named by the text from the file name's last '.', without regard to case.
ImageFormat FormatOfFileName(const char* fileName);

// The format of a name without the dot ("png", "SVG"), without regard to case: the eight
// formats BarCodef writes; None for any other name.
ImageFormat FormatOfName(const char* name);

// Draws the symbol into the rectangle (0.01 mm) and appends the file's bytes to out. The result
// is BarCodef's: 1 for BMP, PNG, GIF, SVG and PDF, -1 for WMF, PCX and EPS; 0 with errcode set
// when nothing was made (10 for a format the library does not write, or a writer that failed).
int32_t DrawImage(DrawContext& ctx, HMODULE module, RECT* rect, const LOGFONTA* font, BarParams* params,
                  ImageFormat format, std::vector<uint8_t>& out);

// BarCodef: DrawImage, then the file (errcode 10 when it cannot be written; no file is left).
int32_t WriteImageFile(DrawContext& ctx, HMODULE module, RECT* rect, const LOGFONTA* font, BarParams* params,
                       const char* fileName);

// BarCodef2: from a bitmap of a given pixel size (".dib" writes a BMP file; no WMF, SVG or PDF).
int32_t WriteSizedImageFile(DrawContext& ctx, HDC hdc, HMODULE module, RECT* rect, const LOGFONTA* font,
                            const SIZE* size, BarParams* params, const char* fileName);

// As WriteImageFile, the bitmap formats (".bmp", ".pcx", ".png", ".gif") in whole pixels: every
// module the same whole number of pixels at the drawing's resolution, the image as large as
// the symbol needs (WholePixelBitmap). The vector formats are written as WriteImageFile writes them.
int32_t WriteWholePixelFile(DrawContext& ctx, HMODULE module, RECT* rect, const LOGFONTA* font, BarParams* params,
                            const char* fileName);

// KvxBarCodeToMemory: the bytes WriteImageFile would write for the format, in a block of
// malloc's (released with free) put into *data, its size into *size; 1, or 0 with errcode set
// (and *data null, *size 0).
int32_t ImageToMemory(DrawContext& ctx, HMODULE module, RECT* rect, const LOGFONTA* font, BarParams* params,
                      const char* format, void** data, size_t* size);

// KvxBarCodeToMemoryWholePixels: as ImageToMemory, the bytes WriteWholePixelFile would write.
int32_t WholePixelImageToMemory(DrawContext& ctx, HMODULE module, RECT* rect, const LOGFONTA* font,
                                BarParams* params, const char* format, void** data, size_t* size);

// The six file types of the file-type list: description and pattern, -1 for other indices.
int32_t FileTypeInfo(int32_t index, char* description, char* pattern);

}  // namespace kvx
