// The loop shared by the element-string benchmarks: BarCodep on a prepared block.
#pragma once

#include <benchmark/benchmark.h>

#include <vector>

#include "korvexa.h"

namespace kvxbench {

inline void RunBarCodep(benchmark::State& state, BarParams p) {
    std::vector<char> out(16384);
    for (auto _ : state) {
        const int32_t n = BarCodep(out.data(), &p);
        benchmark::DoNotOptimize(n);
        if (p.errcode != 0) {
            state.SkipWithError("the symbol was refused");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace kvxbench
