#include "settings/stored_drawing.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "settings/stored_settings.h"

namespace kvx::settings {
namespace {

constexpr size_t kMaxData = 79;  // one below the engine's 80

LONG Saturated(int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Nominal pre-sizing from the catalogue; false when the code is not in it.
bool Presize(const BarParams& stored, RECT* r) {
    BarParams scratch = stored;
    if (BarInfo(nullptr, stored.code, &scratch) < 0) return false;
    if (stored.nompc > 0 && scratch.height > 0) {
        // Saturated: an edge beyond the rectangle's limits is refused by the drawing.
        if (scratch.width != 0) r->right = Saturated(int64_t{r->left} + scratch.width);
        r->bottom = Saturated(int64_t{r->top} + scratch.height);
    }
    return true;
}

}  // namespace

std::optional<StoredDrawing> BeginStoredDrawing(const char* data, const RECT* hostRect, int32_t useStored,
                                                const StartRules& rules, int32_t* error) {
    StoredSettingsAccess stored;
    stored.EnsureLoaded();
    BarParams& p = stored->params;
    p.errcode = 0;
    const size_t length = data != nullptr ? strnlen(data, kMaxData + 1) : 0;
    if (length < 1 || length > kMaxData) {
        std::memset(p.data, 0, sizeof p.data);
        *error = p.errcode = rules.lengthError;
        return std::nullopt;
    }
    std::memset(p.data, 0, sizeof p.data);
    std::memcpy(p.data, data, length);
    StoredDrawing d{p, stored->font, RECT{0, 0, stored->wd, stored->ht}};
    if (useStored == 0) {
        if (hostRect == nullptr) {
            *error = p.errcode = KVX_ERR_LINEWIDTH;  // no rectangle to draw into, as the drawing exports say
            return std::nullopt;
        }
        d.rect = *hostRect;
    }
    if (rules.presize && !Presize(p, &d.rect)) {
        *error = p.errcode = KVX_ERR_CODE;
        return std::nullopt;
    }
    *error = 0;
    return d;
}

void FinishStoredDrawing(const BarParams& drawn) {
    StoredSettingsAccess stored;
    BarParams& p = stored->params;
    // Only the results: options the pipeline rewrites in its block (xmils, nompc) stay the user's.
    p.errcode = drawn.errcode;
    p.dlen = drawn.dlen;
    p.nmod = drawn.nmod;
    p.width = drawn.width;
    p.height = drawn.height;
    std::memcpy(p.text, drawn.text, sizeof p.text);
}

}  // namespace kvx::settings
