// How the cost grows with the work: Code 128 of 5, 20 and 80 characters (element string, and a
// bitmap and a PNG file with a fixed module width, so that the image grows with the data) and an
// EAN-13 bitmap and PNG file from 150 to 1200 dpi. "px" counts the output pixels, "px/s" how many
// of them are made a second: steady or rising with the size means linear or better.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "blocks.h"
#include "korvexa.h"
#include "korvexa_platform.h"

namespace {

using kvxbench::Arial10;
using kvxbench::Block;

std::string Code128Data(int64_t length) {
    static constexpr char kAlphabet[] = "KORVEXA-0123456789ABCDEFGHIJ";
    std::string s;
    for (int64_t i = 0; i < length; ++i) s += kAlphabet[i % (sizeof kAlphabet - 1)];
    return s;
}

void PixelCounters(benchmark::State& state, int64_t pixels) {
    state.counters["px"] = static_cast<double>(pixels);
    state.counters["px/s"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ElementStringCode128(benchmark::State& state) {
    const BarParams p = Block(9, Code128Data(state.range(0)), 0);
    std::vector<char> out(16384);
    int32_t modules = 0;
    for (auto _ : state) {
        BarParams q = p;
        modules = BarCodep(out.data(), &q);
        benchmark::DoNotOptimize(modules);
    }
    state.counters["modules"] = modules;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ElementStringCode128)->Arg(5)->Arg(20)->Arg(80);

// Code 128 with a module of 0.254 mm (xmils 10) at 600 dpi: the bitmap is as wide as the data needs.
struct Drawn {
    RECT rect;
    int64_t pixels;
};

Drawn BitmapOf(BarParams p, RECT rect) {
    LOGFONTA font = Arial10();
    HBITMAP bitmap = nullptr;
    Drawn d{rect, 0};
    if (BarCodeb(nullptr, &d.rect, &font, &p, &bitmap, nullptr) != nullptr) {
        BITMAP b;
        KvxGetObjectA(bitmap, sizeof b, &b);
        d.pixels = int64_t{b.bmWidth} * b.bmHeight;
        KvxDeleteObject(bitmap);
    }
    return d;
}

void BitmapLoop(benchmark::State& state, const BarParams& p, RECT rect) {
    const Drawn size = BitmapOf(p, rect);
    for (auto _ : state)
        if (!kvxbench::DrawBitmap(p, rect)) {
            state.SkipWithError("no bitmap");
            break;
        }
    PixelCounters(state, size.pixels);
}

void PngLoop(benchmark::State& state, const BarParams& p, RECT rect) {
    const Drawn size = BitmapOf(p, rect);
    const std::string path = "/dev/shm/kvx-scaling-" + std::to_string(getpid()) + ".png";
    for (auto _ : state)
        if (!kvxbench::DrawFile(p, rect, path)) {
            state.SkipWithError("no file");
            break;
        }
    std::remove(path.c_str());
    PixelCounters(state, size.pixels);
}

BarParams FixedWidthCode128(int64_t length) {
    BarParams p = Block(9, Code128Data(length), 0);
    p.xmils = 10;
    return p;
}

void BM_BitmapCode128Length(benchmark::State& state) {
    SetDpi(600, 600);
    BitmapLoop(state, FixedWidthCode128(state.range(0)), RECT{0, 0, 4000, 1500});
}
BENCHMARK(BM_BitmapCode128Length)->Arg(5)->Arg(20)->Arg(80);

void BM_PngCode128Length(benchmark::State& state) {
    SetDpi(600, 600);
    PngLoop(state, FixedWidthCode128(state.range(0)), RECT{0, 0, 4000, 1500});
}
BENCHMARK(BM_PngCode128Length)->Arg(5)->Arg(20)->Arg(80);

void BM_BitmapEan13Dpi(benchmark::State& state) {
    SetDpi(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(0)));
    BitmapLoop(state, Block(0, "590123412345", 1), RECT{0, 0, 3900, 2700});
    SetDpi(600, 600);
}
BENCHMARK(BM_BitmapEan13Dpi)->Arg(150)->Arg(300)->Arg(600)->Arg(1200);

void BM_PngEan13Dpi(benchmark::State& state) {
    SetDpi(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(0)));
    PngLoop(state, Block(0, "590123412345", 1), RECT{0, 0, 3900, 2700});
    SetDpi(600, 600);
}
BENCHMARK(BM_PngEan13Dpi)->Arg(150)->Arg(300)->Arg(600)->Arg(1200);

}  // namespace
