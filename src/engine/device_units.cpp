#include "engine/device_units.h"

#include <cmath>

#include "platform/win.h"

namespace kvx {

namespace {

bool Vertical(const EngineState& e) { return e.orientation == 1 || e.orientation == 2; }

}  // namespace

bool WholeUnitDevice(HDC dc) {
    const int technology = win::GetDeviceCaps(dc, TECHNOLOGY);
    return technology == DT_RASDISPLAY || technology == DT_RASPRINTER || technology == DT_RASCAMERA;
}

double WholeDeviceUnitsPerEngineUnit(const DrawContext& ctx, HDC dc) {
    if (ctx.elementsOnly || dc == nullptr) return 0;
    const EngineState& e = ctx.engine;
    const bool vertical = Vertical(e);
    if (ctx.playbackDpi.cx > 0 && ctx.playbackDpi.cy > 0)
        return (vertical ? ctx.playbackDpi.cy * e.unitsY : ctx.playbackDpi.cx * e.unitsX) / 2540.0;
    if (!WholeUnitDevice(dc)) return 0;
    SIZE window{}, viewport{};
    if (!win::GetWindowExtEx(dc, &window) || !win::GetViewportExtEx(dc, &viewport)) return 0;
    return vertical ? std::fabs(static_cast<double>(viewport.cy) / window.cy)
                    : std::fabs(static_cast<double>(viewport.cx) / window.cx);
}

bool FitsWholeDeviceUnits(const DrawContext& ctx, HDC dc, BarParams* params, double width) {
    // A hair below one unit is one unit: the scale comes from divided extents.
    constexpr double kOneUnit = 1.0 - 1e-9;
    const double scale = WholeDeviceUnitsPerEngineUnit(ctx, dc);
    if (scale == 0 || width * scale >= kOneUnit) return true;
    params->errcode = KVX_ERR_LINEWIDTH;
    return false;
}

double WholePixelsAlong(const DrawContext& ctx, int64_t extent) {
    const EngineState& e = ctx.engine;
    const bool vertical = Vertical(e);
    const int32_t dpi = vertical ? ctx.wholePixelDpi.cy : ctx.wholePixelDpi.cx;
    if (ctx.elementsOnly || dpi <= 0) return 0;
    return std::fabs(static_cast<double>(extent) * (vertical ? e.unitsY : e.unitsX)) * dpi / 2540.0;
}

}  // namespace kvx
