#include "engine/text_renderer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "params/limits.h"
#include "platform/win.h"

namespace kvx {

namespace {

struct TextOut {
    HDC dc;
    UINT options;
    void Draw(int32_t x, int32_t y, UINT align, const RECT& cell, const std::string& s, const int* dx) const {
        win::SetTextAlign(dc, align);
        const RECT clip = UnitsRect(cell);
        win::ExtTextOutA(dc, Units(x), Units(y), options, &clip, s.data(), static_cast<UINT>(s.size()), dx);
    }
};

}  // namespace

std::string PrintableText(std::string_view text) {
    std::string out;
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u <= 0x7E) out += c;
    }
    return out;
}

namespace {

bool Printable(char c) { return static_cast<unsigned char>(c - 0x20) <= 0x7E - 0x20; }

// Whether every character is printable (0x20 to 0x7E), eight at a time: a byte below 0x20 or
// above 0x7E sets its top bit in one of the two words (the second may also flag a byte next to
// one above 0x7E, which only sends the text the slow way).
bool AllPrintable(std::string_view text) {
    constexpr uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t x;
        std::memcpy(&x, text.data() + i, sizeof x);
        const uint64_t below = (x - 0x20 * kOnes) & ~x & kHigh;
        const uint64_t above = ((x + (0x7F - 0x7E) * kOnes) | x) & kHigh;
        if ((below | above) != 0) return false;
    }
    for (; i < text.size(); ++i)
        if (!Printable(text[i])) return false;
    return true;
}

}  // namespace

void StoreText(BarParams* params, std::string_view text) {
    // Most texts are all printable and fit: copied at once.
    if (text.size() < sizeof params->text && AllPrintable(text)) {
        std::memcpy(params->text, text.data(), text.size());
        params->text[text.size()] = '\0';
        return;
    }
    size_t n = 0;
    for (const char c : text)
        if (Printable(c) && n < sizeof params->text - 1) params->text[n++] = c;
    params->text[n] = '\0';
}

int RenderText(DrawContext& ctx, HDC dc, BarParams* params, const RECT& rect, std::string_view text, bool dropLast) {
    if (ctx.library.drawingMode == kModeNoText) return 0;
    StoreText(params, text);
    if (params->shtext == 0 || params->errcode != 0 || ctx.elementsOnly) return 0;
    const EngineState& e = ctx.engine;
    PostScriptRecording& ps = ctx.postscript;
    if (e.psRecording) ps.Font(e.font);

    std::string drawn = PrintableText(text);
    if (dropLast && !drawn.empty()) drawn.pop_back();

    const int32_t h = e.textHeight;
    const int32_t L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    const int32_t n = static_cast<int32_t>(text.size());
    const bool vertical = e.orientation == 1 || e.orientation == 2;
    const UINT align = params->just == 1 ? TA_LEFT : params->just == 2 ? TA_RIGHT : TA_CENTER;
    const bool left = align == TA_LEFT;
    const bool right = align == TA_RIGHT;

    int32_t g = 0;
    std::vector<int> advances;
    if (e.spacing > 0) {
        const int64_t extent = vertical ? B - T : R - L;
        if (n > 1) g = static_cast<int32_t>(extent * e.spacing / (100 * static_cast<int64_t>(n) - 100));
        advances.assign(static_cast<size_t>(n) + 1, g);
    }
    const int* dx = advances.empty() ? nullptr : advances.data();
    const TextOut out{dc, e.transp ? static_cast<UINT>(ETO_CLIPPED) : 0u};
    const UINT previous = win::SetTextAlign(dc, align);

    if (!vertical) {
        int32_t x;
        if (e.spacing > 0)
            x = (R - L) / 2 + L + (g - e.fontHeight / 2) / 2;
        else
            x = left ? L : right ? R : (R - L) / 2 + L;
        x = std::max(x, 2);
        const RECT cell{L, B - h, R, B};
        // A shift beyond the drawing's limits puts the text outside the window either way.
        const int64_t shift = e.textShift != 0 ? int64_t{e.textShift} * h / 100 : 0;
        const int32_t y = Units(int64_t{B} - h - shift);
        out.Draw(x, y, align, cell, drawn, dx);
        if (e.psRecording) ps.Text(cell, drawn, drawn.size(), 0, 0);
        if (e.margi) {
            if (!left) {
                const RECT c{L, B - h, L + h, B};
                out.Draw(L, y, TA_LEFT, c, "<", nullptr);
                if (e.psRecording) ps.Text(c, "<", 1, 1, 0);
            }
            if (!right) {
                const RECT c{R - h, B - h, R, B};
                out.Draw(R, y, TA_RIGHT, c, ">", nullptr);
                if (e.psRecording) ps.Text(c, ">", 1, 2, 0);
            }
        }
    } else {
        const bool down = e.orientation == 1;  // text at the left, reading downwards
        const RECT cell = down ? RECT{L, T, L + h, B} : RECT{R - h, T, R, B};
        const int32_t x = down ? L + h : R - h;
        int32_t y;
        if (e.spacing > 0) {
            const int32_t d = down ? g - e.fontHeight / 2 : -(g - e.fontHeight / 2);
            y = T + (B - T) / 2 + d / 2;
        } else if (left) {
            y = down ? T : B;
        } else if (right) {
            y = down ? B : T;
        } else {
            y = (B - T) / 2 + T;
        }
        y = std::max(y, 2);
        out.Draw(x, y, align, cell, drawn, dx);
        if (e.margi) {
            const RECT first{cell.left, T, cell.right, T + h};
            const RECT last{cell.left, B - h, cell.right, B};
            if (down) {
                if (!left) out.Draw(x, T, TA_LEFT, first, "<", nullptr);
                if (!right) out.Draw(x, B, TA_RIGHT, last, ">", nullptr);
            } else {
                if (!right) out.Draw(x, T, TA_RIGHT, first, ">", nullptr);
                if (!left) out.Draw(x, B, TA_LEFT, last, "<", nullptr);
            }
        }
    }
    win::SetTextAlign(dc, previous);
    return 0;
}

}  // namespace kvx
