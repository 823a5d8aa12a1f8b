// Replaying a recorded symbol-like metafile into a monochrome bitmap, and filling bars directly.
#include <benchmark/benchmark.h>

#include "platform/win.h"

namespace {
using namespace kvx::win;

// 100 bars in a 5000 x 3000 window, drawn the way the engine draws: background, then FillRect bars.
HMETAFILE RecordBars() {
    HDC m = CreateMetaFileA(nullptr);
    SetMapMode(m, MM_ANISOTROPIC);
    SetWindowOrgEx(m, 0, 0, nullptr);
    SetWindowExtEx(m, 5000, 3000, nullptr);
    HGDIOBJ oldPen = SelectObject(m, GetStockObject(NULL_PEN));
    HGDIOBJ oldBrush = SelectObject(m, GetStockObject(WHITE_BRUSH));
    Rectangle(m, 0, 0, 5000, 3000);
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    int x = 100;
    for (int i = 0; i < 100; ++i) {
        const int w = 12 + (i % 4) * 12;
        const RECT bar{x, 150, x + w, 2700};
        FillRect(m, &bar, black);
        x += w + 12 + (i % 3) * 12;
    }
    SelectObject(m, oldPen);
    SelectObject(m, oldBrush);
    DeleteObject(black);
    return CloseMetaFile(m);
}

struct MonoTarget {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(dc, 1000, 600);
    HGDIOBJ old = SelectObject(dc, bmp);
    MonoTarget() {
        SetMapMode(dc, MM_ANISOTROPIC);
        SetViewportExtEx(dc, 1000, 600, nullptr);
    }
    ~MonoTarget() {
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
};

void BM_ReplayBarsIntoMonochromeBitmap(benchmark::State& state) {
    HMETAFILE mf = RecordBars();
    MonoTarget target;
    for (auto _ : state) {
        PlayMetaFile(target.dc, mf);
        benchmark::ClobberMemory();
    }
    state.counters["replays/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    DeleteMetaFile(mf);
}
BENCHMARK(BM_ReplayBarsIntoMonochromeBitmap);

void BM_FillBarsDirectly(benchmark::State& state) {
    MonoTarget target;
    SetWindowExtEx(target.dc, 5000, 3000, nullptr);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    for (auto _ : state) {
        int x = 100;
        for (int i = 0; i < 100; ++i) {
            const int w = 12 + (i % 4) * 12;
            const RECT bar{x, 150, x + w, 2700};
            FillRect(target.dc, &bar, black);
            x += w + 12 + (i % 3) * 12;
        }
        benchmark::ClobberMemory();
    }
    state.counters["symbols/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FillBarsDirectly);

}  // namespace
