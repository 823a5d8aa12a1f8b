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
    int technology = DT_RASDISPLAY;  // TECHNOLOGY: DT_PLOTTER for a device that keeps edges between its units
};

struct Mapping {
    int mode = MM_TEXT;
    POINT wOrg{0, 0};
    POINT vOrg{0, 0};
    SIZE wExt{1, 1};
    SIZE vExt{1, 1};
};

// num / den rounded to the nearest integer, halves towards plus infinity (GDI's fixed-point rounding).
// Wide enough for any 32-bit coordinate times any 32-bit extent; the result saturates at 64 bits.
int64_t RoundDivWide(__int128 num, int64_t den);
// n / d rounded as RoundDivWide does, in the width of Int; 2 n + d and 2 d must fit in it.
template <class Int>
Int RoundDivIn(Int n, Int d) {
    if (d < 0) {
        n = -n;
        d = -d;
    }
    const Int top = 2 * n + d, twice = 2 * d;
    Int q = top / twice;
    if (top % twice != 0 && top < 0) --q;
    return q;
}
// The same as RoundDivWide; in 64 bits when the numbers allow, as every coordinate of a drawing
// does (a 128-bit division per coordinate showed in the time of small bitmaps), and in 32 bits,
// the quicker division, when they are as small as a drawing's coordinates and extents mostly are.
inline int64_t RoundDiv(__int128 num, int64_t den) {
    constexpr int32_t kSmall = int32_t{1} << 29;   // 2 num + den stays within 32 bits
    constexpr int64_t kNarrow = int64_t{1} << 61;  // and within 64 bits
    if (den == 0) return RoundDivWide(num, den);
    if (num > -kSmall && num < kSmall && den > -kSmall && den < kSmall)
        return RoundDivIn(static_cast<int32_t>(num), static_cast<int32_t>(den));
    if (num > -kNarrow && num < kNarrow && den > -kNarrow && den < kNarrow)
        return RoundDivIn(static_cast<int64_t>(num), den);
    return RoundDivWide(num, den);
}

// Device coordinates are held within +-2^29, so that far-off points clip instead of wrapping and
// sums and differences of two of them stay within an int.
inline int ClampCoord(int64_t v) {
    constexpr int64_t kLimit = int64_t{1} << 29;
    return static_cast<int>(v < -kLimit ? -kLimit : v > kLimit ? kLimit : v);
}

// Dx = (Lx - WOx) * VEx / WEx + VOx, rounded; likewise for y.
inline int ToDeviceX(const Mapping& m, int x) {
    return ClampCoord(RoundDiv(__int128{int64_t{x} - m.wOrg.x} * m.vExt.cx, m.wExt.cx) + m.vOrg.x);
}
inline int ToDeviceY(const Mapping& m, int y) {
    return ClampCoord(RoundDiv(__int128{int64_t{y} - m.wOrg.y} * m.vExt.cy, m.wExt.cy) + m.vOrg.y);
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
