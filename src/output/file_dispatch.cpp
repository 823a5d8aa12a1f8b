#include "output/file_dispatch.h"

#include <cstring>
#include <memory>
#include <new>
#include <strings.h>
#include <vector>

#include "output/bitmap_exports.h"
#include "output/bmp_writer.h"
#include "output/dib.h"
#include "output/eps_vector.h"
#include "output/eps_writer.h"
#include "output/gif_writer.h"
#include "output/metafile_exports.h"
#include "output/pcx_writer.h"
#include "output/png_writer.h"
#include "output/wmf_writer.h"
#include "platform/win.h"

namespace kvx {
namespace {

using namespace kvx::win;

bool Transparent(const BarParams& p) { return (p.flags & KVX_FLAG_TRANSP) != 0; }

// A packed DIB in a global block, locked for as long as the writer reads it.
class LockedDib {
public:
    explicit LockedDib(HGLOBAL block) : block_(block) {
        if (block_ != nullptr) bytes_ = static_cast<const uint8_t*>(GlobalLock(block_));
    }
    ~LockedDib() {
        if (block_ != nullptr) {
            if (bytes_ != nullptr) GlobalUnlock(block_);
            GlobalFree(block_);
        }
    }
    LockedDib(const LockedDib&) = delete;
    LockedDib& operator=(const LockedDib&) = delete;
    const uint8_t* bytes() const { return bytes_; }
    size_t size() const { return block_ != nullptr ? GlobalSize(block_) : 0; }

private:
    HGLOBAL block_;
    const uint8_t* bytes_ = nullptr;
};

// The monochrome bitmap's rows, top-down, as the platform returns them.
struct BitmapRows {
    BITMAP info{};
    std::unique_ptr<uint8_t[]> rows;  // not cleared first: GetBitmapBits writes every byte
    size_t size = 0;
};

bool ReadBitmapRows(HBITMAP bitmap, BitmapRows* out) {
    if (bitmap == nullptr || GetObjectA(bitmap, sizeof out->info, &out->info) == 0) return false;
    if (out->info.bmWidthBytes < 1 || out->info.bmHeight < 1) return false;
    out->size = static_cast<size_t>(out->info.bmWidthBytes) * static_cast<size_t>(out->info.bmHeight);
    out->rows.reset(new (std::nothrow) uint8_t[out->size]);  // no memory for a copy of the rows: the writer fails
    if (!out->rows) return false;
    const LONG read = GetBitmapBits(bitmap, static_cast<LONG>(out->size), out->rows.get());
    return read == static_cast<LONG>(out->size);
}

int32_t WriteDibFile(const DrawContext& ctx, ImageFormat format, const char* fileName, HGLOBAL dib) {
    LockedDib locked(dib);
    if (locked.bytes() == nullptr) return 0;
    switch (format) {
        case ImageFormat::Bmp:
        case ImageFormat::Dib:
            return WriteBmp(fileName, locked.bytes(), locked.size());
        case ImageFormat::Pcx: {
            HDC screen = GetDC(nullptr);
            const int mmW = GetDeviceCaps(screen, HORZSIZE);
            const int mmH = GetDeviceCaps(screen, VERTSIZE);
            ReleaseDC(nullptr, screen);
            return WritePcx(fileName, locked.bytes(), locked.size(), ctx.library.dpiX, ctx.library.dpiY, mmW, mmH,
                            {ctx.imageColours.bar, ctx.imageColours.background});
        }
        case ImageFormat::Gif:
            return WriteGifDib(fileName, locked.bytes(), locked.size(), ctx.imageColours.bar,
                               ctx.imageColours.background);
        default:
            return 0;
    }
}

// clearWhite: the bitmap is black on white from a drawing without background (transp); a PNG
// then leaves its white pixels transparent.
int32_t WriteBitmapFile(const DrawContext& ctx, ImageFormat format, const char* fileName, HBITMAP bitmap,
                        bool clearWhite) {
    if (format == ImageFormat::Png || format == ImageFormat::Eps) {
        BitmapRows rows;
        if (!ReadBitmapRows(bitmap, &rows)) return 0;
        if (format == ImageFormat::Png)
            return WritePngImage(fileName, rows.info.bmWidth, rows.info.bmHeight, rows.info.bmWidthBytes,
                                 rows.rows.get(), {ctx.library.dpiX, ctx.library.dpiY, clearWhite});
        return WriteEpsRaster(fileName, rows.info.bmWidthBytes, rows.info.bmHeight, rows.rows.get(),
                              ctx.lastBitmap.cx, ctx.lastBitmap.cy);
    }
    return WriteDibFile(ctx, format, fileName, BitmapToDib(ctx, bitmap));
}

int32_t WriteMetafileFile(DrawContext& ctx, HMODULE module, RECT* rect, const LOGFONTA* font, BarParams* params,
                          const char* fileName) {
    HMETAFILE metafile = DrawnMetafile(ctx, module, rect, font, params, nullptr);
    if (metafile == nullptr) return 0;
    const std::vector<BYTE> bytes = MetafileBytes(metafile);
    DeleteMetaFile(metafile);
    if (bytes.empty() || !PlaceableWmfFits(params->width, params->height)) {
        params->errcode = KVX_ERR_IMAGE;
        return 0;
    }
    if (WritePlaceableWmf(fileName, bytes.data(), bytes.size(), params->width, params->height) == 0) {
        params->errcode = KVX_ERR_FILE;
        return 0;
    }
    return -1;
}

}  // namespace

ImageFormat FormatOfFileName(const char* fileName) {
    const char* dot = fileName != nullptr ? std::strrchr(fileName, '.') : nullptr;
    if (dot == nullptr) return ImageFormat::None;
    static constexpr struct {
        const char* ext;
        ImageFormat format;
    } kFormats[] = {{".wmf", ImageFormat::Wmf}, {".bmp", ImageFormat::Bmp}, {".dib", ImageFormat::Dib},
                    {".pcx", ImageFormat::Pcx}, {".eps", ImageFormat::Eps}, {".png", ImageFormat::Png},
                    {".gif", ImageFormat::Gif}};
    for (const auto& f : kFormats)
        if (strcasecmp(dot, f.ext) == 0) return f.format;
    return ImageFormat::None;
}

int32_t WriteImageFile(DrawContext& ctx, HMODULE module, RECT* rect, const LOGFONTA* font, BarParams* params,
                       const char* fileName) {
    const ImageFormat format = FormatOfFileName(fileName);
    int32_t result = 0;
    switch (format) {
        case ImageFormat::Wmf:
            return WriteMetafileFile(ctx, module, rect, font, params, fileName);
        case ImageFormat::Eps:
            result = WriteEpsVector(ctx, module, rect, font, params, fileName) != 0 ? -1 : 0;
            if (result == 0 && params->errcode <= 0) params->errcode = KVX_ERR_FILE;
            return result;
        case ImageFormat::Bmp:
        case ImageFormat::Pcx:
        case ImageFormat::Png:
        case ImageFormat::Gif: {
            HBITMAP bitmap = nullptr;
            if (MonochromeBitmap(ctx, module, rect, font, params, &bitmap, nullptr) == nullptr) return 0;
            result = WriteBitmapFile(ctx, format, fileName, bitmap, Transparent(*params));
            DeleteObject(bitmap);
            break;
        }
        default:
            return 0;  // not a file type of the library: errcode stays
    }
    if (result == 0) params->errcode = KVX_ERR_FILE;
    return result;
}

int32_t WriteWholePixelFile(DrawContext& ctx, HMODULE module, RECT* rect, const LOGFONTA* font, BarParams* params,
                            const char* fileName) {
    const ImageFormat format = FormatOfFileName(fileName);
    switch (format) {
        case ImageFormat::Bmp:
        case ImageFormat::Pcx:
        case ImageFormat::Png:
        case ImageFormat::Gif:
            break;
        default:
            return WriteImageFile(ctx, module, rect, font, params, fileName);
    }
    if (rect == nullptr) {
        params->errcode = KVX_ERR_LINEWIDTH;  // as the pipeline treats a missing rectangle
        return 0;
    }
    HBITMAP bitmap = nullptr;
    if (WholePixelBitmap(ctx, module, rect, font, params, &bitmap) == nullptr) return 0;
    const int32_t result = WriteBitmapFile(ctx, format, fileName, bitmap, Transparent(*params));
    DeleteObject(bitmap);
    if (result == 0) params->errcode = KVX_ERR_FILE;
    return result;
}

int32_t WriteSizedImageFile(DrawContext& ctx, HDC hdc, HMODULE module, RECT* rect, const LOGFONTA* font,
                            const SIZE* size, BarParams* params, const char* fileName) {
    const ImageFormat format = FormatOfFileName(fileName);
    if (format == ImageFormat::None || format == ImageFormat::Wmf) return 0;
    HBITMAP bitmap = nullptr;
    if (SizedBitmap(ctx, hdc, module, rect, font, size, params, &bitmap, nullptr) == nullptr) return 0;
    // In the block's own colours a monochrome background need not be white: no transparency.
    const int32_t result = WriteBitmapFile(ctx, format, fileName, bitmap, false);
    DeleteObject(bitmap);
    if (result == 0) params->errcode = KVX_ERR_FILE;
    return result;
}

int32_t FileTypeInfo(int32_t index, char* description, char* pattern) {
    static constexpr struct {
        const char* description;
        const char* pattern;
    } kTypes[] = {
        {"Windows metafile (*.wmf)", "*.wmf"},          {"Bitmap file (*.bmp)", "*.bmp"},
        {"Paintbrush file (*.pcx)", "*.pcx"},           {"Encapsulated Postscript (*.eps)", "*.eps"},
        {"Portable Network Graphic (*.png)", "*.png"}, {"GIF file (*.gif)", "*.gif"},
    };
    if (index < 0 || index > 5) return -1;
    std::strcpy(description, kTypes[index].description);
    std::strcpy(pattern, kTypes[index].pattern);
    return index;
}

}  // namespace kvx
