// Code 39 through the drawing engine: BarCodep (element string, the picture thrown away) and
// BarCodem (a memory metafile the host deletes) calls per second, for 10 and 40 characters.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "blocks.h"
#include "element_strings.h"
#include "korvexa.h"
#include "korvexa_platform.h"

namespace {

BarParams Code39Block(size_t length) {
    static const char kCharacters[] = "KORVEXA-0123456789 $/+%.";
    std::string data;
    while (data.size() < length) data += kCharacters[data.size() % (sizeof kCharacters - 1)];
    return kvxbench::Block(8, data, 1);
}

void BM_Code39_BarCodep(benchmark::State& state) {
    kvxbench::RunBarCodep(state, Code39Block(static_cast<size_t>(state.range(0))));
}

void BM_Code39_BarCodem(benchmark::State& state) {
    BarParams p = Code39Block(static_cast<size_t>(state.range(0)));
    LOGFONTA font;
    std::memset(&font, 0, sizeof font);
    font.lfHeight = 10;
    std::strcpy(font.lfFaceName, "Arial");
    for (auto _ : state) {
        RECT rect{0, 0, 12000, 2500};
        HMETAFILE mf = nullptr;
        BarCodem(nullptr, &rect, &font, &p, &mf, nullptr);
        if (!mf) {
            state.SkipWithError("no metafile");
            break;
        }
        KvxDeleteMetaFile(mf);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_Code39_BarCodep)->Arg(10)->Arg(40);
BENCHMARK(BM_Code39_BarCodem)->Arg(10)->Arg(40);

}  // namespace
