#include "platform/gdi/mapping.h"

#include <cstdint>
#include <cstdlib>

namespace kvx::gdi {

int64_t RoundDivWide(__int128 num, int64_t den) {
    __int128 d = den;
    if (d < 0) {
        num = -num;
        d = -d;
    }
    // floor((2 num + den) / (2 den)) with floor division
    const __int128 n = 2 * num + d, twice = 2 * d;
    __int128 q = n / twice;
    if ((n % twice != 0) && (n < 0)) --q;
    constexpr __int128 kMax = INT64_MAX, kMin = INT64_MIN;
    return static_cast<int64_t>(q > kMax ? kMax : q < kMin ? kMin : q);
}

int ToLogicalX(const Mapping& m, int x) {
    return ClampCoord(RoundDiv(__int128{int64_t{x} - m.vOrg.x} * m.wExt.cx, m.vExt.cx) + m.wOrg.x);
}

int ToLogicalY(const Mapping& m, int y) {
    return ClampCoord(RoundDiv(__int128{int64_t{y} - m.vOrg.y} * m.wExt.cy, m.vExt.cy) + m.wOrg.y);
}

bool ApplyMapMode(Mapping& m, int mode, const Caps& caps) {
    // Logical units per inch of the fixed modes; y grows upwards in all of them.
    int perInch = 0;
    switch (mode) {
        case MM_TEXT:
            m.wExt = {1, 1};
            m.vExt = {1, 1};
            break;
        case MM_LOMETRIC: perInch = 254; break;
        case MM_HIMETRIC: perInch = 2540; break;
        case MM_LOENGLISH: perInch = 100; break;
        case MM_HIENGLISH: perInch = 1000; break;
        case MM_TWIPS: perInch = 1440; break;
        case MM_ISOTROPIC:
            m.mode = mode;
            FixIsotropic(m, caps);
            return true;
        case MM_ANISOTROPIC: break;
        default: return false;
    }
    if (perInch != 0) {
        m.wExt = {perInch, perInch};
        m.vExt = {caps.dpiX, -caps.dpiY};
    }
    m.mode = mode;
    return true;
}

void FixIsotropic(Mapping& m, const Caps& caps) {
    if (m.mode != MM_ISOTROPIC) return;
    // Inches per logical unit along each axis, compared as cross products to stay exact.
    auto mag = [](LONG v) { return __int128{v < 0 ? -int64_t{v} : int64_t{v}}; };
    const __int128 ax = mag(m.vExt.cx) * mag(m.wExt.cy) * caps.dpiY;
    const __int128 ay = mag(m.vExt.cy) * mag(m.wExt.cx) * caps.dpiX;
    if (ax == ay) return;
    auto shrunk = [](__int128 num, __int128 den, LONG sign) {
        int64_t v = RoundDiv(num, static_cast<int64_t>(den));
        v = v < 1 ? 1 : v > INT32_MAX ? INT32_MAX : v;
        return static_cast<LONG>(sign < 0 ? -v : v);
    };
    if (ax > ay)
        m.vExt.cx = shrunk(ay, mag(m.wExt.cy) * caps.dpiY, m.vExt.cx);
    else
        m.vExt.cy = shrunk(ax, mag(m.wExt.cx) * caps.dpiX, m.vExt.cy);
}

}  // namespace kvx::gdi
