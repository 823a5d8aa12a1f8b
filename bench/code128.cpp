// BarCodep calls per second for Code 128 and GS1-128: preparation, encoding and the drawing
// into a memory metafile that the element-string export throws away.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "blocks.h"
#include "element_strings.h"
#include "korvexa.h"

namespace {

// Mixed data of the given length: letters, digit runs, lower case and a control character.
std::string MixedData(size_t length) {
    static const char kPattern[] = "Ab12345678c\x01XY90de";
    std::string s;
    while (s.size() < length) s += kPattern[s.size() % (sizeof kPattern - 1)];
    return s;
}

void RunBarCodep(benchmark::State& state, int32_t code, const std::string& data) {
    kvxbench::RunBarCodep(state, kvxbench::Block(code, data));
}

void BM_Code128(benchmark::State& state) {
    RunBarCodep(state, 9, MixedData(static_cast<size_t>(state.range(0))));
}
BENCHMARK(BM_Code128)->Arg(12)->Arg(48);

void BM_Code128Digits(benchmark::State& state) {
    RunBarCodep(state, 9, std::string(static_cast<size_t>(state.range(0)), '7'));
}
BENCHMARK(BM_Code128Digits)->Arg(12)->Arg(48);

void BM_Gs1128(benchmark::State& state) {
    RunBarCodep(state, 10, "(01)12345678901231(10)ABC123(21)XYZ");
}
BENCHMARK(BM_Gs1128);

}  // namespace
