// Throughput of the element-string and PNG file exports at 1, 2, 4 and 8 threads: each thread
// draws its own block; items per second is the total over all threads. Files go to /dev/shm
// (tmpfs) so that the disk does not set the pace.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "blocks.h"
#include "korvexa.h"

namespace {

BarParams Ean13() { return kvxbench::Block(0, "590123412345", 1); }

void BM_BarCodepThreads(benchmark::State& state) {
    BarParams p = Ean13();
    std::vector<char> out(16384);
    for (auto _ : state) {
        benchmark::DoNotOptimize(BarCodep(out.data(), &p));
        if (p.errcode != 0) {
            state.SkipWithError("the symbol was refused");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BarCodepThreads)->Threads(1)->Threads(2)->Threads(4)->Threads(8)->UseRealTime();

void BM_BarCodefPngThreads(benchmark::State& state) {
    BarParams p = Ean13();
    LOGFONTA font = kvxbench::Arial10();
    const std::string path = "/dev/shm/kvx-bench-" + std::to_string(getpid()) + "-" +
                             std::to_string(state.thread_index()) + ".png";
    for (auto _ : state) {
        RECT rect{0, 0, 3900, 2700};
        if (BarCodef(nullptr, &rect, &font, &p, path.c_str()) == 0) {
            state.SkipWithError("the file was not written");
            break;
        }
    }
    std::remove(path.c_str());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BarCodefPngThreads)->Threads(1)->Threads(2)->Threads(4)->Threads(8)->UseRealTime();

}  // namespace
