// The GIF writer's time per pixel at growing image sizes and for the kinds of picture that load
// its string table most (it is linear when the time per pixel stays the same), and the time the
// exports take to refuse a drawing beyond the library's limits.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "blocks.h"
#include "korvexa.h"
#include "korvexa_platform.h"
#include "output/gif_writer.h"

namespace {

enum Picture { kBars, kBlank, kNoise };

// A one-bit DIB of side x side pixels: vertical bars of 1 to 4 pixels, all background, or noise.
std::vector<uint8_t> Dib(int side, Picture picture) {
    const size_t stride = (static_cast<size_t>(side) + 31) / 32 * 4;
    std::vector<uint8_t> dib(48 + stride * static_cast<size_t>(side), 0xFF);
    std::fill_n(dib.begin(), 48, uint8_t{0});
    for (int i = 0; i < 4; ++i) {
        dib[4 + i] = static_cast<uint8_t>(side >> (8 * i));  // width
        dib[8 + i] = static_cast<uint8_t>(side >> (8 * i));  // height: rows from the bottom up
    }
    dib[0] = 40;   // header size
    dib[12] = 1;   // planes
    dib[14] = 1;   // bits per pixel
    dib[32] = 2;   // colours used
    std::mt19937 random(7);
    std::vector<uint8_t> row(stride, 0xFF);
    for (int x = 0; picture == kBars && x < side; ++x)
        if ((x / (1 + x % 4)) % 2 == 0) row[static_cast<size_t>(x) / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
    for (int y = 0; y < side; ++y) {
        uint8_t* out = dib.data() + 48 + stride * static_cast<size_t>(y);
        for (size_t i = 0; i < stride; ++i) out[i] = picture == kNoise ? static_cast<uint8_t>(random()) : row[i];
    }
    return dib;
}

void BM_GifPerPixel(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const auto picture = static_cast<Picture>(state.range(1));
    const std::vector<uint8_t> dib = Dib(side, picture);
    char dir[] = "/tmp/kvx-bench-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        state.SkipWithError("no scratch directory");
        return;
    }
    const std::string path = std::string(dir) + "/image.gif";
    KvxSetFileSync(0);
    for (auto _ : state) {
        if (kvx::WriteGifDib(path.c_str(), dib.data(), dib.size(), 0, 0xFFFFFF) != 1) {
            state.SkipWithError("the file was not written");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * side * side);  // items: pixels
    state.SetLabel(picture == kBars ? "bars" : picture == kBlank ? "blank" : "noise");
    std::remove(path.c_str());
    rmdir(dir);
}
BENCHMARK(BM_GifPerPixel)
    ->ArgsProduct({{512, 2048, 5792}, {kBars, kBlank, kNoise}})
    ->Unit(benchmark::kMillisecond);

// Drawings beyond the limits, each refused before anything large is allocated.
void BM_Refused(benchmark::State& state) {
    BarParams p = kvxbench::Block(8, "KORVEXA");  // Code 39
    LOGFONTA font = kvxbench::Arial10();
    const std::string gif = "/tmp/kvx-bench-refused.gif";
    for (auto _ : state) {
        RECT rect{0, 0, 3500, 1500};
        HGLOBAL dib = nullptr;
        HBITMAP bitmap = nullptr;
        switch (state.range(0)) {
            case 0:  // 2000 x 1000 mm at 600 dpi as GIF (18.7 s before the limit)
                rect = {0, 0, 200000, 100000};
                BarCodef(nullptr, &rect, &font, &p, gif.c_str());
                break;
            case 1:  // 1000 x 1000 mm at 600 dpi as DIB (a 2 GB bitmap copied into a 2 GB DIB)
                rect = {0, 0, 100000, 100000};
                BarCoded(nullptr, &rect, &font, &p, &dib, nullptr);
                break;
            case 2:  // a million dpi
                SetDpi(1000000, 600);
                BarCodeb(nullptr, &rect, &font, &p, &bitmap, nullptr);
                SetDpi(600, 600);
                break;
            default:  // 536871168 mils a module at 294 dpi (an 850 MB bitmap)
                p.xmils = 536871168;
                BarCoded3(nullptr, &rect, 294, &p, &font, &dib);
                p.xmils = 0;
                break;
        }
        if (p.errcode == 0 || dib != nullptr || bitmap != nullptr) {
            state.SkipWithError("the drawing was not refused");
            break;
        }
    }
    state.SetLabel(state.range(0) == 0 ? "GIF 2000 x 1000 mm" : state.range(0) == 1 ? "DIB 1000 x 1000 mm"
                   : state.range(0) == 2 ? "bitmap at 1e6 dpi" : "DIB of 536871168 mils");
}
BENCHMARK(BM_Refused)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
