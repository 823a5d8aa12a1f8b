// A device context over a host's cairo_t: device units are its user units when the DC is made.
#include "platform/gdi/cairo_context.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kvx::gdi {
namespace {

struct CairoDc : Dc {
    CairoDc() : Dc(DcKind::Cairo) {}
    ~CairoDc() override { cairo_destroy(static_cast<cairo_t*>(cairo)); }
    cairo_matrix_t matrix{};
    bool exact = false;  // a vector surface: edges between device units are kept
};

// Surfaces that keep geometry as numbers rather than pixels.
bool VectorSurface(cairo_surface_t* s) {
    switch (cairo_surface_get_type(s)) {
        case CAIRO_SURFACE_TYPE_PDF:
        case CAIRO_SURFACE_TYPE_PS:
        case CAIRO_SURFACE_TYPE_SVG:
        case CAIRO_SURFACE_TYPE_RECORDING:
        case CAIRO_SURFACE_TYPE_SCRIPT: return true;
        default: return false;
    }
}

void FillDeviceBox(Dc* d, double left, double top, double right, double bottom, COLORREF c) {
    auto* cr = static_cast<cairo_t*>(d->cairo);
    cairo_save(cr);
    cairo_set_matrix(cr, &CairoDeviceMatrix(d));
    cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
    cairo_rectangle(cr, left, top, right - left, bottom - top);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace

const cairo_matrix_t& CairoDeviceMatrix(const Dc* d) { return static_cast<const CairoDc*>(d)->matrix; }

void CairoFill(Dc* d, const RECT& r, COLORREF c) { FillDeviceBox(d, r.left, r.top, r.right, r.bottom, c); }

void CairoFillLogical(Dc* d, int left, int top, int right, int bottom, COLORREF c) {
    if (!static_cast<const CairoDc*>(d)->exact) {
        const RECT r = ToDeviceRect(d->st.map, left, top, right, bottom);
        if (r.left < r.right && r.top < r.bottom) CairoFill(d, r, c);
        return;
    }
    // Held within device coordinates, like the rounded edges.
    static constexpr double kLimit = 1 << 29;
    auto at = [](double v) { return std::clamp(v, -kLimit, kLimit); };
    double l = at(DeviceXf(d->st.map, left)), r = at(DeviceXf(d->st.map, right));
    double t = at(DeviceYf(d->st.map, top)), b = at(DeviceYf(d->st.map, bottom));
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    if (l < r && t < b) FillDeviceBox(d, l, t, r, b, c);
}

}  // namespace kvx::gdi

namespace kvx::win {
using namespace kvx::gdi;

HDC CreateCairoDC(void* cairo, int dpi_x, int dpi_y) {
    auto* cr = static_cast<cairo_t*>(cairo);
    if (cr == nullptr || cairo_status(cr) != CAIRO_STATUS_SUCCESS || dpi_x <= 0 || dpi_y <= 0) return nullptr;
    auto* dc = new CairoDc;
    dc->cairo = cairo_reference(cr);
    cairo_get_matrix(cr, &dc->matrix);
    dc->exact = VectorSurface(cairo_get_target(cr));
    dc->caps.technology = dc->exact ? DT_PLOTTER : DT_RASDISPLAY;
    dc->caps.dpiX = dpi_x;
    dc->caps.dpiY = dpi_y;
    // An image target gives its size; other surfaces report a page of A4 at the resolution.
    cairo_surface_t* target = cairo_get_target(cr);
    if (cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE) {
        dc->caps.horzRes = cairo_image_surface_get_width(target);
        dc->caps.vertRes = cairo_image_surface_get_height(target);
    } else {
        // Held within device coordinates, whatever the resolution.
        dc->caps.horzRes = ClampCoord(std::llround(std::min(210.0 / 25.4 * dpi_x, 1e12)));
        dc->caps.vertRes = ClampCoord(std::llround(std::min(297.0 / 25.4 * dpi_y, 1e12)));
    }
    // At least a millimetre: sizes are divided by it.
    dc->caps.horzMm = std::max(1, static_cast<int>(std::lround(dc->caps.horzRes * 25.4 / dpi_x)));
    dc->caps.vertMm = std::max(1, static_cast<int>(std::lround(dc->caps.vertRes * 25.4 / dpi_y)));
    return static_cast<HDC>(Register(dc));
}

}  // namespace kvx::win
