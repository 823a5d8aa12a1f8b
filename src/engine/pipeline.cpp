#include "engine/pipeline.h"

#include <cstring>
#include <utility>

#include "engine/catalogue_query.h"
#include "engine/frame.h"
#include "korvexa.h"
#include "params/limits.h"
#include "platform/win.h"

namespace kvx {

namespace {

// The caller's font with lfHeight doubled, on a copy: the caller's record may be shared
// between threads and is never written. A height beyond the limit stays beyond it, doubled in
// 32 bits: the engine refuses it for text.
class DoubledFont {
public:
    explicit DoubledFont(const LOGFONTA* font) : present_(font != nullptr) {
        if (!present_) return;
        font_ = *font;
        font_.lfHeight = static_cast<LONG>(Clamp(font->lfHeight, -(kMaxFontPoints + 1), kMaxFontPoints + 1) * 2);
    }
    const LOGFONTA* get() const { return present_ ? &font_ : nullptr; }

private:
    bool present_;
    LOGFONTA font_{};
};

// The measuring pass keeps only the element string and the tenths count: its drawing would go
// to a scratch metafile that is thrown away, so it draws nothing.
void MeasuringPass(DrawContext& ctx, HMODULE module, RECT r0, const LOGFONTA* font, BarParams* params,
                   std::string* elements) {
    const bool elementsOnly = ctx.elementsOnly;
    ctx.elementsOnly = true;
    EngineDraw(ctx, nullptr, module, &r0, font, params, elements, kMeasuringPass);
    ctx.elementsOnly = elementsOnly;
}

// elementsOut is written (and *written set) only when the drawing pass ran.
int32_t Draw(DrawContext& ctx, HDC dc, HMODULE module, RECT* rect, const LOGFONTA* font, BarParams* params,
             std::string* elementsOut, bool* written) {
    if (!params) return 0;
    if (!rect) {
        params->errcode = KVX_ERR_LINEWIDTH;  // no rectangle to draw into
        return 0;
    }
    EngineState& e = ctx.engine;
    // A rectangle beyond the limits draws nothing; the caller's is left as it was.
    if (!RectangleInRange(*rect)) {
        params->errcode = KVX_ERR_LINEWIDTH;
        return 0;
    }
    // 1. working rectangle with the 1000-unit fix
    RECT r = *rect;
    if (static_cast<int64_t>(r.right) - r.left < 1) r.right = r.left + 1000;
    const RECT r0 = r;
    // 2. the doubled text height
    const DoubledFont doubled(font);
    std::string elements;

    // 3. nominal size
    if (params->nompc >= 11 && params->nompc <= 399) {
        SymbologyFacts facts;
        if (!QuerySymbology(ctx.library, params->code, *params, &facts)) {
            params->errcode = KVX_ERR_CODE;
            return 0;
        }
        const int64_t wn = facts.nominalWidth;
        const int64_t hn = facts.nominalHeight;
        if (wn != 0) {
            params->xmils = 0;
            r.right = static_cast<LONG>(r.left + wn * params->nompc / 100);
        }
        if (hn != 0) r.bottom = static_cast<LONG>(r.top + hn * params->nompc / 100);
        // A vertical symbol takes the extents exchanged; a rectangle given with y up (bottom
        // above top) keeps that direction, rather than getting a negative width.
        if (params->orien == 1 || params->orien == 2) {
            const LONG w = r.right - r.left;
            const LONG h = r.bottom - r.top;
            r.bottom = r.top + (h < 0 ? -w : w);
            r.right = r.left + (h < 0 ? -h : h);
        }
    }

    // 4. fixed module width: measure the module count first
    if (params->xmils != 0) {
        e.tenthsCount = 0;
        e.callerRect = r;
        params->nompc = 0;
        const int64_t x = static_cast<int64_t>(params->xmils) * 254 / 100;
        MeasuringPass(ctx, module, r0, doubled.get(), params, &elements);
        if (params->errcode > 0) return 0;
        int64_t length;
        if (e.tenthsCount > 0)
            length = static_cast<int64_t>(static_cast<double>(e.tenthsCount) * static_cast<double>(x) / 10.0);
        else
            length = static_cast<int64_t>(elements.size()) * x;
        // A module so wide that the symbol leaves the rectangle's limits cannot be drawn.
        const bool vertical = params->orien == 1 || params->orien == 2;
        const int64_t from = vertical ? r.top : r.left;
        if (length > kMaxExtent || length < -kMaxExtent || !CoordinateInRange(from + length)) {
            params->errcode = KVX_ERR_LINEWIDTH;
            return 0;
        }
        if (vertical)
            r.bottom = static_cast<LONG>(from + length);
        else
            r.right = static_cast<LONG>(from + length);
    }

    // 5.-7. the drawing pass; a vertical symbol recorded for EPS is drawn horizontally into
    // its rectangle turned (the file turns it back), sized above exactly as when drawn vertically
    const int32_t orien = params->orien;
    const bool turn = ctx.postscript.mode && ctx.postscript.turnVertical && (orien == 1 || orien == 2);
    if (turn) {
        r = {r.left, r.top, r.left + (r.bottom - r.top), r.top + (r.right - r.left)};
        params->orien = 0;
        ctx.postscript.turned = true;
    }
    e.callerRect = r;
    const int32_t result = EngineDraw(ctx, dc, module, &r, doubled.get(), params, &elements, kDrawingPass);
    if (turn) params->orien = orien;
    *rect = r;
    if (elementsOut) *elementsOut = std::move(elements);
    *written = true;
    return result;
}

}  // namespace

int32_t DrawSymbol(DrawContext& ctx, HDC dc, HMODULE module, RECT* rect, const LOGFONTA* font, BarParams* params,
                   std::string* elements) {
    bool written = false;
    return Draw(ctx, dc, module, rect, font, params, elements, &written);
}

int32_t DrawSymbol(DrawContext& ctx, HDC dc, HMODULE module, RECT* rect, const LOGFONTA* font, BarParams* params,
                   char* textOut) {
    std::string elements;
    bool written = false;
    const int32_t result = Draw(ctx, dc, module, rect, font, params, &elements, &written);
    if (textOut && written) std::memcpy(textOut, elements.c_str(), elements.size() + 1);
    return result;
}

}  // namespace kvx
