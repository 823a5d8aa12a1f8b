#include "symbologies/linear/itf.h"

#include <limits>
#include <string>

#include "engine/gdi_handles.h"
#include "params/globals.h"
#include "params/limits.h"
#include "params/pattern_tables.h"
#include "params/symbology_codes.h"
#include "platform/win.h"
#include "symbologies/common/check_digits.h"
#include "symbologies/linear/two_of_five.h"

namespace kvx {

namespace {

constexpr size_t kItf14Digits = 14;
constexpr size_t kItf6Digits = 6;
constexpr int32_t kItf14Units = 125;  // module units of the box along the symbol
constexpr int32_t kItf6Units = 62;
constexpr int32_t kItf14EndGrowth = 150;  // caller units at each end for the H marks

// Quiet light module, the ratio gap '9', a light module, then the start; the stop mirrors it.
constexpr std::string_view kItfStart = "0901010";
constexpr std::string_view kItfStop = "1101090";

bool Vertical(int32_t orientation) { return orientation == 1 || orientation == 2; }

void Grow(LONG& edge, int64_t by) {
    const int64_t v = static_cast<int64_t>(edge) + by;
    constexpr int64_t lo = std::numeric_limits<LONG>::min(), hi = std::numeric_limits<LONG>::max();
    edge = static_cast<LONG>(v < lo ? lo : v > hi ? hi : v);
}

// An H of unit m at (x, y): two strokes 7m long and a crossbar, the first mark opening towards
// the symbol's inside from its start end, the second from its far end.
void AddHMark(std::vector<RECT>& out, int32_t orientation, int32_t x, int32_t y, int32_t m, bool first) {
    const int32_t o = first ? 3 * m / 2 : 4 * m / 3;
    const int32_t half = 7 * m / 2;
    if (!Vertical(orientation)) {
        const int32_t x0 = first ? x + m / 2 : x - 3 * m;
        out.push_back({x0, y - half, x0 + m, y + half});
        out.push_back({x0 + o, y - half, x0 + o + m, y + half});
        out.push_back({x0, y - m / 2, x0 + o + m, y + m / 2});
        return;
    }
    const bool down = first == (orientation == 1);
    const int32_t y0 = down ? y + m / 2 : y - 3 * m;
    out.push_back({x - half, y0, x + half, y0 + m});
    out.push_back({x - half, y0 + o, x + half, y0 + o + m});
    out.push_back({x - m / 2, y0, x + m / 2, y0 + o + m});
}

void DrawBox(BranchContext& b) {
    if (!b.hbear()) return;
    const RECT& r = b.barRect;
    const int32_t n = b.workingCode() == kItf14 ? kItf14Units : kItf6Units;
    const int32_t unit = (Vertical(b.orientation()) ? r.bottom - r.top : r.right - r.left) / n;
    if (unit == 0 || b.library().drawingMode == kModeNoBars) return;
    // A box thicker than the drawing's limits covers the window either way.
    const ItfBox box{b.orientation(), r,   b.textHeight, Units(b.state().itfBearerSize), unit, b.ex1(),
                     b.ex1() && b.ex2() && b.workingCode() == kItf14};
    GdiObject brush(win::CreateSolidBrush(b.params->fcolour));
    for (RECT rect : ItfBoxRectangles(box)) {
        rect = UnitsRect(rect);
        if (rect.right <= rect.left || rect.bottom <= rect.top) continue;  // a bearer of no thickness
        win::FillRect(b.dc, &rect, static_cast<HBRUSH>(brush.get()));
        if (b.state().psRecording) b.ctx.postscript.RectFill(rect);
    }
}

}  // namespace

void PrepareItf(BranchContext& b) {
    RECT& r = b.callerRect;
    const int32_t orientation = b.orientation();
    // The rectangle grows outwards: down is towards larger y, or smaller in a rectangle given
    // with y up (its bottom above its top).
    const int32_t down = r.bottom < r.top ? -1 : 1;
    if (b.workingCode() == kItf14 && b.ex2()) {
        if (Vertical(orientation)) {
            Grow(r.top, -kItf14EndGrowth * down);
            Grow(r.bottom, kItf14EndGrowth * down);
        } else {
            Grow(r.left, -kItf14EndGrowth);
            Grow(r.right, kItf14EndGrowth);
        }
    }
    if (!b.params->shtext) return;
    const int64_t t = static_cast<int64_t>(b.fontPoints) * 1270 / 36;
    const int64_t s = -t * b.params->tshift / 100;
    switch (orientation) {
        case 0: Grow(r.bottom, down * (t + s) / 2); break;
        case -1: Grow(r.top, -down * (t + s) / 2); break;
        case 1: Grow(r.left, -t / 2); break;
        case 2: Grow(r.right, t / 2); break;
        default: break;
    }
}

std::vector<RECT> ItfBoxRectangles(const ItfBox& box) {
    const auto [L, T, R, B] = box.bars;
    const int32_t h = box.textHeight, t = box.thickness, m = box.unit;
    std::vector<RECT> out;
    switch (box.orientation) {
        case 1:
            out.push_back({L + h, T, L + h + t, B});
            out.push_back({R - t, T, R, B});
            if (box.ends) {
                out.push_back({L + h, T, R, T + t});
                out.push_back({L + h, B - t, R, B});
            }
            if (box.hMarks) {
                AddHMark(out, 1, (L + h + R) / 2, T + t, m, true);
                AddHMark(out, 1, (L + h + R) / 2, B - t, m, false);
            }
            break;
        case 2:
            out.push_back({L, T, L + t, B});
            out.push_back({R - h - t, T, R - h, B});
            if (box.ends) {
                out.push_back({L, T, R - h, T + t});
                out.push_back({L, B - t, R - h, B});
            }
            if (box.hMarks) {
                AddHMark(out, 2, (L - h + R) / 2, B - t, m, true);
                AddHMark(out, 2, (L - h + R) / 2, T + t, m, false);
            }
            break;
        default:
            out.push_back({L, T, R, T + t});
            out.push_back({L, B - h - t, R, B - h});
            if (box.ends) {
                out.push_back({L, T, L + t, B - h});
                out.push_back({R - t, T, R, B - h});
            }
            if (box.hMarks) {
                AddHMark(out, 0, L + t, (T - h + B) / 2, m, true);
                AddHMark(out, 0, R - t, (T - h + B) / 2, m, false);
            }
            break;
    }
    return out;
}

void DrawItf(BranchContext& b) {
    const bool itf14 = b.workingCode() == kItf14;
    std::string& data = b.data;
    if (itf14 && b.params->achk) {
        if (data.size() != kItf14Digits - 1) {
            b.Fail(KVX_ERR_LENGTH);
            return;
        }
        data += static_cast<char>('0' + Gs1CheckDigit(data));
    }
    if (data.size() != (itf14 ? kItf14Digits : kItf6Digits)) {
        b.Fail(KVX_ERR_LENGTH);
        return;
    }
    // The ratio gaps are light only in ratio mode; at 2.0:1 the tenths give the same widths as
    // the modules, so these two codes stay in ratio mode at every ratio.
    b.state().ratioMode = true;
    std::string& modules = b.elements;
    const bool wideEnds = itf14 && b.ex2();
    if (wideEnds) modules += "00";
    modules.append(kItfStart);
    EncodeInterleaved(TwoOfFiveTable(b.table()), b.params, data, modules);
    if (b.failed()) return;
    modules.append(kItfStop);
    if (wideEnds) modules += "00";
    if (b.RenderBars(b.barRect, b.textHeight)) return;
    DrawBox(b);
    b.RenderText(b.barRect, data);
}

}  // namespace kvx
