// EAN-13 per symbol: the encoding alone (check digit, module string, quiet zones), and the
// whole drawing path of the element-string export (block, engine frame, bars and text into a
// memory metafile).
#include <benchmark/benchmark.h>

#include <cstring>

#include "blocks.h"
#include "element_strings.h"
#include "korvexa.h"

#include "symbologies/linear/ean_check.h"
#include "symbologies/linear/ean_encoder.h"

namespace {

void BM_Ean13Encode(benchmark::State& state) {
    const kvx::EanCheckInput in{0, 0, true, true, false, 12};
    for (auto _ : state) {
        const kvx::EanCheckResult checked = kvx::RunEanCheckStep(in, "590123412345");
        kvx::EanSymbol s = kvx::BuildEanSymbol(0, 0, checked, true, false);
        benchmark::DoNotOptimize(s.modules.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Ean13Encode);

void BM_Ean13Plus5Encode(benchmark::State& state) {
    const kvx::EanCheckInput in{3, 5, true, true, false, 17};
    for (auto _ : state) {
        const kvx::EanCheckResult checked = kvx::RunEanCheckStep(in, "59012341234586104");
        kvx::EanSymbol s = kvx::BuildEanSymbol(3, 5, checked, true, false);
        benchmark::DoNotOptimize(s.modules.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Ean13Plus5Encode);

}  // namespace

namespace {

void BM_Ean13BarCodep(benchmark::State& state) {
    kvxbench::RunBarCodep(state, kvxbench::Block(0, "590123412345", 1));
}
BENCHMARK(BM_Ean13BarCodep);

}  // namespace
