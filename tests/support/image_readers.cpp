#include "support/image_readers.h"

#include <cairo.h>
#include <gif_lib.h>
#include <glib.h>
#include <librsvg/rsvg.h>
#include <png.h>
#include <poppler.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/draw_context.h"
#include "korvexa_platform.h"
#include "output/bitmap_exports.h"

namespace kvxtest {
namespace {

uint16_t Le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) { return Le16(b, at) | uint32_t{Le16(b, at + 2)} << 16; }
uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

DecodedImage Failed(std::string why) {
    DecodedImage image;
    image.error = std::move(why);
    return image;
}

DecodedImage Sized(int width, int height) {
    DecodedImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    return image;
}

Rgba FromColorref(COLORREF c) {
    return {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16), 255};
}

// The chunk structure of a PNG file: signature, IHDR first, every CRC right, IEND last and
// nothing after it.
std::string PngChunks(const std::vector<uint8_t>& b) {
    static constexpr uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    if (b.size() < 8 || std::memcmp(b.data(), kSignature, 8) != 0) return "no PNG signature";
    size_t at = 8;
    bool first = true;
    while (true) {
        if (at + 12 > b.size()) return "a chunk runs past the end of the file";
        const uint32_t length = Be32(b, at);
        if (length > b.size() - at - 12) return "a chunk runs past the end of the file";
        const std::string type(reinterpret_cast<const char*>(&b[at + 4]), 4);
        if (first && type != "IHDR") return "the first chunk is " + type + ", not IHDR";
        first = false;
        const uLong crc = crc32(0, &b[at + 4], static_cast<uInt>(length + 4));
        if (crc != Be32(b, at + 8 + length)) return "the CRC of chunk " + type + " is wrong";
        at += 12 + length;
        if (type == "IEND") return at == b.size() ? "" : "bytes after IEND";
    }
}

struct GifSource {
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
};

int ReadGifBytes(GifFileType* gif, GifByteType* buffer, int wanted) {
    auto* source = static_cast<GifSource*>(gif->UserData);
    const size_t take = std::min<size_t>(static_cast<size_t>(wanted), source->bytes->size() - source->at);
    std::memcpy(buffer, source->bytes->data() + source->at, take);
    source->at += take;
    return static_cast<int>(take);
}

// Cairo's ARGB32 (premultiplied, native order) made opaque on white: what a page shows.
DecodedImage FromCairo(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    DecodedImage image = Sized(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t v;
            std::memcpy(&v, data + static_cast<size_t>(y) * stride + 4 * static_cast<size_t>(x), 4);
            const unsigned a = v >> 24;
            auto over = [a](unsigned premultiplied) { return static_cast<uint8_t>(premultiplied + (255 - a)); };
            image.pixels[static_cast<size_t>(y) * w + x] = {over((v >> 16) & 0xFF), over((v >> 8) & 0xFF), over(v & 0xFF), 255};
        }
    return image;
}

// A white canvas of the size at the resolution, for a renderer to draw on.
struct Canvas {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    Canvas(double widthPoints, double heightPoints, double dpi) {
        const int w = std::max(1, static_cast<int>(std::ceil(widthPoints * dpi / 72.0)));
        const int h = std::max(1, static_cast<int>(std::ceil(heightPoints * dpi / 72.0)));
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    }
    ~Canvas() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
};

// PostScript's lines: each ends with CR, LF or CR LF.
std::vector<std::string> Lines(const std::vector<uint8_t>& bytes) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = static_cast<char>(bytes[i]);
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        lines.push_back(line);
        line.clear();
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::vector<double> Numbers(const std::string& text) {
    std::istringstream in(text);
    std::vector<double> numbers;
    std::string word;
    while (in >> word) {
        char* end = nullptr;
        const double v = std::strtod(word.c_str(), &end);
        if (end == word.c_str() || *end != '\0') break;
        numbers.push_back(v);
    }
    return numbers;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

std::string Quoted(const std::string& path) {
    std::string q = "'";
    for (char c : path) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::vector<uint8_t> CommandOutput(const std::string& command) {
    std::vector<uint8_t> out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.insert(out.end(), buffer, buffer + n);
        if (pclose(p) != 0) out.clear();
    }
    return out;
}

// A PNG a tool wrote into a scratch file beside the input.
DecodedImage RenderedPng(const std::string& command, const std::string& scratch, const char* tool) {
    std::remove(scratch.c_str());
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    const std::vector<uint8_t> png = ReadFileBytes(scratch);
    std::remove(scratch.c_str());
    if (status != 0 || png.empty()) return Failed(std::string(tool) + " could not render the file");
    DecodedImage image = DecodePng(png);
    if (!image.ok()) image.error = std::string(tool) + "'s PNG: " + image.error;
    return image;
}

// An EPS file of the vector kind (EPSF-3.0, no image of its own) rather than a raster one.
bool VectorEps(const std::vector<uint8_t>& bytes) {
    const std::vector<std::string> lines = Lines(bytes);
    return !lines.empty() && lines[0].find("EPSF-3.0") != std::string::npos;
}

// The numbers of a header line that starts with the key, or none.
std::vector<double> HeaderNumbers(const std::vector<uint8_t>& bytes, const char* key) {
    for (const std::string& line : Lines(bytes))
        if (StartsWith(line, key)) return Numbers(line.substr(std::strlen(key)));
    return {};
}

ReadBack VectorReadBack(std::string error, double width, double height) {
    ReadBack back;
    back.vector = true;
    back.error = std::move(error);
    back.page = {width, height, back.error};
    return back;
}

// How far a vector file's page may lie from the drawing's size, in points: what its numbers
// carry (a WMF's whole units of its units per inch, librsvg's single precision, EPS's eight digits).
double PageTolerance(const std::string& kind, const std::vector<uint8_t>& bytes, double points) {
    if (kind == "wmf") return 0.5 * 72.0 / std::max<int>(1, Le16(bytes, 14)) + 1e-9;
    return std::max(0.01, points * (kind == "eps" ? 1e-5 : 1e-6));
}

}  // namespace

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void MaskCreationDates(std::vector<uint8_t>& bytes) {
    const std::string text(bytes.begin(), bytes.end());
    for (const char* key : {"%%CreationDate: ", "/CreationDate ("}) {
        const size_t at = text.find(key);
        if (at == std::string::npos) continue;
        for (size_t i = at + std::strlen(key); i < text.size() && text[i] != '\r' && text[i] != '\n' && text[i] != ')';
             ++i)
            bytes[i] = 'X';
    }
}

DecodedImage DecodePng(const std::vector<uint8_t>& bytes) {
    const std::string structure = PngChunks(bytes);
    if (!structure.empty()) return Failed("PNG: " + structure);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        png_image_free(&image);
        return Failed(std::string("libpng: ") + image.message);
    }
    image.format = PNG_FORMAT_RGBA;
    DecodedImage out = Sized(static_cast<int>(image.width), static_cast<int>(image.height));
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return Failed(std::string("libpng: ") + image.message);
    }
    // A warning (extra image data, a damaged ancillary chunk) is a fault of the writer too.
    if (image.warning_or_error != 0) return Failed(std::string("libpng warns: ") + image.message);
    return out;
}

DecodedImage DecodeGif(const std::vector<uint8_t>& bytes) {
    GifSource source{&bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&source, ReadGifBytes, &error);
    if (gif == nullptr) return Failed(std::string("giflib: ") + GifErrorString(error));
    std::string why;
    DecodedImage out;
    if (DGifSlurp(gif) != GIF_OK) {
        why = std::string("giflib: ") + GifErrorString(gif->Error);
    } else if (gif->ImageCount != 1) {
        why = "GIF: " + std::to_string(gif->ImageCount) + " images";
    } else {
        const SavedImage& saved = gif->SavedImages[0];
        const GifImageDesc& d = saved.ImageDesc;
        const ColorMapObject* map = d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap;
        if (d.Left != 0 || d.Top != 0 || d.Width != gif->SWidth || d.Height != gif->SHeight) {
            why = "GIF: the image is not the whole screen";
        } else if (d.Interlace) {
            why = "GIF: interlaced";
        } else if (map == nullptr) {
            why = "GIF: no colour table";
        } else if (source.at != bytes.size()) {
            why = "GIF: bytes after the trailer";
        } else {
            out = Sized(d.Width, d.Height);
            for (size_t i = 0; i < out.pixels.size() && why.empty(); ++i) {
                const int index = saved.RasterBits[i];
                if (index >= map->ColorCount) why = "GIF: a pixel outside the colour table";
                else out.pixels[i] = {map->Colors[index].Red, map->Colors[index].Green, map->Colors[index].Blue, 255};
            }
        }
    }
    DGifCloseFile(gif, &error);
    return why.empty() ? out : Failed(why);
}

DecodedImage DecodeBmp(const std::vector<uint8_t>& b) {
    if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') return Failed("BMP: no file header");
    if (Le32(b, 2) != b.size()) return Failed("BMP: the file size field is not the file's size");
    const uint32_t offset = Le32(b, 10), headerSize = Le32(b, 14);
    // An OS/2 core header (12 bytes, 16-bit sizes, three-byte colours) or an information header.
    const bool core = headerSize == 12;
    if ((!core && headerSize < 40) || 14 + uint64_t{headerSize} > b.size()) return Failed("BMP: no information header");
    const int32_t width = core ? Le16(b, 18) : static_cast<int32_t>(Le32(b, 18));
    const int32_t height = core ? static_cast<int16_t>(Le16(b, 20)) : static_cast<int32_t>(Le32(b, 22));
    const uint16_t planes = Le16(b, core ? 22 : 26), bits = Le16(b, core ? 24 : 28);
    const uint32_t compression = core ? 0 : Le32(b, 30), used = core ? 0 : Le32(b, 46);
    if (width < 1 || height == 0 || planes != 1 || compression != 0) return Failed("BMP: an unexpected header");
    if (bits != 1 && bits != 24 && bits != 32) return Failed("BMP: " + std::to_string(bits) + " bits per pixel");
    const uint32_t colours = bits == 1 ? (used != 0 ? used : 2) : used;
    const size_t entrySize = core ? 3 : 4;
    const uint64_t table = 14 + uint64_t{headerSize};
    if (bits == 1 && (colours > 2 || colours == 0)) return Failed("BMP: a one-bit image without two colours");
    const uint64_t rows = height < 0 ? -int64_t{height} : height;
    const uint64_t stride = (uint64_t{bits} * static_cast<uint64_t>(width) + 31) / 32 * 4;
    if (offset < table + entrySize * colours || offset + stride * rows > b.size())
        return Failed("BMP: the pixels do not fit the file");
    DecodedImage out = Sized(width, static_cast<int>(rows));
    for (uint64_t y = 0; y < rows; ++y) {
        const size_t row = offset + static_cast<size_t>((height > 0 ? rows - 1 - y : y) * stride);
        for (int x = 0; x < width; ++x) {
            Rgba& p = out.pixels[static_cast<size_t>(y) * width + x];
            if (bits == 1) {
                const size_t entry = table + entrySize * static_cast<size_t>((b[row + x / 8] >> (7 - x % 8)) & 1);
                if (entry + entrySize > offset) return Failed("BMP: a pixel outside the colour table");
                p = {b[entry + 2], b[entry + 1], b[entry], 255};
            } else {
                const size_t at = row + static_cast<size_t>(x) * (bits / 8);
                p = {b[at + 2], b[at + 1], b[at], 255};
            }
        }
    }
    return out;
}

DecodedImage DecodePcx(const std::vector<uint8_t>& b) {
    if (b.size() < 128 || b[0] != 10) return Failed("PCX: no header");
    if (b[2] != 1 || b[3] != 1 || b[65] != 1) return Failed("PCX: not a run-length image of one plane of one bit");
    const int xmin = Le16(b, 4), ymin = Le16(b, 6), xmax = Le16(b, 8), ymax = Le16(b, 10);
    const size_t bytesPerLine = Le16(b, 66);
    if (xmax < xmin || ymax < ymin) return Failed("PCX: an empty window");
    const int width = xmax - xmin + 1, height = ymax - ymin + 1;
    if (bytesPerLine * 8 < static_cast<size_t>(width)) return Failed("PCX: lines shorter than the width");
    // ZSoft's rule: a scan line's byte count is even, whatever the width.
    if (bytesPerLine % 2 != 0) return Failed("PCX: an odd number of bytes per line");
    std::vector<uint8_t> data;
    const size_t wanted = bytesPerLine * static_cast<size_t>(height);
    size_t at = 128;
    while (data.size() < wanted && at < b.size()) {
        const uint8_t v = b[at++];
        if ((v & 0xC0) != 0xC0) {
            data.push_back(v);
            continue;
        }
        if (at == b.size()) return Failed("PCX: a run without its byte");
        data.insert(data.end(), v & 0x3F, b[at++]);
    }
    if (data.size() < wanted) return Failed("PCX: the rows end early");
    if (data.size() > wanted || at != b.size()) return Failed("PCX: data after the last row");
    const Rgba palette[2] = {{b[16], b[17], b[18], 255}, {b[19], b[20], b[21], 255}};
    DecodedImage out = Sized(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out.pixels[static_cast<size_t>(y) * width + x] =
                palette[(data[static_cast<size_t>(y) * bytesPerLine + x / 8] >> (7 - x % 8)) & 1];
    return out;
}

DecodedImage DecodeRasterEps(const std::vector<uint8_t>& bytes) {
    const std::vector<std::string> lines = Lines(bytes);
    if (lines.empty() || !StartsWith(lines[0], "%!PS-Adobe-") || lines[0].find("EPSF-") == std::string::npos)
        return Failed("EPS: no EPSF header");
    bool box = false, endComments = false;
    Rgba colour{0, 0, 0, 255}, filled{255, 255, 255, 255};
    long bytesPerRow = -1;
    size_t i = 1;
    for (; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        const std::vector<double> n = Numbers(l);
        if (StartsWith(l, "%%BoundingBox:")) {
            box = Numbers(l.substr(14)).size() == 4;
        } else if (l == "%%EndComments") {
            endComments = true;
        } else if (n.size() == 3 && l.find("setrgbcolor") != std::string::npos) {
            auto c = [](double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
            colour = {c(n[0]), c(n[1]), c(n[2]), 255};
        } else if (l.find(" fill") != std::string::npos) {
            filled = colour;  // the background painted under the image
        } else if (StartsWith(l, "/picstr ")) {
            bytesPerRow = std::strtol(l.c_str() + 8, nullptr, 10);
        } else if (l == "image" || l == "imagemask") {
            break;
        }
    }
    if (!box || !endComments) return Failed("EPS: no bounding box or end of comments");
    if (i + 1 >= lines.size() || bytesPerRow < 1 || i < 2) return Failed("EPS: no image");
    const bool mask = lines[i] == "imagemask";
    const std::vector<double> operands = Numbers(lines[i - 2]);
    if (operands.size() < 2 || lines[i - 1] != "{currentfile picstr readhexstring pop}")
        return Failed("EPS: the image operands are not there");
    const long width = static_cast<long>(operands[0]), height = static_cast<long>(operands[1]);
    const std::string& hex = lines[i + 1];
    if (width < 1 || (width + 7) / 8 != bytesPerRow || height < 1 || hex.size() != static_cast<size_t>(2 * bytesPerRow * height) ||
        i + 2 != lines.size())
        return Failed("EPS: the hexadecimal data is not rows x bytes per row");
    if (hex.find_first_not_of("0123456789abcdef") != std::string::npos) return Failed("EPS: not hexadecimal");
    DecodedImage out = Sized(static_cast<int>(width), static_cast<int>(height));
    for (long y = 0; y < height; ++y)
        for (long x = 0; x < width; ++x) {
            const size_t at = static_cast<size_t>((y * bytesPerRow + x / 8) * 2);
            const int byte = std::stoi(hex.substr(at, 2), nullptr, 16);
            const int bit = (byte >> (7 - x % 8)) & 1;
            // image: a sample 0 is black; imagemask (false): a sample 0 is painted in the colour.
            out.pixels[static_cast<size_t>(y * width + x)] =
                mask ? (bit == 0 ? colour : filled) : (bit == 0 ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255});
        }
    return out;
}

std::string CheckWmf(const std::vector<uint8_t>& b) {
    if (b.size() < 22 + 18 + 6) return "WMF: too short";
    if (Le32(b, 0) != 0x9AC6CDD7u) return "WMF: no placeable key";
    uint16_t sum = 0;
    for (size_t i = 0; i < 20; i += 2) sum ^= Le16(b, i);
    if (sum != Le16(b, 20)) return "WMF: the placeable checksum is wrong";
    if (Le16(b, 14) == 0) return "WMF: no units per inch";
    const auto left = static_cast<int16_t>(Le16(b, 6)), top = static_cast<int16_t>(Le16(b, 8));
    const auto right = static_cast<int16_t>(Le16(b, 10)), bottom = static_cast<int16_t>(Le16(b, 12));
    if (right <= left || bottom <= top) return "WMF: an empty bounding box";
    const size_t h = 22;
    if (Le16(b, h) != 1 && Le16(b, h) != 2) return "WMF: not a metafile header";
    if (Le16(b, h + 2) != 9) return "WMF: a header of another size";
    if (uint64_t{Le32(b, h + 6)} * 2 != b.size() - h) return "WMF: the size field is not the metafile's size";
    uint32_t largest = 0;
    for (size_t at = h + 18;;) {
        if (at + 6 > b.size()) return "WMF: no end record";
        const uint32_t words = Le32(b, at);
        const uint16_t function = Le16(b, at + 4);
        if (words < 3 || uint64_t{words} * 2 > b.size() - at) return "WMF: a record runs past the end";
        largest = std::max(largest, words);
        at += size_t{words} * 2;
        if (function == 0) {
            if (words != 3) return "WMF: an end record of another size";
            if (at != b.size()) return "WMF: records after the end record";
            break;
        }
    }
    if (Le32(b, h + 12) < largest) return "WMF: the largest record is larger than the header says";
    return "";
}

std::string CheckVectorEps(const std::vector<uint8_t>& bytes) {
    const std::vector<std::string> lines = Lines(bytes);
    if (lines.empty() || lines[0] != "%!PS-Adobe-3.0 EPSF-3.0") return "EPS: no EPSF-3.0 header";
    bool box = false, endComments = false;
    for (const std::string& l : lines) {
        if (StartsWith(l, "%%BoundingBox:")) {
            const std::vector<double> n = Numbers(l.substr(14));
            box = n.size() == 4 && n[2] > n[0] && n[3] > n[1];
        }
        if (l == "%%EndComments") endComments = true;
    }
    if (!box) return "EPS: no bounding box of a picture";
    if (!endComments) return "EPS: no end of comments";
    if (lines.back() != "%%EOF") return "EPS: no %%EOF at the end";
    return "";
}

DocumentSize SvgSize(const std::vector<uint8_t>& bytes) {
    DocumentSize size;
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(bytes.data(), bytes.size(), &error);
    if (handle == nullptr) {
        size.error = std::string("librsvg: ") + (error != nullptr ? error->message : "no document");
        if (error != nullptr) g_error_free(error);
        return size;
    }
    rsvg_handle_set_dpi(handle, 72);
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &size.width, &size.height)) size.error = "librsvg: no size";
    g_object_unref(handle);
    return size;
}

DocumentSize PdfSize(const std::vector<uint8_t>& bytes) {
    DocumentSize size;
    GBytes* data = g_bytes_new(bytes.data(), bytes.size());
    GError* error = nullptr;
    PopplerDocument* document = poppler_document_new_from_bytes(data, nullptr, &error);
    g_bytes_unref(data);
    if (document == nullptr) {
        size.error = std::string("poppler: ") + (error != nullptr ? error->message : "no document");
        if (error != nullptr) g_error_free(error);
        return size;
    }
    if (poppler_document_get_n_pages(document) != 1) {
        size.error = "PDF: not one page";
    } else {
        PopplerPage* page = poppler_document_get_page(document, 0);
        poppler_page_get_size(page, &size.width, &size.height);
        g_object_unref(page);
    }
    g_object_unref(document);
    return size;
}

DecodedImage RenderSvg(const std::vector<uint8_t>& bytes, double dpi) {
    const DocumentSize size = SvgSize(bytes);
    if (!size.error.empty()) return Failed(size.error);
    RsvgHandle* handle = rsvg_handle_new_from_data(bytes.data(), bytes.size(), nullptr);
    Canvas canvas(size.width, size.height, dpi);
    cairo_scale(canvas.cr, dpi / 72.0, dpi / 72.0);
    const RsvgRectangle viewport{0, 0, size.width, size.height};
    GError* error = nullptr;
    const bool drawn = rsvg_handle_render_document(handle, canvas.cr, &viewport, &error);
    g_object_unref(handle);
    if (!drawn) {
        const std::string why = std::string("librsvg: ") + (error != nullptr ? error->message : "not drawn");
        if (error != nullptr) g_error_free(error);
        return Failed(why);
    }
    return FromCairo(canvas.surface);
}

DecodedImage RenderPdf(const std::vector<uint8_t>& bytes, double dpi) {
    const DocumentSize size = PdfSize(bytes);
    if (!size.error.empty()) return Failed(size.error);
    GBytes* data = g_bytes_new(bytes.data(), bytes.size());
    PopplerDocument* document = poppler_document_new_from_bytes(data, nullptr, nullptr);
    g_bytes_unref(data);
    PopplerPage* page = poppler_document_get_page(document, 0);
    Canvas canvas(size.width, size.height, dpi);
    cairo_scale(canvas.cr, dpi / 72.0, dpi / 72.0);
    poppler_page_render(page, canvas.cr);
    g_object_unref(page);
    g_object_unref(document);
    return FromCairo(canvas.surface);
}

DecodedImage DecodeImage(const std::string& kind, const std::vector<uint8_t>& bytes) {
    if (kind == "png") return DecodePng(bytes);
    if (kind == "gif") return DecodeGif(bytes);
    if (kind == "bmp" || kind == "dib") return DecodeBmp(bytes);
    if (kind == "pcx") return DecodePcx(bytes);
    if (kind == "eps") return DecodeRasterEps(bytes);
    return Failed("no reader for " + kind);
}

MonoPicture ReadMonoBitmap(HBITMAP bitmap) {
    MonoPicture picture;
    BITMAP info;
    std::memset(&info, 0, sizeof info);
    if (bitmap == nullptr || KvxGetObjectA(bitmap, sizeof info, &info) == 0 || info.bmBitsPixel != 1) return picture;
    std::vector<uint8_t> rows(static_cast<size_t>(info.bmWidthBytes) * static_cast<size_t>(info.bmHeight));
    if (KvxGetBitmapBits(bitmap, static_cast<LONG>(rows.size()), rows.data()) != static_cast<LONG>(rows.size()))
        return picture;
    picture.width = info.bmWidth;
    picture.height = info.bmHeight;
    picture.bits.resize(static_cast<size_t>(info.bmWidth) * static_cast<size_t>(info.bmHeight));
    for (int y = 0; y < info.bmHeight; ++y)
        for (int x = 0; x < info.bmWidth; ++x)
            picture.bits[static_cast<size_t>(y) * info.bmWidth + x] =
                (rows[static_cast<size_t>(y) * info.bmWidthBytes + x / 8] >> (7 - x % 8)) & 1;
    return picture;
}

std::string ComparePixels(const DecodedImage& decoded, const MonoPicture& picture, COLORREF bar, COLORREF background,
                          bool clearBackground) {
    if (!decoded.ok()) return decoded.error;
    if (decoded.width != picture.width || decoded.height != picture.height)
        return "the file is " + std::to_string(decoded.width) + "x" + std::to_string(decoded.height) +
               " pixels, the bitmap " + std::to_string(picture.width) + "x" + std::to_string(picture.height);
    const Rgba colours[2] = {FromColorref(bar), FromColorref(background)};
    size_t differing = 0;
    std::string first;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const int bit = picture.at(x, y);
            const Rgba& got = decoded.at(x, y);
            const bool same = bit == 1 && clearBackground ? got.a == 0 : got == colours[bit];
            if (same) continue;
            if (differing++ == 0) {
                char text[160];
                std::snprintf(text, sizeof text, "pixel (%d, %d) is %u,%u,%u alpha %u where the bitmap has the %s", x,
                              y, got.r, got.g, got.b, got.a, bit == 0 ? "bar colour" : "background");
                first = text;
            }
        }
    return differing == 0 ? "" : first + " (" + std::to_string(differing) + " pixels differ)";
}

std::string CompareImages(const DecodedImage& a, const DecodedImage& b) {
    if (!a.ok()) return a.error;
    if (!b.ok()) return b.error;
    if (a.width != b.width || a.height != b.height)
        return "the pictures are " + std::to_string(a.width) + "x" + std::to_string(a.height) + " and " +
               std::to_string(b.width) + "x" + std::to_string(b.height) + " pixels";
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (!(a.at(x, y) == b.at(x, y)))
                return "the pictures differ at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return "";
}

std::vector<uint8_t> GreyPixels(const DecodedImage& image) {
    std::vector<uint8_t> grey(image.pixels.size());
    for (size_t i = 0; i < grey.size(); ++i) {
        const Rgba& p = image.pixels[i];
        const unsigned shade = (p.r * 299u + p.g * 587u + p.b * 114u) / 1000u;
        grey[i] = static_cast<uint8_t>((shade * p.a + 255u * (255u - p.a)) / 255u);
    }
    return grey;
}

DecodedImage ReadWithImageMagick(const std::string& path) {
    const std::vector<uint8_t> pam = CommandOutput("convert " + Quoted(path) + " -depth 8 pam:- 2>/dev/null");
    // The PAM header: WIDTH, HEIGHT, DEPTH (tuple size), MAXVAL 255, ENDHDR.
    const std::string text(pam.begin(), pam.end());
    const size_t end = text.find("ENDHDR\n");
    if (pam.empty() || text.rfind("P7\n", 0) != 0 || end == std::string::npos)
        return Failed("ImageMagick could not read " + path);
    std::istringstream header(text.substr(3, end - 3));
    std::string key;
    int width = 0, height = 0, depth = 0, maxval = 0;
    while (header >> key) {
        if (key == "WIDTH") header >> width;
        else if (key == "HEIGHT") header >> height;
        else if (key == "DEPTH") header >> depth;
        else if (key == "MAXVAL") header >> maxval;
        else if (key == "TUPLTYPE") header >> key;
    }
    const size_t at = end + 7;
    if (width < 1 || height < 1 || depth < 1 || depth > 4 || maxval != 255 ||
        pam.size() - at != static_cast<size_t>(width) * height * depth)
        return Failed("ImageMagick gave a picture of another shape for " + path);
    DecodedImage out = Sized(width, height);
    for (size_t i = 0; i < out.pixels.size(); ++i) {
        const uint8_t* t = &pam[at + i * depth];
        out.pixels[i] = depth < 3 ? Rgba{t[0], t[0], t[0], depth == 2 ? t[1] : uint8_t{255}}
                                  : Rgba{t[0], t[1], t[2], depth == 4 ? t[3] : uint8_t{255}};
    }
    return out;
}

DecodedImage RenderWithGhostscript(const std::string& path, int dpi) {
    const std::string png = path + ".gs.png";
    return RenderedPng("gs -q -dBATCH -dNOPAUSE -dSAFER -dEPSCrop -r" + std::to_string(dpi) +
                           " -sDEVICE=png16m -sOutputFile=" + Quoted(png) + " " + Quoted(path),
                       png, "Ghostscript");
}

DecodedImage RenderWithLibwmf(const std::string& path, int maxSide) {
    const std::string png = path + ".wmf.png";
    const std::string side = std::to_string(maxSide);
    return RenderedPng("wmf2gd -t png --maxwidth=" + side + " --maxheight=" + side + " --maxpect -o " + Quoted(png) +
                           " " + Quoted(path),
                       png, "libwmf");
}

std::string KindOfFile(const std::string& path) {
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string kind = path.substr(dot + 1);
    for (char& c : kind) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return kind;
}

ReadBack ReadBackBytes(const std::string& kind, const std::vector<uint8_t>& bytes) {
    if (kind == "wmf") {
        const std::string why = CheckWmf(bytes);
        if (!why.empty()) return VectorReadBack(why, 0, 0);
        const double unit = 72.0 / Le16(bytes, 14);
        return VectorReadBack("", (static_cast<int16_t>(Le16(bytes, 10)) - static_cast<int16_t>(Le16(bytes, 6))) * unit,
                              (static_cast<int16_t>(Le16(bytes, 12)) - static_cast<int16_t>(Le16(bytes, 8))) * unit);
    }
    if (kind == "eps" && VectorEps(bytes)) {
        const std::string why = CheckVectorEps(bytes);
        const std::vector<double> box = HeaderNumbers(bytes, "%%BoundingBox:");
        if (!why.empty() || box.size() != 4) return VectorReadBack(why.empty() ? "EPS: no bounding box" : why, 0, 0);
        return VectorReadBack("", box[2] - box[0], box[3] - box[1]);
    }
    if (kind == "svg" || kind == "pdf") {
        const DocumentSize size = kind == "svg" ? SvgSize(bytes) : PdfSize(bytes);
        return VectorReadBack(size.error, size.width, size.height);
    }
    ReadBack back;
    back.image = DecodeImage(kind, bytes);
    back.error = back.image.error;
    return back;
}

ReadBack ReadBackFile(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    if (bytes.empty()) {
        ReadBack back;
        back.error = path + ": no file, or an empty one";
        return back;
    }
    return ReadBackBytes(KindOfFile(path), bytes);
}

std::string FileShowsPicture(const std::string& path, const MonoPicture& picture, COLORREF bar, COLORREF background,
                             bool clearBackground) {
    const ReadBack back = ReadBackFile(path);
    if (!back.ok()) return back.error;
    if (back.vector) return path + " is a vector file, not a picture";
    return ComparePixels(back.image, picture, bar, background, clearBackground);
}

FileDrawing BarCodefDrawing(const RECT& rect, const LOGFONTA& font, const BarParams& params) {
    return {FileExport::kBarCodef, rect, font, params, {}, nullptr};
}

FileDrawing BarCodef2Drawing(HDC dc, const RECT& rect, const LOGFONTA& font, const SIZE& size,
                             const BarParams& params) {
    return {FileExport::kBarCodef2, rect, font, params, size, dc};
}

FileDrawing WholePixelDrawing(const RECT& rect, const LOGFONTA& font, const BarParams& params) {
    return {FileExport::kWholePixels, rect, font, params, {}, nullptr};
}

FileDrawing BarCdsDrawing(const std::string& data) {
    FileDrawing d;
    BarCdrd(&d.params, &d.font);
    std::snprintf(d.params.data, sizeof d.params.data, "%s", data.c_str());
    int32_t wd = 0, ht = 0;
    KvxGetStoredSetting("wd", nullptr, 0, &wd);
    KvxGetStoredSetting("ht", nullptr, 0, &ht);
    d.rect = {0, 0, wd, ht};
    return d;
}

MonoPicture PictureOfDrawing(const FileDrawing& drawing) {
    FileDrawing d = drawing;  // the exports write their results into the block and the rectangle
    HBITMAP bitmap = nullptr;
    switch (d.how) {
        case FileExport::kBarCodef:
            BarCodeb(nullptr, &d.rect, &d.font, &d.params, &bitmap, nullptr);
            break;
        case FileExport::kBarCodef2:
            d.params.fcolour = 0x000000;
            d.params.bcolour = 0xFFFFFF;
            BarCodeb2(d.dc, nullptr, &d.rect, &d.font, &d.size, &d.params, &bitmap, nullptr);
            break;
        case FileExport::kWholePixels: {
            kvx::DrawContext ctx;
            kvx::WholePixelBitmap(ctx, nullptr, &d.rect, &d.font, &d.params, &bitmap);
            break;
        }
    }
    MonoPicture picture = ReadMonoBitmap(bitmap);
    if (bitmap != nullptr) KvxDeleteObject(bitmap);
    return picture;
}

std::string CheckDrawnBytes(const std::string& kind, const std::vector<uint8_t>& bytes, const FileDrawing& drawing) {
    const ReadBack back = ReadBackBytes(kind, bytes);
    if (!back.ok()) return back.error;
    if (back.vector) {
        FileDrawing d = drawing;
        if (kind == "eps") d.params.brdr = 0;  // a vector EPS is drawn without the border
        HMETAFILE metafile = nullptr;
        BarCodem(nullptr, &d.rect, &d.font, &d.params, &metafile, nullptr);
        if (metafile == nullptr)
            return "the " + kind + " file was written, its drawing fails (BarCodem: errcode " +
                   std::to_string(d.params.errcode) + ")";
        KvxDeleteMetaFile(metafile);
        const double w = d.params.width * 72.0 / 2540, h = d.params.height * 72.0 / 2540;
        if (std::fabs(back.page.width - w) > PageTolerance(kind, bytes, w) ||
            std::fabs(back.page.height - h) > PageTolerance(kind, bytes, h)) {
            char text[160];
            std::snprintf(text, sizeof text, "the %s page is %.4f x %.4f points, the drawing %.4f x %.4f", kind.c_str(),
                          back.page.width, back.page.height, w, h);
            return text;
        }
        return "";
    }
    const MonoPicture picture = PictureOfDrawing(drawing);
    if (picture.bits.empty()) return "the drawing makes no bitmap to compare the file with";
    const BarParams& p = drawing.params;
    const bool clear = kind == "png" && drawing.how != FileExport::kBarCodef2 && (p.flags & KVX_FLAG_TRANSP) != 0;
    return ComparePixels(back.image, picture, p.fcolour, p.bcolour, clear);
}

std::string CheckDrawnFile(const std::string& path, const FileDrawing& drawing) {
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    if (bytes.empty()) return path + ": no file, or an empty one";
    return CheckDrawnBytes(KindOfFile(path), bytes, drawing);
}

}  // namespace kvxtest
