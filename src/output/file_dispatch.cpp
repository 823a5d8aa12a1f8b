#include "output/file_dispatch.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <strings.h>

#include "engine/gdi_handles.h"
#include "output/bitmap_exports.h"
#include "output/bmp_writer.h"
#include "output/byte_writer.h"
#include "output/dib.h"
#include "output/eps_vector.h"
#include "output/eps_writer.h"
#include "output/gif_writer.h"
#include "output/metafile_exports.h"
#include "output/pcx_writer.h"
#include "output/png_writer.h"
#include "output/wmf_writer.h"
#include "platform/gdi/cairo_document.h"
#include "platform/win.h"

namespace kvx {
namespace {

using namespace kvx::win;

bool Transparent(const BarParams& p) { return (p.flags & KVX_FLAG_TRANSP) != 0; }

// The result BarCodef gives for a written file of the format.
int32_t Written(ImageFormat format) {
    return format == ImageFormat::Wmf || format == ImageFormat::Pcx || format == ImageFormat::Eps ? -1 : 1;
}

bool IsBitmapFormat(ImageFormat format) {
    return format == ImageFormat::Bmp || format == ImageFormat::Pcx || format == ImageFormat::Png ||
           format == ImageFormat::Gif;
}

// A format the export does not write: errcode 10 before anything is drawn.
int32_t NotWritten(BarParams* params) {
    params->errcode = KVX_ERR_FILE;
    return 0;
}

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

size_t RowBytes(const BITMAP& info) {
    return static_cast<size_t>(info.bmWidthBytes) * static_cast<size_t>(info.bmHeight);
}

bool EncodeDib(const DrawContext& ctx, ImageFormat format, HGLOBAL dib, ByteWriter& out) {
    LockedDib locked(dib);
    if (locked.bytes() == nullptr) return false;
    switch (format) {
        case ImageFormat::Bmp:
            return EncodeBmp(locked.bytes(), locked.size(), out);
        case ImageFormat::Pcx: {
            HDC screen = GetDC(nullptr);
            const int mmW = GetDeviceCaps(screen, HORZSIZE);
            const int mmH = GetDeviceCaps(screen, VERTSIZE);
            ReleaseDC(nullptr, screen);
            return EncodePcx(locked.bytes(), locked.size(), ctx.library.dpiX, ctx.library.dpiY, mmW, mmH,
                             ctx.imageColours, out);
        }
        case ImageFormat::Gif:
            return EncodeGif(locked.bytes(), locked.size(), ctx.imageColours.bar, ctx.imageColours.background, out);
        default:
            return false;
    }
}

// The file of a black-on-white bitmap in the image colours (bit 0 the bar colour). clearWhite:
// the drawing had no background (transp); a PNG then leaves its background pixels transparent.
bool EncodeBitmap(const DrawContext& ctx, ImageFormat format, HBITMAP bitmap, bool clearWhite, ByteWriter& out) {
    if (format != ImageFormat::Png && format != ImageFormat::Eps)
        return EncodeDib(ctx, format, BitmapToDib(ctx, bitmap), out);
    // The monochrome bitmap's rows, top-down, as the platform returns them.
    BITMAP info{};
    if (bitmap == nullptr || GetObjectA(bitmap, sizeof info, &info) == 0 || info.bmWidthBytes < 1 || info.bmHeight < 1)
        return false;
    const ScratchBlock rows(RowBytes(info));
    if (rows.get() == nullptr ||
        GetBitmapBits(bitmap, static_cast<LONG>(RowBytes(info)), rows.get()) != static_cast<LONG>(RowBytes(info)))
        return false;
    if (format == ImageFormat::Png)
        return EncodePng(info.bmWidth, info.bmHeight, info.bmWidthBytes, rows.get(),
                         {ctx.library.dpiX, ctx.library.dpiY, clearWhite, ctx.imageColours}, out);
    return EncodeEpsRaster(info.bmWidth, info.bmWidthBytes, info.bmHeight, rows.get(), ctx.lastBitmap.cx,
                           ctx.lastBitmap.cy, ctx.imageColours, out);
}

bool EncodeMetafile(DrawContext& ctx, ImageFormat format, HMODULE module, RECT* rect, const LOGFONTA* font,
                    BarParams* params, std::vector<uint8_t>& out) {
    const MetaFile metafile(DrawnMetafile(ctx, module, rect, font, params, nullptr));
    if (metafile.get() == nullptr) return false;
    if (format != ImageFormat::Wmf) {
        const bool made = gdi::MetafileDocument(format == ImageFormat::Svg ? gdi::DocumentKind::kSvg
                                                                           : gdi::DocumentKind::kPdf,
                                                metafile.get(), params->width, params->height, out);
        if (!made) params->errcode = KVX_ERR_FILE;
        return made;
    }
    const std::vector<BYTE> bytes = MetafileBytes(metafile.get());
    if (bytes.empty() || !PlaceableWmfFits(params->width, params->height)) {
        params->errcode = KVX_ERR_IMAGE;
        return false;
    }
    ByteWriter writer(out);
    return EncodePlaceableWmf(bytes.data(), bytes.size(), params->width, params->height, writer);
}

// The drawing of one format into out; false with errcode set. Memory for the bytes that
// cannot be had is a writer's failure.
template <typename Draw>
int32_t Encoded(ImageFormat format, BarParams* params, std::vector<uint8_t>& out, Draw&& draw) {
    const size_t start = out.size();
    bool made = false;
    try {
        made = draw();
    } catch (const std::bad_alloc&) {
        made = false;
    }
    if (made) return Written(format);
    out.resize(start);
    if (params->errcode <= 0) params->errcode = KVX_ERR_FILE;
    return 0;
}

// The bytes of a drawing written as a file: errcode 10 when the file cannot be written.
int32_t ToFile(int32_t result, const std::vector<uint8_t>& bytes, BarParams* params, const char* fileName) {
    if (result == 0) return 0;
    if (WriteBytesToFile(fileName, bytes)) return result;
    params->errcode = KVX_ERR_FILE;
    return 0;
}

int32_t DrawWholePixelImage(DrawContext& ctx, HMODULE module, RECT* rect, const LOGFONTA* font, BarParams* params,
                            ImageFormat format, std::vector<uint8_t>& out) {
    if (!IsBitmapFormat(format)) return DrawImage(ctx, module, rect, font, params, format, out);
    if (rect == nullptr) {
        params->errcode = KVX_ERR_LINEWIDTH;  // as the pipeline treats a missing rectangle
        return 0;
    }
    return Encoded(format, params, out, [&] {
        HBITMAP bitmap = nullptr;
        if (WholePixelBitmap(ctx, module, rect, font, params, &bitmap) == nullptr) return false;
        const GdiObject owned(bitmap);
        ByteWriter writer(out);
        return EncodeBitmap(ctx, format, bitmap, Transparent(*params), writer);
    });
}

}  // namespace

ImageFormat FormatOfFileName(const char* fileName) {
    const char* dot = fileName != nullptr ? std::strrchr(fileName, '.') : nullptr;
    if (dot == nullptr) return ImageFormat::None;
    if (strcasecmp(dot + 1, "dib") == 0) return ImageFormat::Dib;
    return FormatOfName(dot + 1);
}

ImageFormat FormatOfName(const char* name) {
    static constexpr struct {
        const char* name;
        ImageFormat format;
    } kFormats[] = {{"wmf", ImageFormat::Wmf}, {"bmp", ImageFormat::Bmp}, {"pcx", ImageFormat::Pcx},
                    {"eps", ImageFormat::Eps}, {"png", ImageFormat::Png}, {"gif", ImageFormat::Gif},
                    {"svg", ImageFormat::Svg}, {"pdf", ImageFormat::Pdf}};
    if (name == nullptr) return ImageFormat::None;
    for (const auto& f : kFormats)
        if (strcasecmp(name, f.name) == 0) return f.format;
    return ImageFormat::None;
}

int32_t DrawImage(DrawContext& ctx, HMODULE module, RECT* rect, const LOGFONTA* font, BarParams* params,
                  ImageFormat format, std::vector<uint8_t>& out) {
    switch (format) {
        case ImageFormat::Wmf:
        case ImageFormat::Svg:
        case ImageFormat::Pdf:
            return Encoded(format, params, out,
                           [&] { return EncodeMetafile(ctx, format, module, rect, font, params, out); });
        case ImageFormat::Eps:
            return Encoded(format, params, out, [&] {
                ByteWriter writer(out);
                return DrawEpsVector(ctx, module, rect, font, params, writer);
            });
        case ImageFormat::Bmp:
        case ImageFormat::Pcx:
        case ImageFormat::Png:
        case ImageFormat::Gif:
            return Encoded(format, params, out, [&] {
                HBITMAP bitmap = nullptr;
                if (MonochromeBitmap(ctx, module, rect, font, params, &bitmap, nullptr) == nullptr) return false;
                const GdiObject owned(bitmap);
                ByteWriter writer(out);
                return EncodeBitmap(ctx, format, bitmap, Transparent(*params), writer);
            });
        default:
            return NotWritten(params);  // not a file type of the library (".dib" is BarCodef2's)
    }
}

int32_t WriteImageFile(DrawContext& ctx, HMODULE module, RECT* rect, const LOGFONTA* font, BarParams* params,
                       const char* fileName) {
    ScratchVector bytes;
    const int32_t result = DrawImage(ctx, module, rect, font, params, FormatOfFileName(fileName), bytes.get());
    return ToFile(result, bytes.get(), params, fileName);
}

int32_t WriteWholePixelFile(DrawContext& ctx, HMODULE module, RECT* rect, const LOGFONTA* font, BarParams* params,
                            const char* fileName) {
    ScratchVector bytes;
    const int32_t result =
        DrawWholePixelImage(ctx, module, rect, font, params, FormatOfFileName(fileName), bytes.get());
    return ToFile(result, bytes.get(), params, fileName);
}

int32_t WriteSizedImageFile(DrawContext& ctx, HDC hdc, HMODULE module, RECT* rect, const LOGFONTA* font,
                            const SIZE* size, BarParams* params, const char* fileName) {
    ImageFormat format = FormatOfFileName(fileName);
    if (format == ImageFormat::Dib) format = ImageFormat::Bmp;
    if (!IsBitmapFormat(format) && format != ImageFormat::Eps) return NotWritten(params);
    ScratchVector bytes;
    const int32_t result = Encoded(format, params, bytes.get(), [&] {
        // Drawn black on white, as BarCodef's bitmaps: the file takes the block's colours as
        // its colour table, whatever shades the colours would have in one bit.
        BarParams blackOnWhite = *params;
        blackOnWhite.fcolour = 0x000000;
        blackOnWhite.bcolour = 0xFFFFFF;
        HBITMAP bitmap = nullptr;
        SizedBitmap(ctx, hdc, module, rect, font, size, &blackOnWhite, &bitmap, nullptr);
        blackOnWhite.fcolour = params->fcolour;
        blackOnWhite.bcolour = params->bcolour;
        *params = blackOnWhite;
        ctx.imageColours = {params->fcolour, params->bcolour};
        if (bitmap == nullptr) return false;
        const GdiObject owned(bitmap);
        ByteWriter writer(bytes.get());
        // The host's own pixel size: its background stays opaque.
        return EncodeBitmap(ctx, format, bitmap, false, writer);
    });
    return ToFile(result, bytes.get(), params, fileName);
}

namespace {

// The bytes `draw` makes of a file, in a block of malloc's handed to the host: 1, or 0 with
// errcode set and nothing handed over.
template <typename Draw>
int32_t ToMemory(BarParams* params, void** data, size_t* size, Draw&& draw) {
    *data = nullptr;
    *size = 0;
    ScratchVector bytes;
    if (draw(bytes.get()) == 0) return 0;
    void* block = std::malloc(bytes.get().size());  // never empty: every format has a header
    if (block == nullptr) {
        params->errcode = KVX_ERR_FILE;
        return 0;
    }
    std::memcpy(block, bytes.get().data(), bytes.get().size());
    *data = block;
    *size = bytes.get().size();
    return 1;
}

}  // namespace

int32_t ImageToMemory(DrawContext& ctx, HMODULE module, RECT* rect, const LOGFONTA* font, BarParams* params,
                      const char* format, void** data, size_t* size) {
    return ToMemory(params, data, size, [&](std::vector<uint8_t>& out) {
        return DrawImage(ctx, module, rect, font, params, FormatOfName(format), out);
    });
}

int32_t WholePixelImageToMemory(DrawContext& ctx, HMODULE module, RECT* rect, const LOGFONTA* font,
                                BarParams* params, const char* format, void** data, size_t* size) {
    return ToMemory(params, data, size, [&](std::vector<uint8_t>& out) {
        return DrawWholePixelImage(ctx, module, rect, font, params, FormatOfName(format), out);
    });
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
