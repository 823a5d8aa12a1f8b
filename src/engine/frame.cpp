#include "engine/frame.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/bar_renderer.h"
#include "engine/branch.h"
#include "engine/dispatch.h"
#include "engine/gdi_handles.h"
#include "engine/text_renderer.h"
#include "params/catalogue.h"
#include "params/limits.h"
#include "params/pattern_tables.h"
#include "params/symbology_codes.h"
#include "platform/win.h"

namespace kvx {

namespace {

constexpr size_t kMaxData = 80;

bool Vertical(int32_t orientation) { return orientation == 1 || orientation == 2; }

// Options of the block as engine state (flags, shift, reduction, spacing, ratio, sizes).
void DecodeOptions(const BarParams& p, EngineState& e) {
    e.margi = (p.flags & KVX_FLAG_MARGI) != 0;
    e.hbear = (p.flags & KVX_FLAG_HBEAR) != 0;
    e.transp = (p.flags & KVX_FLAG_TRANSP) != 0;
    e.ebear = (p.flags & KVX_FLAG_EBEAR) != 0;
    e.ex1 = (p.flags & KVX_FLAG_EX1) != 0;
    e.ex2 = (p.flags & KVX_FLAG_EX2) != 0;
    e.textShift = p.tshift;
    e.reductionOn = p.reduc > 0;
    e.reduction = static_cast<int32_t>(Clamp(std::llabs(int64_t{p.reduc}), 0, kMaxReduction));
    e.spacing = p.cspace < 10 ? 0 : p.cspace > 100 ? 100 : p.cspace;
    int32_t ratio = p.ratio == 0 ? 25 : p.ratio;
    e.ratio = ratio < 20 ? 20 : ratio > 30 ? 30 : ratio;
    e.ratioMode = false;
    e.fixedWidth = p.xmils;
    // ITF-14 and ITF-6 draw a bearer box of half the size instead of the general bearers.
    if (p.code == kItf14 || p.code == kItf6) {
        e.itfBearerSize = p.bsize / 2;
        e.bearerSize = 0;
    } else {
        e.itfBearerSize = 0;
        e.bearerSize = p.bsize;
    }
}

// The font fields taken from the host; the frame sets height, escapement and the rest. Written
// in place: a record copied whole just after its fields were written waits for those writes.
void SetHostFont(const LOGFONTA& host, LOGFONTA& f) {
    f = LOGFONTA{};
    f.lfHeight = host.lfHeight;
    f.lfWidth = static_cast<LONG>(Clamp(host.lfWidth, -kMaxUnits, kMaxUnits));
    f.lfWeight = host.lfWeight;
    f.lfItalic = host.lfItalic;
    f.lfCharSet = host.lfCharSet;
    f.lfOutPrecision = host.lfOutPrecision;
    f.lfQuality = host.lfQuality;
    f.lfPitchAndFamily = host.lfPitchAndFamily;
    std::memcpy(f.lfFaceName, host.lfFaceName, LF_FACESIZE);
    f.lfFaceName[LF_FACESIZE - 1] = '\0';
}

// A device context in a fixed mapping mode (MM_TEXT, the metric and English modes) has no
// viewport extent a host could have set: the symbol goes where the mode puts the rectangle, its
// device box found here before the drawing space replaces the mode. False for the scalable
// modes, whose viewport is the host's, and for recordings, whose player sets it.
bool FixedModeDeviceBox(HDC dc, const RECT& rect, RECT* box) {
    const int mode = win::GetMapMode(dc);
    if (mode == 0 || mode == MM_ANISOTROPIC || mode == MM_ISOTROPIC) return false;
    if (win::GetDeviceCaps(dc, TECHNOLOGY) == DT_METAFILE) return false;
    POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    win::LPtoDP(dc, corners, 2);
    *box = {std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
            std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y)};
    return true;
}

int32_t Escapement(int32_t orientation) {
    switch (orientation) {
        case 1: return 2700;
        case 2: return 900;
        case -1: return 1800;
        default: return 0;
    }
}

}  // namespace

void BranchContext::AddQuietZone() { kvx::AddQuietZone(ctx, elements); }

int BranchContext::RenderBars(const RECT& rect, int32_t reserve) {
    return kvx::RenderBars(ctx, dc, params, rect, elements.size(), elements.data(), reserve);
}

void BranchContext::RenderText(const RECT& rect, std::string_view text, bool dropLast) {
    kvx::RenderText(ctx, dc, params, rect, text, dropLast);
}

void BranchContext::DrawBearers() { kvx::DrawBearers(ctx, dc, params, elements); }

void BranchContext::FinishModules(std::string_view text, BearerOrder order) {
    if (margin() != 0) AddQuietZone();
    if (RenderBars(barRect, textHeight)) return;
    if (order == BearerOrder::kTextThenBearers) RenderText(barRect, text);
    if (bearerSize() != 0) DrawBearers();
    if (order == BearerOrder::kBearersThenText) RenderText(barRect, text);
}

void AddQuietZone(const DrawContext& ctx, std::string& s) {
    const EngineState& e = ctx.engine;
    const RECT& c = e.callerRect;
    const int64_t extent = Vertical(e.orientation) ? std::llabs(static_cast<int64_t>(c.bottom) - c.top)
                                                   : static_cast<int64_t>(c.right) - c.left;
    const int64_t n = static_cast<int64_t>(s.size());
    int64_t m;
    if (e.margin < 0) {
        m = -static_cast<int64_t>(e.margin);
    } else {
        if (extent <= e.margin) return;
        m = e.margin * n / (extent - e.margin) + 1;
    }
    if (m >= n) return;
    const std::string zone(static_cast<size_t>(m), '0');
    s = zone + s + zone;
}

void DrawBearers(DrawContext& ctx, HDC dc, BarParams* params, const std::string& elements) {
    if (ctx.elementsOnly) return;
    const EngineState& e = ctx.engine;
    const RECT& area = e.barArea;
    const RECT& c = e.callerRect;
    const bool vertical = Vertical(e.orientation);
    const int64_t areaExtent = vertical ? std::llabs(static_cast<int64_t>(area.bottom) - area.top)
                                        : std::llabs(static_cast<int64_t>(area.right) - area.left);
    const int64_t callerExtent = vertical ? std::llabs(static_cast<int64_t>(c.bottom) - c.top)
                                          : std::llabs(static_cast<int64_t>(c.right) - c.left);
    if (callerExtent == 0) return;
    const int32_t t = Units(e.bearerSize * areaExtent / callerExtent);

    int32_t a = 0, z = 0;
    const int64_t n = static_cast<int64_t>(elements.size());
    if (!e.ebear && n > 0) {
        const size_t first = elements.find('1');
        const size_t last = elements.rfind('1');
        if (first != std::string::npos) {
            const int64_t before = static_cast<int64_t>(first);
            const int64_t after = n - 1 - static_cast<int64_t>(last);
            // The bar area runs along x for horizontal and along y for vertical symbols.
            const int64_t along = vertical ? area.bottom - area.top : area.right - area.left;
            if (before > 0 && after > 0) {
                a = static_cast<int32_t>(along * before / n);
                z = static_cast<int32_t>(along * after / n);
            }
        }
    }
    RECT far, nearer;
    switch (e.orientation) {
        case 1:
            far = {area.right - t, area.top + a, area.right, area.bottom - z};
            nearer = {area.left, area.top + a, area.left + t, area.bottom - z};
            break;
        case 2:
            far = {area.left, area.top + z, area.left + t, area.bottom - a};
            nearer = {area.right - t, area.top + z, area.right, area.bottom - a};
            break;
        default:
            far = {area.left + a, area.top, area.right - z, area.top + t};
            nearer = {area.left + a, area.bottom - t, area.right - z, area.bottom};
            break;
    }
    if (ctx.library.drawingMode == kModeNoBars) return;
    far = UnitsRect(far);
    nearer = UnitsRect(nearer);
    GdiObject brush(win::CreateSolidBrush(params->fcolour));
    win::FillRect(dc, &far, static_cast<HBRUSH>(brush.get()));
    if (e.psRecording) ctx.postscript.RectFill(far);
    if (e.hbear) {
        win::FillRect(dc, &nearer, static_cast<HBRUSH>(brush.get()));
        if (e.psRecording) ctx.postscript.RectFill(nearer);
    }
}

int32_t EngineDraw(DrawContext& ctx, HDC dc, HMODULE module, RECT* rect, const LOGFONTA* font, BarParams* params,
                   std::string* elementOut, int32_t passMode) {
    EngineState& e = ctx.engine;
    PostScriptRecording& ps = ctx.postscript;
    // 1. start
    e.passMode = passMode;
    e.psRecording = ps.mode && passMode < 0;
    if (e.psRecording) ps.Reset();
    if (!module) module = win::GetModuleHandleA("KORVEXA");
    e.bookNumberMode = false;
    e.requestedCode = 0;
    e.workingCode = params->code;
    e.margin = passMode == kMeasuringPass ? 0 : params->msize;
    e.barLengthRule = nullptr;
    e.wholePixels = 0;
    e.narrowestPixels = 0;
    e.unitsX = e.unitsY = 0;

    // 2.-3. data and options
    const size_t dataLength = strnlen(params->data, sizeof params->data);
    if (dataLength > kMaxData) {
        params->errcode = KVX_ERR_LENGTH;
        return 0;
    }
    std::string data(params->data, dataLength);
    DecodeOptions(*params, e);
    params->errcode = 0;

    // 4. font and orientation
    static constexpr LOGFONTA kNoFont{};
    const LOGFONTA& hostFont = font ? *font : kNoFont;
    // Values above 2 turn the symbol by 180 degrees; PostScript is recorded horizontally.
    // -1 is the engine's own value for the turn; other negative values draw horizontally.
    e.orientation = e.psRecording ? 0 : params->orien > 2 ? -1 : params->orien < -1 ? 0 : params->orien;

    // 5.-6. empty data, catalogue
    if (e.workingCode < kFirstCodeWithoutData && data.empty()) {
        params->errcode = KVX_ERR_DATA;
        return 0;
    }
    SymbologyDescriptor sym;
    if (!LookupSymbology(module, e.workingCode, &sym, &ctx.patternTable)) {
        params->errcode = KVX_ERR_CODE;
        return 0;
    }
    params->dlen = sym.fixedLength + sym.addonDigits - ((sym.checkFlag && params->achk) ? 1 : 0);

    // 7. the font height is positive
    const int32_t fontHeightPoints =
        static_cast<int32_t>(Clamp(std::llabs(int64_t{hostFont.lfHeight}), 0, 2 * int64_t{kMaxFontPoints}));

    // 8.-9. hooks of the code (ITF widening, book-number redirection)
    std::string elements;
    BranchContext b{ctx, dc, module, params, sym, data, elements, RECT{}, *rect, 0, fontHeightPoints};
    if (BranchPrepare prepare = PrepareFor(params->code)) prepare(b);

    // 10. rectangle and mapping mode
    const int64_t H = std::llabs(static_cast<int64_t>(rect->bottom) - rect->top);
    const int64_t W = static_cast<int64_t>(rect->right) - rect->left;
    // A reduction of the whole bar width or more leaves bars of no width.
    if (H < 2 || W < 1 || !RectangleInRange(*rect) || e.reduction >= kMaxReduction) {
        params->errcode = KVX_ERR_LINEWIDTH;
        return 0;
    }
    const bool draws = !ctx.elementsOnly;
    RECT deviceBox{};
    const bool fixedMode = draws && dc && FixedModeDeviceBox(dc, *rect, &deviceBox);
    // A rectangle that covers no whole device unit in a fixed mode has no room for a symbol.
    if (fixedMode && (deviceBox.right <= deviceBox.left || deviceBox.bottom <= deviceBox.top)) {
        params->errcode = KVX_ERR_LINEWIDTH;
        return 0;
    }
    if (draws && (!dc || win::SetMapMode(dc, MM_ANISOTROPIC) == 0)) {
        params->errcode = KVX_ERR_IMAGE;
        return 0;
    }

    // 11. drawing space: the longer side of the window is 5000 units
    int32_t winW, winH;
    const bool vertical = Vertical(e.orientation);
    if (!vertical) {
        const int64_t r = H * 5000 / W;
        if (r <= 5000) {
            winW = 5000;
            winH = static_cast<int32_t>(r);
        } else {
            winW = static_cast<int32_t>(25000000 / r);
            winH = 5000;
        }
    } else {
        const int64_t r = W * 5000 / H;
        if (r <= 5000) {
            winW = static_cast<int32_t>(r);
            winH = 5000;
        } else {
            winW = 5000;
            winH = static_cast<int32_t>(25000000 / r);
        }
    }
    // A rectangle more than 5000 times longer than it is wide leaves the window no width.
    if (draws && (winW < 1 || winH < 1)) {
        params->errcode = KVX_ERR_LINEWIDTH;
        return 0;
    }
    if (!draws) {
        // nothing to map
    } else if (e.orientation == -1) {
        win::SetWindowExtEx(dc, -winW, -winH, nullptr);
        win::SetWindowOrgEx(dc, winW, winH, nullptr);
    } else {
        win::SetWindowExtEx(dc, winW, winH, nullptr);
        win::SetWindowOrgEx(dc, 0, 0, nullptr);
    }
    if (fixedMode) {
        win::SetViewportOrgEx(dc, deviceBox.left, deviceBox.top, nullptr);
        win::SetViewportExtEx(dc, deviceBox.right - deviceBox.left, deviceBox.bottom - deviceBox.top, nullptr);
    }
    if (winW >= 1 && winH >= 1) {
        e.unitsX = static_cast<double>(W) / winW;
        e.unitsY = static_cast<double>(H) / winH;
    }
    if (e.psRecording) ps.unit = static_cast<float>(ps.scale * static_cast<double>(W) / winW);

    // 12. border
    RECT bar{0, 0, winW, winH};
    const int32_t border = Units(static_cast<int64_t>(params->brdr) * winH * 20 / H);
    if (border >= 1) bar = {border, border, winW - border, winH - border};
    b.barRect = bar;

    // 13. text height
    int64_t t = vertical ? static_cast<int64_t>(fontHeightPoints) * winW * 20 / W
                         : static_cast<int64_t>(fontHeightPoints) * winH * 20 / H;
    if (e.bookNumberMode) {
        const int64_t across = vertical ? bar.right - bar.left : bar.bottom - bar.top;
        if (across + t != 0) t = t * across / (across + t);
    }
    // A text line taller than the limit is drawn that tall: it covers the whole window either way.
    e.fontHeight = static_cast<int32_t>(Clamp(t, 0, kMaxUnits));
    e.textHeight = params->shtext ? e.fontHeight : 0;
    b.textHeight = e.textHeight;

    // 14. font
    LOGFONTA& lf = e.font;
    SetHostFont(hostFont, lf);
    lf.lfHeight = e.textHeight;
    lf.lfEscapement = Escapement(e.orientation);
    lf.lfOrientation = 0;
    lf.lfClipPrecision = CLIP_LH_ANGLES | CLIP_STROKE_PRECIS;
    lf.lfUnderline = 0;
    lf.lfStrikeOut = 0;
    GdiObject hfont(draws ? win::CreateFontIndirectA(&lf) : nullptr);
    // Objects of the drawing; the selections end before the objects are deleted.
    GdiObject barPen, barBrush, bgPen, bgBrush;
    Selection fontSel, penSel, brushSel;
    int previousBkMode = 0;
    COLORREF previousBkColour = 0;
    bool stateChanged = false;
    // A font beyond the limits cannot be made for the text (host values; the pipeline doubled the height).
    const bool fontInRange = std::llabs(int64_t{hostFont.lfHeight}) <= 2 * int64_t{kMaxFontPoints} &&
                             std::llabs(int64_t{hostFont.lfWidth}) <= kMaxUnits;
    if (draws && params->shtext && (!hfont || !fontInRange)) {
        params->errcode = KVX_ERR_FONT;
    } else {
        if (e.psRecording) ps.fontSize = static_cast<float>(fontHeightPoints) / 2.0f;
        if (draws) {
            fontSel.select(dc, hfont.get());

            // 15. pens, brushes, background
            barPen.reset(win::CreatePen(PS_INSIDEFRAME, 0, params->fcolour));
            barBrush.reset(win::CreateSolidBrush(params->fcolour));
            bgPen.reset(win::CreatePen(PS_NULL, 0, params->bcolour));
            bgBrush.reset(win::CreateSolidBrush(params->bcolour));
            stateChanged = true;
            if (e.transp || !bgPen || !bgBrush) {
                previousBkMode = win::SetBkMode(dc, TRANSPARENT);
            } else {
                previousBkMode = win::SetBkMode(dc, OPAQUE);
                penSel.select(dc, bgPen.get());
                brushSel.select(dc, bgBrush.get());
                // A filled window rectangle: Rectangle with the null pen stops one device pixel
                // short of the right and bottom edges at any scale, leaving an unpainted line there.
                const RECT window{0, 0, winW, winH};
                win::FillRect(dc, &window, static_cast<HBRUSH>(bgBrush.get()));
            }
            penSel.select(dc, barPen.get());
            brushSel.select(dc, barBrush.get());
            win::SetTextColor(dc, ctx.library.drawingMode > kModeNoText ? ctx.library.modeTextColour : params->fcolour);
            previousBkColour = win::SetBkColor(dc, params->bcolour);
        }

        // 16.-17. the branch of the working code
        e.rowCount = ctx.patternTable ? CountValue(*ctx.patternTable) : 0;
        e.barColour = params->fcolour;
        e.backgroundColour = params->bcolour;
        ctx.imageColours = {params->fcolour, params->bcolour};
        elements.clear();
        if (params->errcode <= 0) {
            if (BranchDraw draw = BranchFor(e.workingCode))
                draw(b);
            else
                params->errcode = KVX_ERR_CODE;
        }
    }

    // 18. finish
    if (e.psRecording && ps.overflowed && params->errcode <= 0) params->errcode = KVX_ERR_FILE;
    params->width = static_cast<int32_t>(std::llabs(static_cast<int64_t>(rect->right) - rect->left));
    params->height = static_cast<int32_t>(std::llabs(static_cast<int64_t>(rect->bottom) - rect->top));
    if (params->errcode == 0) params->nmod = static_cast<int32_t>(elements.size());
    brushSel.release();
    penSel.release();
    fontSel.release();
    if (stateChanged) {
        win::SetBkMode(dc, previousBkMode);
        win::SetBkColor(dc, previousBkColour);
    }
    if (elementOut) *elementOut = std::move(elements);
    return 0;
}

}  // namespace kvx
