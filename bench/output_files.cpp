// Files per second: a Code 39 symbol written as PNG, BMP and GIF at 600 dpi through BarCodef, and
// what syncing each file to disk costs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "korvexa.h"
#include "korvexa_platform.h"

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

// What making a file durable costs: the same EAN-13 PNG file replaced again and again, each
// written to disk before it replaces the last (KvxSetFileSync 1, the default for single files)
// or left to the system (0, as `korvexa batch` writes, syncing once at its end); on a disk
// folder (/var/tmp) and on tmpfs (/dev/shm).
void SyncedFiles(benchmark::State& state, const char* folder, bool sync) {
    char dir[64];
    std::snprintf(dir, sizeof dir, "%s/kvx-bench-XXXXXX", folder);
    if (mkdtemp(dir) == nullptr) {
        state.SkipWithError("no scratch directory");
        return;
    }
    const std::string path = std::string(dir) + "/symbol.png";
    BarParams p;
    BarInit(&p);
    p.code = 0;
    p.achk = 1;
    std::strcpy(p.data, "590123412345");
    LOGFONTA font;
    std::memset(&font, 0, sizeof font);
    font.lfHeight = 10;
    std::strcpy(font.lfFaceName, "Arial");
    SetDpi(600, 600);
    const KvxBOOL previous = KvxSetFileSync(sync ? 1 : 0);
    for (auto _ : state) {
        RECT rect{0, 0, 3900, 2700};
        if (BarCodef(nullptr, &rect, &font, &p, path.c_str()) == 0) {
            state.SkipWithError("the file was not written");
            break;
        }
    }
    KvxSetFileSync(previous);
    state.counters["files/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    std::remove(path.c_str());
    rmdir(dir);
}

void BM_PngDiskSynced(benchmark::State& state) { SyncedFiles(state, "/var/tmp", true); }
void BM_PngDiskUnsynced(benchmark::State& state) { SyncedFiles(state, "/var/tmp", false); }
void BM_PngTmpfsSynced(benchmark::State& state) { SyncedFiles(state, "/dev/shm", true); }
void BM_PngTmpfsUnsynced(benchmark::State& state) { SyncedFiles(state, "/dev/shm", false); }

BENCHMARK(BM_PngDiskSynced)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PngDiskUnsynced)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PngTmpfsSynced)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PngTmpfsUnsynced)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
