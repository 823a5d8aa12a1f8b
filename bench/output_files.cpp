// Files per second: a Code 39 symbol written as PNG, BMP and GIF at 600 dpi through BarCodef.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "korvexa.h"

namespace {

void WriteFiles(benchmark::State& state, const char* extension) {
    char dir[] = "/tmp/kvx-bench-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        state.SkipWithError("no scratch directory");
        return;
    }
    const std::string path = std::string(dir) + "/symbol." + extension;
    BarParams p;
    BarInit(&p);
    p.code = 8;
    p.achk = 1;
    std::strcpy(p.data, "KORVEXA-1234");
    LOGFONTA font;
    std::memset(&font, 0, sizeof font);
    font.lfHeight = 10;
    std::strcpy(font.lfFaceName, "Arial");
    SetDpi(600, 600);
    for (auto _ : state) {
        RECT rect{0, 0, 6000, 2000};
        if (BarCodef(nullptr, &rect, &font, &p, path.c_str()) == 0) {
            state.SkipWithError("the file was not written");
            break;
        }
    }
    state.counters["files/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    std::remove(path.c_str());
    rmdir(dir);
}

void BM_Png(benchmark::State& state) { WriteFiles(state, "png"); }
void BM_Bmp(benchmark::State& state) { WriteFiles(state, "bmp"); }
void BM_Gif(benchmark::State& state) { WriteFiles(state, "gif"); }

BENCHMARK(BM_Png)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bmp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gif)->Unit(benchmark::kMillisecond);

}  // namespace
