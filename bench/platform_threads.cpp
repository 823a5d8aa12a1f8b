// Recording an EAN-13-like picture into a memory metafile, the way the engine draws one (145
// records: mapping, a font, pens and brushes made and deleted, 36 bars, three text runs), on 1 to 8
// threads at once. Each thread records its own pictures; the handle table, the live count and the
// font objects are shared. Also the recording with its close and the byte copy-out on one thread.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/win.h"

namespace {
using namespace kvx::win;

LOGFONTA Arial() {
    LOGFONTA lf{};
    lf.lfHeight = -420;
    std::strcpy(lf.lfFaceName, "Arial");
    return lf;
}

// The drawing of one picture into an open recording; the objects it makes are deleted again.
void DrawEanPicture(HDC m, const LOGFONTA& lf) {
    SetMapMode(m, MM_ANISOTROPIC);
    SetWindowExtEx(m, 5000, 3462, nullptr);
    SetWindowOrgEx(m, 0, 0, nullptr);
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ oldFont = SelectObject(m, font);
    SetBkMode(m, TRANSPARENT);
    HPEN nullPen = CreatePen(PS_NULL, 0, 0);
    HGDIOBJ oldPen = SelectObject(m, nullPen);
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    HGDIOBJ oldBrush = SelectObject(m, white);
    Rectangle(m, 0, 0, 5000, 3462);  // the background
    HPEN frame = CreatePen(PS_INSIDEFRAME, 0, 0);
    SelectObject(m, frame);
    HBRUSH black = CreateSolidBrush(0);
    SelectObject(m, black);
    SetTextColor(m, 0);
    SetBkColor(m, RGB(255, 255, 255));
    int x = 300;
    for (int bar = 0; bar < 36; ++bar) {
        const int w = 40 * (1 + bar % 3);
        const RECT r{x, 100, x + w, bar % 10 == 0 ? 3300 : 3000};
        FillRect(m, &r, black);
        x += w + 40 * (1 + bar % 2);
    }
    SelectObject(m, oldPen);
    SelectObject(m, oldBrush);
    DeleteObject(frame);
    DeleteObject(black);
    const int dx[6] = {300, 300, 300, 300, 300, 300};
    const RECT clip{0, 3000, 5000, 3462};
    SetTextAlign(m, TA_LEFT | TA_TOP);
    ExtTextOutA(m, 20, 3020, ETO_CLIPPED, &clip, "5", 1, dx);
    SetTextAlign(m, TA_LEFT | TA_TOP);
    ExtTextOutA(m, 500, 3020, ETO_CLIPPED, &clip, "901234", 6, dx);
    SetTextAlign(m, TA_LEFT | TA_TOP);
    ExtTextOutA(m, 2600, 3020, ETO_CLIPPED, &clip, "123457", 6, dx);
    SetTextAlign(m, TA_LEFT | TA_TOP);
    SelectObject(m, oldFont);
    DeleteObject(font);
    DeleteObject(nullPen);
    DeleteObject(white);
}

void BM_RecordEanPicture(benchmark::State& state) {
    const LOGFONTA lf = Arial();
    for (auto _ : state) {
        HDC m = CreateMetaFileA(nullptr);
        DrawEanPicture(m, lf);
        HMETAFILE mf = CloseMetaFile(m);
        benchmark::DoNotOptimize(mf);
        DeleteMetaFile(mf);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordEanPicture)->Threads(1)->Threads(2)->Threads(4)->Threads(8)->UseRealTime();

// The recording alone: drawing into an open recording, closing it and reading its bytes out.
void BM_RecordEanPictureAndCopyBytes(benchmark::State& state) {
    const LOGFONTA lf = Arial();
    std::vector<BYTE> bytes(4096);
    for (auto _ : state) {
        HDC m = CreateMetaFileA(nullptr);
        DrawEanPicture(m, lf);
        HMETAFILE mf = CloseMetaFile(m);
        const UINT n = GetMetaFileBitsEx(mf, static_cast<UINT>(bytes.size()), bytes.data());
        benchmark::DoNotOptimize(n);
        DeleteMetaFile(mf);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordEanPictureAndCopyBytes);

void BM_DrawDigitsIntoBitmap(benchmark::State& state) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(dc, 400, 60);
    HGDIOBJ oldBmp = SelectObject(dc, bmp);
    SetBkMode(dc, TRANSPARENT);
    LOGFONTA lf = Arial();
    lf.lfHeight = -28;
    for (auto _ : state) {
        HFONT font = CreateFontIndirectA(&lf);  // a font per symbol, as the engine makes one
        HGDIOBJ oldFont = SelectObject(dc, font);
        ExtTextOutA(dc, 4, 4, 0, nullptr, "5", 1, nullptr);
        ExtTextOutA(dc, 40, 4, 0, nullptr, "901234", 6, nullptr);
        ExtTextOutA(dc, 220, 4, 0, nullptr, "123457", 6, nullptr);
        SelectObject(dc, oldFont);
        DeleteObject(font);
    }
    state.SetItemsProcessed(state.iterations());
    SelectObject(dc, oldBmp);
    DeleteObject(bmp);
    DeleteDC(dc);
}
BENCHMARK(BM_DrawDigitsIntoBitmap)->Threads(1)->Threads(2)->Threads(4)->Threads(8)->UseRealTime();

}  // namespace
