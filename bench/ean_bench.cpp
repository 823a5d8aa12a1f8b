// EAN-13 encoding: check digit, module string and quiet zones, per symbol.
#include <benchmark/benchmark.h>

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
