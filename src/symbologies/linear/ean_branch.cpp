#include "symbologies/linear/ean_branch.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/gdi_handles.h"
#include "engine/text_renderer.h"
#include "params/limits.h"
#include "platform/win.h"
#include "symbologies/linear/ean_check.h"
#include "symbologies/linear/ean_encoder.h"

namespace kvx {
namespace {

bool Vertical(int32_t orientation) { return orientation == 1 || orientation == 2; }

// trunc(length x part / total + 0.5) in single precision.
int32_t Share(int32_t length, int32_t part, int32_t total) {
    return static_cast<int32_t>(static_cast<float>(length) * static_cast<float>(part) / static_cast<float>(total) +
                                0.5f);
}

int PsAlignment(UINT align) {
    if ((align & TA_CENTER) == TA_CENTER) return 0;
    return (align & TA_RIGHT) ? 2 : 1;
}

// The main part and the add-on region of a symbol with add-on, along the symbol's direction.
struct AddOnSplit {
    RECT main;
    RECT addOn;
};

AddOnSplit SplitForAddOn(const RECT& r, int32_t orientation, int mainModules, int addOnModules) {
    const int32_t total = mainModules + addOnModules + 29;
    AddOnSplit s{r, r};
    if (!Vertical(orientation)) {
        const int32_t length = r.right - r.left;
        s.main.right = r.left + Share(length, mainModules + 20, total);
        s.addOn.left = r.right - Share(length, addOnModules + 19, total);
    } else {
        const int32_t length = r.bottom - r.top;
        if (orientation == 1) {  // the symbol starts at the top
            s.main.bottom = r.top + Share(length, mainModules + 20, total);
            s.addOn.top = r.bottom - Share(length, addOnModules + 19, total);
        } else {  // the symbol starts at the bottom
            s.main.top = r.bottom - Share(length, mainModules + 20, total);
            s.addOn.bottom = r.top + Share(length, addOnModules + 19, total);
        }
    }
    return s;
}

}  // namespace

void EanBarLengthRule(int32_t workingCode, int32_t reserve, int32_t position, int32_t* shortening,
                      int32_t* topOffset) {
    const EanBarLength l = EanBarLengthAt(workingCode, reserve, position);
    *shortening = l.shortening;
    *topOffset = l.topOffset;
}

void DrawEanText(DrawContext& ctx, HDC dc, BarParams* params, const RECT& symbol, std::string_view text,
                 EanTextMode mode, int32_t modules) {
    if (ctx.library.drawingMode == kModeNoText) return;
    StoreText(params, text);
    if (params->shtext == 0 || params->errcode != 0 || ctx.elementsOnly) return;
    const EngineState& e = ctx.engine;
    std::string kept;
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x7F) kept += c;

    EanTextFrame f;
    f.layout = EanLayoutOf(e.workingCode);
    f.mode = mode;
    f.modules = modules;
    f.orientation = e.orientation;
    f.symbol = symbol;
    f.textHeight = e.textHeight;
    f.lift = e.textShift != 0 ? Units(int64_t{e.textHeight} * e.textShift / 100) : 0;
    f.margins = e.margi;
    f.numberSystem = UpcENumberSystem1(e.workingCode, e.ex1) ? '1' : '0';

    const UINT previous = win::SetTextAlign(dc, TA_CENTER | TA_TOP);
    // PostScript is recorded in the horizontal orientation only.
    const bool ps = e.psRecording && !Vertical(e.orientation);
    if (ps) ctx.postscript.Font(e.font);
    for (const EanTextItem& item : LayoutEanText(f, kept)) {
        win::SetTextAlign(dc, item.align);
        const RECT clip = UnitsRect(item.clip);
        win::ExtTextOutA(dc, Units(item.x), Units(item.y), ETO_CLIPPED, &clip, item.text.data(),
                         static_cast<UINT>(item.text.size()), nullptr);
        if (ps) ctx.postscript.Text(item.clip, item.text, item.text.size(), PsAlignment(item.align), 0);
    }
    win::SetTextAlign(dc, previous);
}

void DrawPublicationLine(DrawContext& ctx, HDC dc, const RECT& symbol, const RECT& outer, RECT& reported,
                         std::string_view line) {
    if (ctx.library.drawingMode == kModeNoText) return;
    const EngineState& e = ctx.engine;
    LOGFONTA lf = e.font;
    if (HGDIOBJ current = win::GetCurrentObject(dc, OBJ_FONT)) {
        LOGFONTA got{};
        if (win::GetObjectA(current, sizeof got, &got) == static_cast<int>(sizeof got)) lf = got;
    }
    lf.lfHeight = lf.lfHeight * 3 / 4;
    lf.lfWidth = lf.lfWidth * 3 / 4;
    // Without a picture only the room the line takes is worked out (dc is null then).
    GdiObject font(ctx.elementsOnly ? nullptr : win::CreateFontIndirectA(&lf));
    if (!font && !ctx.elementsOnly) return;
    Selection selection(dc, font.get());
    const UINT previous = win::SetTextAlign(dc, TA_CENTER | TA_TOP);

    const bool vertical = Vertical(e.orientation);
    const size_t n = line.size();
    std::vector<int> advances;
    if (e.spacing > 0 && n > 0) {
        const int64_t length = vertical ? symbol.bottom - symbol.top : symbol.right - symbol.left;
        advances.assign(n, static_cast<int>(length * e.spacing / (static_cast<int64_t>(n) * 100)));
    }
    const PublicationLinePlace at = PlacePublicationLine(symbol, outer, e.orientation);
    win::ExtTextOutA(dc, at.x, at.y, 0, nullptr, line.data(), static_cast<UINT>(n),
                     advances.empty() ? nullptr : advances.data());

    // Half the line's height, in the caller's units (engine units are the same both ways).
    const int32_t h = std::abs(lf.lfHeight);
    const int64_t windowWidth = static_cast<int64_t>(outer.left) + outer.right;
    const int64_t callerWidth = std::llabs(static_cast<int64_t>(reported.right) - reported.left);
    // In caller units the line's room is at most the rectangle's limit, its edge within the
    // coordinates' (a text line taller than the limits is the line of a drawing that cannot be read).
    const int64_t grow = windowWidth > 0 ? std::min<int64_t>(h / 2 * callerWidth / windowWidth, kMaxExtent) : 0;
    auto moved = [](LONG edge, int64_t by) { return static_cast<LONG>(Clamp(edge + by, -kMaxCoordinate, kMaxCoordinate)); };
    // Outwards, away from the bars: up is towards smaller y in a rectangle with y down, towards
    // larger y in one given with y up (its bottom above its top).
    const int64_t down = reported.bottom < reported.top ? -grow : grow;
    switch (e.orientation) {
        case 1: reported.right = moved(reported.right, grow); break;
        case 2: reported.left = moved(reported.left, -grow); break;
        case -1: reported.bottom = moved(reported.bottom, down); break;
        default: reported.top = moved(reported.top, -down); break;
    }

    if (e.psRecording && !vertical) {
        PostScriptRecording& ps = ctx.postscript;
        ps.Append("gsave\r");
        ps.Font(e.font, 0.8f);
        // Placed in the band the symbol left free, like the digits in theirs: the form for text
        // above a cell would put the baseline on the band's top edge, out of the picture.
        ps.Text(RECT{symbol.left, outer.top, symbol.right, symbol.top}, line, n, 0, 0);
        ps.Append("grestore\r");
    }
    win::SetTextAlign(dc, previous);
}

void DrawEanFamily(BranchContext& b) {
    BarParams* p = b.params;
    const int32_t code = b.workingCode();
    const int addonDigits = b.symbology.addonDigits;

    // Add-on split, check digit and length test.
    const EanCheckInput in{code, addonDigits, b.symbology.checkFlag != 0, p->achk != 0, b.ex1(), p->dlen};
    const EanCheckResult checked = RunEanCheckStep(in, b.data);
    if (checked.errcode != 0) {
        b.Fail(checked.errcode);
        return;
    }
    EanSymbol s = BuildEanSymbol(code, addonDigits, checked, p->achk != 0, b.ex1(), EanTable(b.table()));
    b.elements = std::move(s.modules);
    if (s.errcode != 0) {
        b.Fail(s.errcode);
        return;
    }

    // Bars: every bar ends half a text height above the bottom, digit bars a further half.
    b.SetBarLengthRule(EanBarLengthRule);
    RECT symbol = b.barRect;
    if (b.state().bookNumberMode) symbol = MakeRoomForPublicationLine(symbol, b.state().fontHeight, b.orientation());
    if (b.RenderBars(symbol, b.textHeight / 2)) return;
    if (addonDigits == 0 && b.bearerSize() != 0) b.DrawBearers();

    if (addonDigits == 0) {
        DrawEanText(b.ctx, b.dc, p, symbol, s.main, EanTextMode::kAlone, s.mainModules + 20);
    } else {
        const AddOnSplit parts = SplitForAddOn(symbol, b.orientation(), s.mainModules, s.addOnModules);
        DrawEanText(b.ctx, b.dc, p, parts.main, s.main, EanTextMode::kMainWithAddOn, s.mainModules + 20);
        if (p->shtext)
            DrawEanText(b.ctx, b.dc, p, parts.addOn, s.addOnDigits, EanTextMode::kAddOn, s.addOnModules + 19);
        StoreText(p, s.main + s.addOnDigits);
    }
    if (b.state().bookNumberMode && p->shtext)
        DrawPublicationLine(b.ctx, b.dc, symbol, b.barRect, b.callerRect, b.ctx.book.line);
}

}  // namespace kvx
