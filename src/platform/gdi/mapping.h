// GDI's page transform: window and viewport origins and extents, the eight mapping modes.
#pragma once

#include <cstdint>

#include "platform/win.h"

namespace kvx::gdi {

struct Caps {
    int dpiX = 96, dpiY = 96;         // LOGPIXELSX, LOGPIXELSY
    int horzRes = 1920, vertRes = 1080;
    int horzMm = 508, vertMm = 286;
    int bpp = 32;
};

struct Mapping {
    int mode = MM_TEXT;
    POINT wOrg{0, 0};
    POINT vOrg{0, 0};
    SIZE wExt{1, 1};
    SIZE vExt{1, 1};
};

// num / den rounded to the nearest integer, halves towards plus infinity (GDI's fixed-point rounding).
int64_t RoundDiv(int64_t num, int64_t den);

// Device coordinates are held within +-2^30, so that far-off points clip instead of wrapping.
inline int ClampCoord(int64_t v) {
    constexpr int64_t kLimit = int64_t{1} << 30;
    return static_cast<int>(v < -kLimit ? -kLimit : v > kLimit ? kLimit : v);
}

// Dx = (Lx - WOx) * VEx / WEx + VOx, rounded; likewise for y.
inline int ToDeviceX(const Mapping& m, int x) {
    return ClampCoord(RoundDiv((int64_t{x} - m.wOrg.x) * m.vExt.cx, m.wExt.cx) + m.vOrg.x);
}
inline int ToDeviceY(const Mapping& m, int y) {
    return ClampCoord(RoundDiv((int64_t{y} - m.wOrg.y) * m.vExt.cy, m.wExt.cy) + m.vOrg.y);
}
int ToLogicalX(const Mapping& m, int x);  // clamped like device coordinates
int ToLogicalY(const Mapping& m, int y);

// Exact (unrounded) device position, for text placement.
inline double DeviceXf(const Mapping& m, double x) {
    return (x - m.wOrg.x) * m.vExt.cx / m.wExt.cx + m.vOrg.x;
}
inline double DeviceYf(const Mapping& m, double y) {
    return (y - m.wOrg.y) * m.vExt.cy / m.wExt.cy + m.vOrg.y;
}
inline double ScaleX(const Mapping& m) { return static_cast<double>(m.vExt.cx) / m.wExt.cx; }
inline double ScaleY(const Mapping& m) { return static_cast<double>(m.vExt.cy) / m.wExt.cy; }

// SetMapMode: fixed modes and MM_TEXT set both extents from the device's resolution;
// MM_ISOTROPIC keeps them and equalises the scales; MM_ANISOTROPIC keeps them.
bool ApplyMapMode(Mapping& m, int mode, const Caps& caps);
// Shrinks one viewport extent so that a logical unit is as long in x as in y on the device.
void FixIsotropic(Mapping& m, const Caps& caps);

}  // namespace kvx::gdi
