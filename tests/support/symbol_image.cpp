#include "support/symbol_image.h"

#include <cstdio>
#include <cstring>
#include <zlib.h>

#include "platform/win.h"

#ifdef KVX_HAVE_ZXING
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>
#endif

namespace kvxtest {

namespace win = kvx::win;

LOGFONTA TestFont(int points) {
    LOGFONTA f;
    std::memset(&f, 0, sizeof f);
    f.lfHeight = points;
    f.lfWeight = FW_NORMAL;
    std::strcpy(f.lfFaceName, "Arial");
    return f;
}

GreyImage PlayToGrey(HMETAFILE mf, int width, int height, int margin) {
    GreyImage image;
    HDC dc = win::CreateCompatibleDC(nullptr);
    if (!dc) return image;
    HBITMAP bmp = win::CreateCompatibleBitmap(dc, width, height);
    if (!bmp) {
        win::DeleteDC(dc);
        return image;
    }
    HGDIOBJ old = win::SelectObject(dc, bmp);
    win::PatBlt(dc, 0, 0, width, height, WHITENESS);
    win::SetMapMode(dc, MM_ANISOTROPIC);
    win::SetViewportOrgEx(dc, margin, margin, nullptr);
    win::SetViewportExtEx(dc, width - 2 * margin, height - 2 * margin, nullptr);
    win::PlayMetaFile(dc, mf);
    win::SelectObject(dc, old);

    BITMAP info;
    std::memset(&info, 0, sizeof info);
    win::GetObjectA(bmp, sizeof info, &info);
    const int stride = info.bmWidthBytes > 0 ? info.bmWidthBytes : ((width + 15) / 16) * 2;
    std::vector<uint8_t> bits(static_cast<size_t>(stride) * height);
    win::GetBitmapBits(bmp, static_cast<LONG>(bits.size()), bits.data());
    win::DeleteObject(bmp);
    win::DeleteDC(dc);

    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t byte = bits[static_cast<size_t>(y) * stride + x / 8];
            image.pixels[static_cast<size_t>(y) * width + x] = (byte >> (7 - x % 8)) & 1 ? 255 : 0;
        }
    return image;
}

GreyImage RenderSymbol(BarParams& params, LOGFONTA& font, RECT rect, int width, int height, int margin) {
    HMETAFILE mf = nullptr;
    BarCodem(nullptr, &rect, &font, &params, &mf, nullptr);
    if (!mf) return {};
    GreyImage image = PlayToGrey(mf, width, height, margin);
    win::DeleteMetaFile(mf);
    return image;
}

GreyImage Rotate(const GreyImage& image, int quarterTurns) {
    GreyImage out = image;
    for (int t = 0; t < ((quarterTurns % 4) + 4) % 4; ++t) {
        GreyImage next;
        next.width = out.height;
        next.height = out.width;
        next.pixels.resize(out.pixels.size());
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x)
                next.pixels[static_cast<size_t>(x) * next.width + (out.height - 1 - y)] = out.at(x, y);
        out = std::move(next);
    }
    return out;
}

bool WritePgm(const GreyImage& image, const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "P5\n%d %d\n255\n", image.width, image.height);
    const bool ok = std::fwrite(image.pixels.data(), 1, image.pixels.size(), f) == image.pixels.size();
    return std::fclose(f) == 0 && ok;
}

namespace {

void Put32(std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
}

void Chunk(std::string& png, const char* type, const std::string& data) {
    Put32(png, static_cast<uint32_t>(data.size()));
    std::string body(type, 4);
    body += data;
    png += body;
    Put32(png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

}  // namespace

bool WritePng(const GreyImage& image, const std::string& path) {
    std::string raw;
    for (int y = 0; y < image.height; ++y) {
        raw += '\0';
        raw.append(reinterpret_cast<const char*>(&image.pixels[static_cast<size_t>(y) * image.width]),
                   static_cast<size_t>(image.width));
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                 static_cast<uLong>(raw.size())) != Z_OK)
        return false;
    packed.resize(packedSize);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    Put32(header, static_cast<uint32_t>(image.width));
    Put32(header, static_cast<uint32_t>(image.height));
    header += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", "");
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    return std::fclose(f) == 0 && ok;
}

std::vector<std::pair<int, int>> DarkRuns(const GreyImage& image, int row) {
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < image.width;) {
        if (!image.dark(x, row)) {
            ++x;
            continue;
        }
        const int start = x;
        while (x < image.width && image.dark(x, row)) ++x;
        runs.emplace_back(start, x - start);
    }
    return runs;
}

bool HaveDecoder() {
#ifdef KVX_HAVE_ZXING
    return true;
#else
    return false;
#endif
}

Decoded DecodeLinear(const GreyImage& image, const std::string& format, bool code39Extended) {
    Decoded out;
#ifdef KVX_HAVE_ZXING
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormatFromString(format));
    hints.setTryRotate(true);
    hints.setTryHarder(true);
    hints.setTryCode39ExtendedMode(code39Extended);
    const ZXing::Result r =
        ZXing::ReadBarcode(ZXing::ImageView(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum), hints);
    out.ok = r.isValid();
    if (out.ok) {
        out.text = r.text();
        out.format = ZXing::ToString(r.format());
    }
#else
    (void)image;
    (void)format;
    (void)code39Extended;
#endif
    return out;
}

}  // namespace kvxtest
