#include "output.h"

#include <strings.h>
#include <unistd.h>

#include <cairo-pdf.h>
#include <cerrno>
#include <cairo-svg.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "korvexa_platform.h"
#include "messages.h"
#include "readability.h"

namespace kvxcli {
namespace {

constexpr FileFormat kFormats[] = {
    {"png", "PNG", FileFormat::kBitmap, false},           {"bmp", "BMP", FileFormat::kBitmap, false},
    {"gif", "GIF", FileFormat::kBitmap, false},           {"pcx", "PCX", FileFormat::kBitmap, false},
    {"dib", "DIB", FileFormat::kBitmap, true},            {"eps", "EPS", FileFormat::kVector, false},
    {"wmf", "placeable WMF", FileFormat::kVector, false}, {"svg", "SVG", FileFormat::kCairo, false},
    {"pdf", "PDF", FileFormat::kCairo, false},
};

const FileFormat* FormatByExtension(const char* extension) {
    for (const FileFormat& f : kFormats)
        if (strcasecmp(extension, f.extension) == 0) return &f;
    return nullptr;
}

KvxSIZE ParseSize(const std::string& text) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) throw UsageError{"--size must be WIDTHxHEIGHT in pixels, not '" + text + "'"};
    KvxSIZE s{ParseInt(text.substr(0, x), "--size width"), ParseInt(text.substr(x + 1), "--size height")};
    if (s.cx < 1 || s.cy < 1 || s.cx > 20000 || s.cy > 20000)
        throw UsageError{"--size must be from 1x1 to 20000x20000 pixels"};
    return s;
}

KvxRECT ParseRect(const std::string& text) {
    int32_t v[4];
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t comma = i < 3 ? text.find(',', start) : text.size();
        if (comma == std::string::npos) throw UsageError{"--rect must be LEFT,TOP,RIGHT,BOTTOM in 0.01 mm"};
        v[i] = ParseInt(text.substr(start, comma - start), "--rect");
        start = comma + 1;
    }
    return KvxRECT{v[0], v[1], v[2], v[3]};
}

// A scratch folder, for a file that goes to standard output; removed with what it holds.
class ScratchFolder {
public:
    ScratchFolder() {
        const char* tmp = std::getenv("TMPDIR");
        path_ = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/korvexa-XXXXXX";
        if (mkdtemp(path_.data()) == nullptr) throw Failure{"cannot make a scratch folder: " + path_};
    }
    ~ScratchFolder() {
        if (!file_.empty()) std::remove(file_.c_str());
        rmdir(path_.c_str());
    }
    const std::string& File(const char* extension) { return file_ = path_ + "/symbol." + extension; }

private:
    std::string path_, file_;
};

bool CopyToStandardOutput(const std::string& bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
}

// Bytes made here go to their target as the library writes its files; false for standard output.
bool Deliver(const std::string& bytes, const std::string& target, BarParams& params) {
    if (target == "-") {
        if (!CopyToStandardOutput(bytes)) throw Failure{std::string("standard output: ") + std::strerror(errno)};
        return false;
    }
    if (!KvxWriteFile(target.c_str(), bytes.data(), bytes.size())) {
        params.errcode = KVX_ERR_FILE;
        throw Failure{target + ": " + DrawingError(params)};
    }
    return true;
}

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The symbol's metafile played onto a cairo SVG or PDF surface of the drawing's physical size.
std::string CairoDocument(const FileFormat& format, SymbolRequest& r, KvxRECT rect) {
    KvxHMETAFILE metafile = nullptr;
    BarCodem(nullptr, &rect, &r.font, &r.params, &metafile, nullptr);
    if (metafile == nullptr) throw Failure{DrawingError(r.params)};
    const int32_t w = r.params.width, h = r.params.height;  // 0.01 mm
    constexpr double kPointsPerUnit = 72.0 / 2540.0;
    std::string bytes;
    cairo_surface_t* surface =
        format.extension[0] == 's'
            ? cairo_svg_surface_create_for_stream(AppendBytes, &bytes, w * kPointsPerUnit, h * kPointsPerUnit)
            : cairo_pdf_surface_create_for_stream(AppendBytes, &bytes, w * kPointsPerUnit, h * kPointsPerUnit);
    cairo_t* cr = cairo_create(surface);
    // Device units of 0.01 mm: the recording's window maps onto a viewport of the drawing's size.
    cairo_scale(cr, kPointsPerUnit, kPointsPerUnit);
    KvxHDC dc = KvxCreateCairoDC(cr, 2540, 2540);
    bool played = false;
    if (dc != nullptr) {
        KvxSetMapMode(dc, KVX_MM_ANISOTROPIC);
        KvxSetViewportOrgEx(dc, 0, 0, nullptr);
        KvxSetViewportExtEx(dc, w, h, nullptr);
        played = KvxPlayMetaFile(dc, metafile) != 0;
        KvxDeleteDC(dc);
    }
    KvxDeleteMetaFile(metafile);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (!played || status != CAIRO_STATUS_SUCCESS)
        throw Failure{std::string("cannot make the ") + format.name + " document: " +
                      (played ? cairo_status_to_string(status) : "the drawing did not play")};
    return bytes;
}

std::string Millimetres(const BarParams& p, const FileFormat& f, const std::string& target) {
    char text[64];
    std::snprintf(text, sizeof text, "%s %.2fx%.2f mm: ", f.name, p.width / 100.0, p.height / 100.0);
    return text + target;
}

}  // namespace

const FileFormat* FormatOfName(const std::string& file) {
    const size_t dot = file.rfind('.');
    if (dot == std::string::npos || file.find('/', dot) != std::string::npos) return nullptr;
    return FormatByExtension(file.c_str() + dot + 1);
}

std::string Extensions() {
    std::string list;
    for (const FileFormat& f : kFormats) list += std::string(list.empty() ? "." : " .") + f.extension;
    return list;
}

void Placement::AddTo(Arguments& a) {
    a.Value("rect", 0, "L,T,R,B", "drawing rectangle in 0.01 mm (default 0,0,3500,1500)",
            [this](const std::string& v) { rect = ParseRect(v); });
    a.Value("size", 0, "WxH", "render to exactly W x H pixels (bitmap formats and EPS)", [this](const std::string& v) {
        size = ParseSize(v);
        sized = true;
    });
    a.Value("dpi", 0, "N", "resolution of bitmap files (default 600)", [this](const std::string& v) {
        dpi = ParseInt(v, "--dpi");
        if (dpi < 1 || dpi > 10000) throw UsageError{"--dpi must be from 1 to 10000"};
    });
    a.Value("format", 0, "EXT", "the file format, whatever the file name says (needed for -o -)",
            [this](const std::string& v) {
                format = FormatByExtension(v.c_str() + (v[0] == '.' ? 1 : 0));
                if (format == nullptr) throw UsageError{"--format must be one of " + Extensions() + ", not '" + v + "'"};
            });
}

const FileFormat& Placement::FormatFor(const std::string& target) const {
    const FileFormat* f = format != nullptr ? format : target == "-" ? nullptr : FormatOfName(target);
    if (f == nullptr) {
        if (target == "-") throw UsageError{"-o - writes to standard output: say the format with --format EXT"};
        throw UsageError{"cannot tell the format of '" + target + "': use " + Extensions() + " or --format"};
    }
    if (sized && f->kind != FileFormat::kBitmap && std::strcmp(f->extension, "eps") != 0)
        throw UsageError{std::string("--size makes a bitmap: a ") + f->name + " file cannot be written at a pixel size"};
    if (f->needsSize && !sized)
        throw UsageError{std::string("a .") + f->extension + " file is written at a pixel size: add --size WxH"};
    return *f;
}

std::string DrawToTarget(SymbolRequest r, const Placement& place, const std::string& target, std::string* warning) {
    const FileFormat& f = place.FormatFor(target);
    if (place.dpi > 0) SetDpi(place.dpi, place.dpi);
    int32_t dpiX = 0, dpiY = 0;
    GetDpi(&dpiX, &dpiY);
    const bool toStandardOutput = target == "-";
    if (warning != nullptr)
        *warning = ReadabilityWarning(r, place.rect, place.sized ? &place.size : nullptr,
                                      f.kind == FileFormat::kBitmap ? dpiX : 0);

    if (f.kind == FileFormat::kCairo) {
        const std::string bytes = CairoDocument(f, r, place.rect);
        if (!Deliver(bytes, target, r.params)) return {};
        return Millimetres(r.params, f, target);
    }

    // The library writes the file and tells its format by the extension: a file going to
    // standard output, or named otherwise, is made in a scratch folder and copied.
    std::optional<ScratchFolder> scratch;
    if (toStandardOutput || FormatOfName(target) != &f) scratch.emplace();
    const std::string file = scratch ? scratch->File(f.extension) : target;
    KvxRECT rect = place.rect;
    KvxSIZE size = place.size;
    const int32_t result = place.sized ? BarCodef2(nullptr, nullptr, &rect, &r.font, &size, &r.params, file.c_str())
                                       : BarCodef(nullptr, &rect, &r.font, &r.params, file.c_str());
    if (result == 0) throw Failure{(toStandardOutput ? "" : target + ": ") + DrawingError(r.params)};
    if (scratch) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!Deliver(bytes, target, r.params)) return {};
    }
    char text[96];
    if (place.sized) {
        std::snprintf(text, sizeof text, "%s %dx%d pixels: ", f.name, size.cx, size.cy);
    } else if (f.kind == FileFormat::kVector) {
        return Millimetres(r.params, f, target);
    } else {
        // The pixel size of the bitmap the file was made from, as the bitmap export sizes it.
        const int32_t W = rect.right - rect.left, H = rect.bottom > rect.top ? rect.bottom - rect.top : rect.top - rect.bottom;
        const uint32_t w = static_cast<uint32_t>(dpiX * W) / 2540u, h = static_cast<uint32_t>(dpiY * H) / 2540u;
        std::snprintf(text, sizeof text, "%s %ux%u pixels at %d dpi: ", f.name, w % 16 ? w + 16 - w % 16 : w, h, dpiX);
    }
    return text + target;
}

}  // namespace kvxcli
