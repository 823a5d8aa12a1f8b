#include "output.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "faithful.h"
#include "korvexa_platform.h"
#include "messages.h"
#include "readability.h"

namespace kvxcli {
namespace {

constexpr FileFormat kFormats[] = {
    {"png", "PNG", FileFormat::kBitmap, false},           {"bmp", "BMP", FileFormat::kBitmap, false},
    {"gif", "GIF", FileFormat::kBitmap, false},           {"pcx", "PCX", FileFormat::kBitmap, false},
    {"dib", "DIB", FileFormat::kBitmap, true},            {"eps", "EPS", FileFormat::kVector, false},
    {"wmf", "placeable WMF", FileFormat::kVector, false}, {"svg", "SVG", FileFormat::kVector, false},
    {"pdf", "PDF", FileFormat::kVector, false},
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
bool Deliver(const std::string& bytes, const std::string& target) {
    if (target == "-") {
        if (!CopyToStandardOutput(bytes)) throw Failure{std::string("standard output: ") + std::strerror(errno)};
        return false;
    }
    if (!KvxWriteFile(target.c_str(), bytes.data(), bytes.size())) {
        BarParams failed{};
        failed.errcode = KVX_ERR_FILE;
        throw Failure{target + ": " + DrawingError(failed)};
    }
    return true;
}

std::string Millimetres(const BarParams& p, const FileFormat& f, const std::string& target) {
    char text[64];
    std::snprintf(text, sizeof text, "%s %.2fx%.2f mm: ", f.name, p.width / 100.0, p.height / 100.0);
    return text + target;
}

// The pixel size of the bitmap a file was made from, as the bitmap export sizes a drawing of
// w x h (0.01 mm) at the resolution: the width rounded up to a multiple of 16.
std::string StretchedPixels(const FileFormat& f, int32_t w, int32_t h, int32_t dpiX, int32_t dpiY,
                            const std::string& target) {
    const uint32_t x = static_cast<uint32_t>(dpiX * w) / 2540u, y = static_cast<uint32_t>(dpiY * h) / 2540u;
    char text[96];
    std::snprintf(text, sizeof text, "%s %ux%u pixels at %d dpi: ", f.name, x % 16 ? x + 16 - x % 16 : x, y, dpiX);
    return text + target;
}

uint32_t Little(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
    return v;
}

uint32_t Big(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
    return v;
}

// The pixel size an image file's first bytes give (PNG, BMP, GIF, PCX); nothing when they do not.
std::optional<std::pair<uint32_t, uint32_t>> ImagePixels(const std::string& head) {
    if (head.size() < 26) return std::nullopt;
    if (head.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) return std::pair{Big(head, 16), Big(head, 20)};
    if (head.compare(0, 2, "BM") == 0) {
        const auto height = static_cast<int32_t>(Little(head, 22, 4));  // negative: rows from the top
        return std::pair{Little(head, 18, 4), static_cast<uint32_t>(height < 0 ? -int64_t{height} : height)};
    }
    if (head.compare(0, 4, "GIF8") == 0) return std::pair{Little(head, 6, 2), Little(head, 8, 2)};
    if (head[0] == '\x0A')
        return std::pair{Little(head, 8, 2) - Little(head, 4, 2) + 1, Little(head, 10, 2) - Little(head, 6, 2) + 1};
    return std::nullopt;
}

// Has the library write the file: `write` draws into the file name it is given and throws
// Failure when nothing was written. A file going to standard output, or named for another
// format, is made in memory by `memory` when it can make it (it returns the bytes or throws
// Failure), else in a scratch folder, and copied. Returns the file's first bytes when `head` is
// asked for and the file can be read back (not a pipe or a device).
std::string WriteThroughLibrary(const FileFormat& f, const std::string& target, bool head,
                                const std::function<void(const std::string& file)>& write,
                                const std::function<std::string()>& memory = {}) {
    constexpr size_t kHead = 32;
    if (target != "-" && FormatOfName(target) == &f) {
        write(target);
        struct stat st{};
        if (!head || stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
        std::ifstream in(target, std::ios::binary);
        std::string bytes(kHead, '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(kHead));
        bytes.resize(static_cast<size_t>(in.gcount()));
        return bytes;
    }
    std::string bytes;
    if (memory) {
        bytes = memory();
    } else {
        ScratchFolder scratch;
        const std::string& file = scratch.File(f.extension);
        write(file);
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    Deliver(bytes, target);
    return head ? bytes.substr(0, kHead) : std::string();
}

constexpr size_t kStoredData = 79;  // the stored-settings exports' limit, one below the block's

// The stored block and font as the stored-settings exports draw them, with the data.
SymbolRequest StoredRequest(const std::string& data) {
    SymbolRequest r{};
    BarInit(&r.params);
    BarCdrd(&r.params, &r.font);
    SetData(r.params, data);
    return r;
}

int32_t StoredNumber(const char* name) {
    int32_t n = 0;
    KvxGetStoredSetting(name, nullptr, 0, &n);
    return n;
}

// Why a stored-settings drawing failed, from its error and the stored block it left.
std::string StoredError(int32_t result, const std::string& data) {
    if (data.empty() || data.size() > kStoredData)
        return ErrorText(result) + ": the stored settings draw 1 to 79 characters (this has " +
               std::to_string(data.size()) + ")";
    BarParams after{};
    BarCdrd(&after, nullptr);
    if (after.errcode <= 0) after.errcode = result;
    // The lengths are told by the tool's option; here the check digit is the stored achk.
    std::string message = DrawingError(after);
    const size_t option = message.find("with --achk");
    if (option != std::string::npos) message.replace(option, 11, "with achk 1");
    return message;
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
    a.Value("rect", 0, "L,T,R,B",
            "drawing rectangle in 0.01 mm (default: bitmap files the symbology's nominal size, others 0,0,3500,1500)",
            [this](const std::string& v) {
                rect = ParseRect(v);
                rectGiven = true;
            });
    a.Value("size", 0, "WxH", "render to exactly W x H pixels (bitmap formats and EPS)", [this](const std::string& v) {
        size = ParseSize(v);
        sized = true;
    });
    a.Value("dpi", 0, "N", "resolution of bitmap files (default 600)", [this](const std::string& v) {
        dpi = ParseInt(v, "--dpi");
        if (dpi < 1 || dpi > 10000) throw UsageError{"--dpi must be from 1 to 10000"};
    });
    a.Flag("whole-pixels", 0,
           "bitmap files (.png .bmp .gif .pcx) with every module the same whole number of pixels at --dpi "
           "(default 600); the image is as large as the symbol needs, and the rectangle gives the module size. "
           ".wmf and .eps are unchanged. The default for bitmap files.",
           [this] { wholePixels = true; });
    a.Flag("exact-size", 0,
           "bitmap files stretched over the rectangle as given, modules at fractions of a pixel where it "
           "makes them so",
           [this] { exactSize = true; });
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
    if (sized && wholePixels)
        throw UsageError{"--whole-pixels makes the image as large as the symbol needs: it cannot be combined with --size"};
    if (exactSize && wholePixels)
        throw UsageError{"--whole-pixels and --exact-size say opposite things: whole pixels is the default, "
                         "--exact-size stretches the symbol over the rectangle"};
    if (sized && f->kind != FileFormat::kBitmap && std::strcmp(f->extension, "eps") != 0)
        throw UsageError{std::string("--size makes a bitmap: a ") + f->name + " file cannot be written at a pixel size"};
    if (f->needsSize && !sized)
        throw UsageError{std::string("a .") + f->extension + " file is written at a pixel size: add --size WxH"};
    return *f;
}

KvxRECT NominalRect(const BarParams& params, const std::string& elements, int32_t dpi) {
    constexpr double kModule = 25;  // 0.01 mm where the catalogue gives no nominal width
    constexpr int32_t kHeight = 1500;
    constexpr double kFewestPixels = 2;
    BarParams info = params;
    BarInfo(nullptr, params.code, &info);
    const double modules = std::max(1.0, NarrowModules(params, elements));
    const double module = info.width > 0 ? info.width / modules : kModule;
    // Whole pixels a module, the nearest to the nominal module (at least two); the library
    // rounds the rectangle's share per module to them.
    const double pixels = dpi > 0 ? std::max(kFewestPixels, std::round(module * dpi / 2540)) : 0;
    int64_t along = dpi > 0 ? static_cast<int64_t>(std::ceil(modules * pixels * 2540 / dpi))
                            : static_cast<int64_t>(std::ceil(modules * module));
    const int64_t across = info.height > 0 ? info.height : kHeight;
    const int64_t border = params.brdr > 0 ? int64_t{params.brdr} * 40 : 0;
    const auto w = static_cast<int32_t>(std::min<int64_t>(along + border, INT32_MAX / 2));
    const auto h = static_cast<int32_t>(std::min<int64_t>(across + border, INT32_MAX / 2));
    const bool vertical = params.orien == 1 || params.orien == 2;
    return vertical ? KvxRECT{0, 0, h, w} : KvxRECT{0, 0, w, h};
}

namespace {

// The element string the drawing will hold, with the data checked: a character that would not
// scan as itself is refused before anything is written. Empty when the library refuses the
// data (the drawing then says why). The block's data may be settled (Code 128's FNC4).
std::string CheckedElements(SymbolRequest& r) {
    SettleFnc4(r.params, r.typed);
    BarParams probe = r.params;
    std::string elements = ElementsOf(probe);
    if (probe.errcode != 0) return {};
    CheckFaithful(probe, r.typed);
    return elements;
}

// The quiet zone of a positive --msize is a width in the drawing's own units: the element
// string as the drawing of that extent along the bars holds it.
std::string WithQuietZone(BarParams params, std::string elements, int64_t along) {
    if (params.msize <= 0 || elements.empty()) return elements;
    const int64_t margin = params.msize;
    params.msize = 0;
    const std::string bare = ElementsOf(params);
    if (bare.empty() || along <= margin) return elements;
    const int64_t n = static_cast<int64_t>(bare.size());
    const int64_t m = margin * n / (along - margin) + 1;
    if (m >= n) return bare;
    return std::string(static_cast<size_t>(m), '0') + bare + std::string(static_cast<size_t>(m), '0');
}

}  // namespace

std::string DrawToTarget(SymbolRequest r, const Placement& place, const std::string& target, std::string* warning) {
    const FileFormat& f = place.FormatFor(target);
    PrepareRequest(r);
    if (place.dpi > 0) SetDpi(place.dpi, place.dpi);
    int32_t dpiX = 0, dpiY = 0;
    GetDpi(&dpiX, &dpiY);
    const bool toStandardOutput = target == "-";
    const std::string elements = CheckedElements(r);
    const int32_t requested = r.params.msize;  // the drawing's own block keeps what was asked
    const auto report = [&](const PixelLayout& layout) {
        if (warning == nullptr) return;
        const bool vertical = r.params.orien == 1 || r.params.orien == 2;
        BarParams asked = r.params;
        asked.msize = requested;
        const std::string drawn = WithQuietZone(asked, elements, std::abs(vertical ? r.params.height : r.params.width));
        *warning = ReadabilityWarning(r.params, r.font.lfHeight, drawn, layout);
    };

    const bool bitmap = f.kind == FileFormat::kBitmap;
    const bool wholePixels = bitmap && !place.sized && !place.exactSize;
    // A rectangle, a nominal percentage or a module width that is given sizes the drawing;
    // otherwise a bitmap takes the symbology's nominal size.
    const bool sizedByOptions = place.rectGiven || (r.params.nompc >= 11 && r.params.nompc <= 399) || r.params.xmils != 0;
    KvxRECT rect = wholePixels && !sizedByOptions && !elements.empty() ? NominalRect(r.params, elements, dpiX) : place.rect;
    KvxSIZE size = place.size;
    const std::string where = toStandardOutput ? "" : target + ": ";
    std::function<std::string()> memory;
    if (!place.sized)
        memory = [&]() {
            void* data = nullptr;
            size_t bytes = 0;
            const int32_t drawn =
                wholePixels ? KvxBarCodeToMemoryWholePixels(nullptr, &rect, &r.font, &r.params, f.extension, &data, &bytes)
                            : KvxBarCodeToMemory(nullptr, &rect, &r.font, &r.params, f.extension, &data, &bytes);
            if (!drawn) throw Failure{where + DrawingError(r.params)};
            std::string made(static_cast<const char*>(data), bytes);
            KvxFreeMemory(data);
            return made;
        };
    const std::string head = WriteThroughLibrary(
        f, target, wholePixels,
        [&](const std::string& file) {
            const int32_t result =
                place.sized  ? BarCodef2(nullptr, nullptr, &rect, &r.font, &size, &r.params, file.c_str())
                : wholePixels ? KvxBarCodefWholePixels(nullptr, &rect, &r.font, &r.params, file.c_str())
                              : BarCodef(nullptr, &rect, &r.font, &r.params, file.c_str());
            if (result == 0) throw Failure{where + DrawingError(r.params)};
        },
        memory);
    PixelLayout layout{bitmap ? PixelLayout::kStretched : PixelLayout::kVector, dpiX, dpiY};
    if (place.sized && bitmap) layout = {PixelLayout::kSized, dpiX, dpiY, size.cx, size.cy};
    const auto pixels = wholePixels ? ImagePixels(head) : std::nullopt;
    if (pixels)
        layout = {PixelLayout::kWholePixels, dpiX, dpiY, static_cast<int32_t>(pixels->first),
                  static_cast<int32_t>(pixels->second)};
    if (!wholePixels || pixels) report(layout);
    if (toStandardOutput) return {};
    char text[96];
    if (place.sized) {
        std::snprintf(text, sizeof text, "%s %dx%d pixels: ", f.name, size.cx, size.cy);
        return text + target;
    }
    if (f.kind == FileFormat::kVector) return Millimetres(r.params, f, target);
    if (wholePixels) {
        if (!pixels) return Millimetres(r.params, f, target);
        std::snprintf(text, sizeof text, "%s %ux%u pixels at %d dpi: ", f.name, pixels->first, pixels->second, dpiX);
        return text + target;
    }
    return StretchedPixels(f, rect.right - rect.left, std::abs(rect.bottom - rect.top), dpiX, dpiY, target);
}

std::string DrawStoredToTarget(const TypedData& typed, const Placement& place, const std::string& target,
                               std::string* warning) {
    const FileFormat& f = place.FormatFor(target);
    if (place.dpi > 0) SetDpi(place.dpi, place.dpi);
    int32_t dpiX = 0, dpiY = 0;
    GetDpi(&dpiX, &dpiY);
    std::string data = LibraryBytes(StoredNumber("code"), typed);
    // Data of a length the stored settings refuse is reported by the drawing itself.
    const bool drawable = !data.empty() && data.size() <= kStoredData;
    SymbolRequest request{};
    std::string elements;
    if (drawable) {
        request = StoredRequest(data);
        request.typed = typed;
        elements = CheckedElements(request);
        data = request.params.data;
    }
    const auto report = [&](const BarParams& after, PixelLayout::Kind kind) {
        if (warning == nullptr || !drawable) return;
        BarParams drawn = request.params;
        drawn.width = after.width;
        drawn.height = after.height;
        *warning = ReadabilityWarning(drawn, request.font.lfHeight,
                                      WithQuietZone(drawn, elements, std::abs(drawn.orien == 1 || drawn.orien == 2
                                                                                  ? drawn.height
                                                                                  : drawn.width)),
                                      {kind, dpiX, dpiY});
    };
    const std::string where = target == "-" ? "" : target + ": ";

    WriteThroughLibrary(f, target, false, [&](const std::string& file) {
        const int32_t result = BarCds(data.c_str(), file.c_str());
        if (result != 0) throw Failure{where + StoredError(result, data)};
    });
    BarParams after{};
    BarCdrd(&after, nullptr);
    report(after, f.kind == FileFormat::kBitmap ? PixelLayout::kStretched : PixelLayout::kVector);
    if (target == "-") return {};
    if (f.kind == FileFormat::kVector) return Millimetres(after, f, target);
    return StretchedPixels(f, after.width, after.height, dpiX, dpiY, target);
}

}  // namespace kvxcli
