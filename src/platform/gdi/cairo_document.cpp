#include "platform/gdi/cairo_document.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>

#include <cstddef>
#include <map>
#include <new>
#include <string>
#include <string_view>

#include "platform/gdi/cairo_calls.h"
#include "platform/win.h"

namespace kvx::gdi {
namespace {

constexpr double kPointsPerUnit = 72.0 / 2540.0;  // cairo's vector surfaces count in points
constexpr int kUnitsPerInch = 2540;               // device units of 0.01 mm

struct Sink {
    std::vector<uint8_t>* out;
    size_t start;
};

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
    auto* sink = static_cast<Sink*>(closure);
    try {
        sink->out->insert(sink->out->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

// cairo numbers the surfaces of an SVG document from a counter of the process, so the same
// drawing would give other bytes on each call: the ids are numbered from 1 in their order.
void NumberSurfacesFromOne(std::vector<uint8_t>& out, size_t start) {
    static constexpr std::string_view kName = "surface";
    std::string text(out.begin() + static_cast<std::ptrdiff_t>(start), out.end());
    std::map<std::string, std::string> renamed;
    std::string result;
    result.reserve(text.size());
    size_t at = 0;
    for (size_t found; (found = text.find(kName, at)) != std::string::npos;) {
        size_t end = found + kName.size();
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        result.append(text, at, end - at);
        if (end > found + kName.size()) {
            const std::string number = text.substr(found + kName.size(), end - found - kName.size());
            auto it = renamed.try_emplace(number, std::to_string(renamed.size() + 1)).first;
            result.resize(result.size() - number.size());
            result += it->second;
        }
        at = end;
    }
    result.append(text, at, std::string::npos);
    out.resize(start);
    out.insert(out.end(), result.begin(), result.end());
}

}  // namespace

bool MetafileDocument(DocumentKind kind, HMETAFILE metafile, int32_t width, int32_t height,
                      std::vector<uint8_t>& out) {
    if (metafile == nullptr || width < 1 || height < 1) return false;
    Sink sink{&out, out.size()};
    const double w = width * kPointsPerUnit, h = height * kPointsPerUnit;
    cairo_surface_t* surface = kind == DocumentKind::kSvg ? cairo_svg_surface_create_for_stream(Append, &sink, w, h)
                                                          : cairo_pdf_surface_create_for_stream(Append, &sink, w, h);
    cairo_t* cr = cairo_create(surface);
    // Device units of 0.01 mm: the recording's window maps onto a viewport of the drawing's size.
    cairo_scale(cr, kPointsPerUnit, kPointsPerUnit);
    HDC dc = win::CreateCairoDC(cr, kUnitsPerInch, kUnitsPerInch);
    bool played = false;
    if (dc != nullptr) {
        win::SetMapMode(dc, MM_ANISOTROPIC);
        win::SetViewportOrgEx(dc, 0, 0, nullptr);
        win::SetViewportExtEx(dc, width, height, nullptr);
        played = win::PlayMetaFile(dc, metafile) != 0;
        win::DeleteDC(dc);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const bool made = played && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!made) {
        out.resize(sink.start);
        return false;
    }
    if (kind == DocumentKind::kSvg) NumberSurfacesFromOne(out, sink.start);
    return true;
}

}  // namespace kvx::gdi
