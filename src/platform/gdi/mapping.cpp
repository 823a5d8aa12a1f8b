#include "platform/gdi/mapping.h"

#include <cstdlib>

namespace kvx::gdi {

int64_t RoundDiv(int64_t num, int64_t den) {
    if (den < 0) {
        num = -num;
        den = -den;
    }
    // floor((2 num + den) / (2 den)) with floor division
    const int64_t n = 2 * num + den, d = 2 * den;
    int64_t q = n / d;
    if ((n % d != 0) && (n < 0)) --q;
    return q;
}

int ToLogicalX(const Mapping& m, int x) {
    return ClampCoord(RoundDiv((int64_t{x} - m.vOrg.x) * m.wExt.cx, m.vExt.cx) + m.wOrg.x);
}

int ToLogicalY(const Mapping& m, int y) {
    return ClampCoord(RoundDiv((int64_t{y} - m.vOrg.y) * m.wExt.cy, m.vExt.cy) + m.wOrg.y);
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
    const int64_t ax = std::llabs(int64_t{m.vExt.cx}) * std::llabs(int64_t{m.wExt.cy}) * caps.dpiY;
    const int64_t ay = std::llabs(int64_t{m.vExt.cy}) * std::llabs(int64_t{m.wExt.cx}) * caps.dpiX;
    if (ax == ay) return;
    if (ax > ay) {
        const int64_t v = RoundDiv(std::llabs(int64_t{m.vExt.cy}) * std::llabs(int64_t{m.wExt.cx}) * caps.dpiX,
                                   std::llabs(int64_t{m.wExt.cy}) * caps.dpiY);
        const int64_t w = v == 0 ? 1 : v;
        m.vExt.cx = static_cast<LONG>(m.vExt.cx < 0 ? -w : w);
    } else {
        const int64_t v = RoundDiv(std::llabs(int64_t{m.vExt.cx}) * std::llabs(int64_t{m.wExt.cy}) * caps.dpiY,
                                   std::llabs(int64_t{m.wExt.cx}) * caps.dpiX);
        const int64_t w = v == 0 ? 1 : v;
        m.vExt.cy = static_cast<LONG>(m.vExt.cy < 0 ? -w : w);
    }
}

}  // namespace kvx::gdi
