#include "support/symbol_image.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <zlib.h>

#include "support/image_readers.h"

#ifdef KVX_HAVE_ZXING
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>
#endif

namespace kvxtest {

LOGFONTA TestFont(int points) {
    LOGFONTA f;
    std::memset(&f, 0, sizeof f);
    f.lfHeight = points;
    f.lfWeight = FW_NORMAL;
    std::strcpy(f.lfFaceName, "Arial");
    return f;
}

BarParams Block(int32_t code, const std::string& data) {
    BarParams p;
    std::memset(&p, 0, sizeof p);
    BarInit(&p);
    p.code = code;
    std::snprintf(p.data, sizeof p.data, "%s", data.c_str());
    return p;
}

MemoryCanvas::MemoryCanvas(int width, int height) : width_(width), height_(height) {
    dc_ = KvxCreateCompatibleDC(nullptr);
    if (!dc_) return;
    bmp_ = KvxCreateCompatibleBitmap(dc_, width, height);
    if (!bmp_) return;
    old_ = KvxSelectObject(dc_, bmp_);
    KvxSetMapMode(dc_, MM_ANISOTROPIC);
    KvxSetViewportOrgEx(dc_, 0, 0, nullptr);
    KvxSetViewportExtEx(dc_, width, height, nullptr);
}

MemoryCanvas::~MemoryCanvas() {
    if (old_) KvxSelectObject(dc_, old_);
    if (bmp_) KvxDeleteObject(bmp_);
    if (dc_) KvxDeleteDC(dc_);
}

GreyImage MemoryCanvas::Read() const {
    GreyImage image;
    if (!ok()) return image;
    BITMAP info;
    std::memset(&info, 0, sizeof info);
    KvxGetObjectA(bmp_, sizeof info, &info);
    const int stride = info.bmWidthBytes > 0 ? info.bmWidthBytes : ((width_ + 15) / 16) * 2;
    std::vector<uint8_t> bits(static_cast<size_t>(stride) * height_);
    KvxGetBitmapBits(bmp_, static_cast<LONG>(bits.size()), bits.data());
    image.width = width_;
    image.height = height_;
    image.pixels.resize(static_cast<size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const uint8_t byte = bits[static_cast<size_t>(y) * stride + x / 8];
            image.pixels[static_cast<size_t>(y) * width_ + x] = (byte >> (7 - x % 8)) & 1 ? 255 : 0;
        }
    return image;
}

GreyImage Pad(const GreyImage& image, int margin) {
    if (margin <= 0 || image.empty()) return image;
    GreyImage out;
    out.width = image.width + 2 * margin;
    out.height = image.height + 2 * margin;
    out.pixels.assign(static_cast<size_t>(out.width) * out.height, 255);
    for (int y = 0; y < image.height; ++y)
        std::memcpy(&out.pixels[static_cast<size_t>(y + margin) * out.width + margin],
                    &image.pixels[static_cast<size_t>(y) * image.width], static_cast<size_t>(image.width));
    return out;
}

GreyImage PlayToGrey(HMETAFILE mf, int width, int height, int margin) {
    MemoryCanvas canvas(width, height);
    if (!canvas.ok() || !KvxPlayMetaFile(canvas.dc(), mf)) return {};
    return Pad(canvas.Read(), margin);
}

GreyImage PlayEnhToGrey(HENHMETAFILE emf, int width, int height, int margin) {
    MemoryCanvas canvas(width, height);
    // The frame in the canvas's logical units: the viewport maps them one to one.
    KvxSetWindowOrgEx(canvas.dc(), 0, 0, nullptr);
    KvxSetWindowExtEx(canvas.dc(), width, height, nullptr);
    const RECT frame{0, 0, width, height};
    if (!canvas.ok() || !KvxPlayEnhMetaFile(canvas.dc(), emf, &frame)) return {};
    return Pad(canvas.Read(), margin);
}

GreyImage RenderSymbol(BarParams& params, LOGFONTA& font, RECT rect, int width, int height, int margin) {
    HMETAFILE mf = nullptr;
    BarCodem(nullptr, &rect, &font, &params, &mf, nullptr);
    if (!mf) return {};
    GreyImage image = PlayToGrey(mf, width, height, margin);
    KvxDeleteMetaFile(mf);
    return image;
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
    if (std::fclose(f) != 0 || !ok) return false;
    // Read back by libpng: the picture a reader is handed is the one the test drew.
    const DecodedImage back = DecodePng(ReadFileBytes(path));
    return back.ok() && back.width == image.width && back.height == image.height && GreyPixels(back) == image.pixels;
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

RECT BoundingBox(const GreyImage& image, bool dark) {
    RECT box{image.width, image.height, 0, 0};
    bool any = false;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.dark(x, y) == dark) {
                any = true;
                if (x < box.left) box.left = x;
                if (y < box.top) box.top = y;
                if (x + 1 > box.right) box.right = x + 1;
                if (y + 1 > box.bottom) box.bottom = y + 1;
            }
    return any ? box : RECT{0, 0, 0, 0};
}

std::vector<uint8_t> MetaBytes(HMETAFILE mf) {
    const UINT size = KvxGetMetaFileBitsEx(mf, 0, nullptr);
    std::vector<uint8_t> bytes(size);
    if (size) KvxGetMetaFileBitsEx(mf, size, bytes.data());
    return bytes;
}

std::vector<MetaRecord> MetaRecords(HMETAFILE mf) {
    const std::vector<uint8_t> bytes = MetaBytes(mf);
    std::vector<MetaRecord> records;
    auto word = [&](size_t at) { return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8)); };
    size_t at = 18;  // the metafile header
    while (at + 6 <= bytes.size()) {
        const uint32_t words = word(at) | (static_cast<uint32_t>(word(at + 2)) << 16);
        if (words < 3 || at + static_cast<size_t>(words) * 2 > bytes.size()) break;
        MetaRecord r;
        r.function = word(at + 4);
        for (size_t i = 3; i < words; ++i) r.words.push_back(word(at + i * 2));
        records.push_back(r);
        if (r.function == 0) break;
        at += static_cast<size_t>(words) * 2;
    }
    return records;
}

std::vector<TextRecord> TextRecords(HMETAFILE mf) {
    std::vector<TextRecord> texts;
    unsigned align = 0;
    for (const MetaRecord& r : MetaRecords(mf)) {
        if (r.function == 0x012E && !r.words.empty()) align = r.words[0];
        if (r.function != 0x0A32 || r.words.size() < 4) continue;
        TextRecord t;
        t.y = r.at(0);
        t.x = r.at(1);
        const int count = r.at(2);
        t.options = r.words[3];
        t.align = align;
        size_t at = (t.options & (ETO_OPAQUE | ETO_CLIPPED)) ? 8 : 4;
        for (int i = 0; i < count && at + static_cast<size_t>(i) / 2 < r.words.size(); ++i) {
            const uint16_t w = r.words[at + static_cast<size_t>(i) / 2];
            t.text += static_cast<char>(i % 2 == 0 ? (w & 0xFF) : (w >> 8));
        }
        at += (static_cast<size_t>(count) + 1) / 2;
        for (int i = 0; i < count && at + static_cast<size_t>(i) < r.words.size(); ++i)
            t.dx.push_back(r.at(at + static_cast<size_t>(i)));
        texts.push_back(t);
    }
    return texts;
}

std::vector<RECT> FillRecords(HMETAFILE mf) {
    std::vector<RECT> fills;
    auto add = [&fills](int l, int t, int r, int b) {
        fills.push_back({std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)});
    };
    for (const MetaRecord& r : MetaRecords(mf)) {
        if (r.function == 0x061D && r.words.size() >= 6) {
            const int h = r.at(2), w = r.at(3), y = r.at(4), x = r.at(5);
            add(x, y, x + w, y + h);
        } else if (r.function == 0x041B && r.words.size() >= 4) {
            add(r.at(3), r.at(2), r.at(1), r.at(0));
        }
    }
    return fills;
}

WindowSetup RecordedWindow(HMETAFILE mf) {
    WindowSetup w;
    for (const MetaRecord& r : MetaRecords(mf)) {
        if (r.function == 0x0103 && !r.words.empty()) w.mapMode = r.words[0];
        if (r.function == 0x020C && r.words.size() >= 2) {
            w.extY = r.at(0);
            w.extX = r.at(1);
        }
        if (r.function == 0x020B && r.words.size() >= 2) {
            w.orgY = r.at(0);
            w.orgX = r.at(1);
        }
    }
    return w;
}

bool HaveDecoder() {
#ifdef KVX_HAVE_ZXING
    return true;
#else
    return false;
#endif
}

Decoded DecodeLinear(const GreyImage& image, const std::string& format, bool code39Extended, bool codabarStartEnd) {
    Decoded out;
#ifdef KVX_HAVE_ZXING
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormatFromString(format));
    hints.setTryRotate(true);
    hints.setTryHarder(true);
    hints.setTryCode39ExtendedMode(code39Extended);
    hints.setReturnCodabarStartEnd(codabarStartEnd);
    const ZXing::Result r =
        ZXing::ReadBarcode(ZXing::ImageView(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum), hints);
    out.ok = r.isValid();
    if (out.ok) {
        out.text = r.text();
        out.format = ZXing::ToString(r.format());
        out.bytes.assign(r.bytes().begin(), r.bytes().end());
        out.identifier = r.symbologyIdentifier();
    }
#else
    (void)image;
    (void)format;
    (void)code39Extended;
    (void)codabarStartEnd;
#endif
    return out;
}

}  // namespace kvxtest
