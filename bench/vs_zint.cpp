// Korvexa and libzint side by side, in one process, on the same work: element strings, a 1-bit
// bitmap with text, and PNG files on tmpfs. Each case runs both libraries in turn, round after
// round (--rounds=N, 3 unless given), so that a busy moment of a shared machine falls on both;
// the best round of each is kept. Prints ours/s, zint/s and the ratio, with what is not equal
// between the two beside the numbers. Other flags are Google Benchmark's (--benchmark_filter).
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zint.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "blocks.h"
#include "korvexa.h"
#include "korvexa_platform.h"

namespace {

using kvxbench::Arial10;
using kvxbench::Block;

constexpr char kEan13[] = "590123412345";          // zint and Korvexa both add the check digit
constexpr char kCode128[] = "KORVEXA-0123456789AB";  // 20 characters

// One symbol of a case, drawn by Korvexa: the pixel size it gives, at the case's resolution.
struct OursSize {
    int width = 0, height = 0;
};

OursSize BitmapSize(BarParams p, RECT rect, int dpi) {
    SetDpi(dpi, dpi);
    LOGFONTA font = Arial10();
    HBITMAP bitmap = nullptr;
    OursSize size;
    if (BarCodeb(nullptr, &rect, &font, &p, &bitmap, nullptr) != nullptr) {
        BITMAP b;
        KvxGetObjectA(bitmap, sizeof b, &b);
        size = {b.bmWidth, b.bmHeight};
        KvxDeleteObject(bitmap);
    }
    return size;
}

// A zint symbol with its scale and height chosen so that its raster has the given pixel size
// (as near as zint's geometry allows): width from the scale, then height from the bar height,
// which zint's raster grows linearly.
struct ZintShape {
    float scale = 1, height = 50;
    int width = 0, pixelsHigh = 0;
};

zint_symbol* NewZint(int symbology, float scale, float height) {
    zint_symbol* s = ZBarcode_Create();
    s->symbology = symbology;
    s->scale = scale;
    s->height = height;
    return s;
}

void ZintRaster(int symbology, const char* data, float scale, float height, int& w, int& h) {
    zint_symbol* s = NewZint(symbology, scale, height);
    w = h = 0;
    if (ZBarcode_Encode(s, reinterpret_cast<const unsigned char*>(data), static_cast<int>(std::strlen(data))) < ZINT_ERROR &&
        ZBarcode_Buffer(s, 0) < ZINT_ERROR) {
        w = s->bitmap_width;
        h = s->bitmap_height;
    }
    ZBarcode_Delete(s);
}

ZintShape FitZint(int symbology, const char* data, OursSize target) {
    ZintShape best;
    int w = 0, h = 0;
    ZintRaster(symbology, data, 1, 50, w, h);
    if (w == 0) return best;
    // zint rounds its scale and bar height to its own steps: the scales and heights around the
    // proportional ones, the nearest size kept.
    const float scale0 = static_cast<float>(target.width) / static_cast<float>(w);
    int h1 = 0, h2 = 0;
    ZintRaster(symbology, data, scale0, 50, w, h1);
    ZintRaster(symbology, data, scale0, 100, w, h2);
    const float height0 = h2 > h1 ? 50 + 50.0f * static_cast<float>(target.height - h1) / static_cast<float>(h2 - h1) : 50;
    int bestMiss = 1 << 30;
    for (int ds = -8; ds <= 8; ++ds)
        for (int dh = -20; dh <= 20; ++dh) {
            const float scale = scale0 * (1 + 0.002f * static_cast<float>(ds)), height = height0 + 0.1f * static_cast<float>(dh);
            ZintRaster(symbology, data, scale, height, w, h);
            const int miss = std::abs(w - target.width) + std::abs(h - target.height);
            if (w > 0 && miss < bestMiss) {
                bestMiss = miss;
                best = {scale, height, w, h};
            }
        }
    return best;
}

// Scratch files on tmpfs, removed at the end.
struct Scratch {
    std::string dir;
    Scratch() {
        char name[] = "/dev/shm/kvx-vs-zint-XXXXXX";
        if (mkdtemp(name) != nullptr) dir = name;
    }
    ~Scratch() {
        for (const char* f : {"/ours.png", "/zint.png"}) std::remove((dir + f).c_str());
        if (!dir.empty()) rmdir(dir.c_str());
    }
};

struct Case {
    std::string name;
    std::string equalWork;  // what the two runs share and where they differ
};
std::vector<Case>& Cases() {
    static std::vector<Case> cases;
    return cases;
}

struct Pair {
    std::string name;
    std::function<bool()> ours, zint;
};
std::vector<Pair>& Pairs() {
    static std::vector<Pair> pairs;
    return pairs;
}

void Add(const std::string& name, const std::string& equalWork, std::function<bool()> ours, std::function<bool()> zint) {
    Cases().push_back({name, equalWork});
    Pairs().push_back({name, std::move(ours), std::move(zint)});
}

// Every case's two benchmarks, once per round: "case/korvexa/round", "case/zint/round".
void RegisterRounds(int rounds) {
    auto run = [](std::function<bool()> draw) {
        return [draw](benchmark::State& state) {
            for (auto _ : state)
                if (!draw()) {
                    state.SkipWithError("the symbol was not made");
                    break;
                }
        };
    };
    for (int round = 1; round <= rounds; ++round)
        for (const Pair& p : Pairs()) {
            const std::string suffix = "/" + std::to_string(round);
            benchmark::RegisterBenchmark((p.name + "/korvexa" + suffix).c_str(), run(p.ours));
            benchmark::RegisterBenchmark((p.name + "/zint" + suffix).c_str(), run(p.zint));
        }
}

// zint as a caller uses it: a symbol made, encoded (and drawn), deleted.
bool ZintEncode(int symbology, const char* data) {
    zint_symbol* s = ZBarcode_Create();
    s->symbology = symbology;
    const bool ok = ZBarcode_Encode(s, reinterpret_cast<const unsigned char*>(data), static_cast<int>(std::strlen(data))) < ZINT_ERROR;
    ZBarcode_Delete(s);
    return ok;
}

bool ZintBuffer(int symbology, const char* data, const ZintShape& shape) {
    zint_symbol* s = NewZint(symbology, shape.scale, shape.height);
    const bool ok = ZBarcode_Encode(s, reinterpret_cast<const unsigned char*>(data), static_cast<int>(std::strlen(data))) < ZINT_ERROR &&
                    ZBarcode_Buffer(s, 0) < ZINT_ERROR;
    ZBarcode_Delete(s);
    return ok;
}

bool ZintPng(int symbology, const char* data, const ZintShape& shape, const std::string& path) {
    zint_symbol* s = NewZint(symbology, shape.scale, shape.height);
    std::snprintf(s->outfile, sizeof s->outfile, "%s", path.c_str());
    const bool ok = ZBarcode_Encode(s, reinterpret_cast<const unsigned char*>(data), static_cast<int>(std::strlen(data))) < ZINT_ERROR &&
                    ZBarcode_Print(s, 0) < ZINT_ERROR;
    ZBarcode_Delete(s);
    return ok;
}

std::string Pixels(OursSize ours, const ZintShape& zint) {
    return "korvexa " + std::to_string(ours.width) + " x " + std::to_string(ours.height) + " px, zint " +
           std::to_string(zint.width) + " x " + std::to_string(zint.pixelsHigh) + " px";
}

void RegisterCases(const Scratch& scratch) {
    static std::vector<char> elements(16384);
    static const BarParams ean = Block(0, kEan13, 1), code128 = Block(9, kCode128, 0);

    Add("element string EAN-13", "both encode the same 12 digits and add the check digit; zint's symbol created and deleted per call",
        [] {
            BarParams p = ean;
            return BarCodep(elements.data(), &p) > 0;
        },
        [] { return ZintEncode(BARCODE_EANX, kEan13); });
    Add("element string Code 128 (20 chars)", "the same 20 characters; zint's symbol created and deleted per call",
        [] {
            BarParams p = code128;
            return BarCodep(elements.data(), &p) > 0;
        },
        [] { return ZintEncode(BARCODE_CODE128, kCode128); });

    // Bitmaps: EAN-13 at its nominal size, 600 dpi; zint scaled to the same pixels.
    static const RECT eanRect{0, 0, 3900, 2700};
    static const OursSize eanPixels = BitmapSize(ean, eanRect, 600);
    static const ZintShape eanZint = FitZint(BARCODE_EANX, kEan13, eanPixels);
    Add("1-bit bitmap EAN-13 600 dpi, text", Pixels(eanPixels, eanZint) + "; korvexa 1 bit per pixel (BarCodeb), zint 24-bit RGB (ZBarcode_Buffer); text on both (korvexa an outline font, zint its bitmap font)",
        [] {
            SetDpi(600, 600);
            return kvxbench::DrawBitmap(ean, eanRect);
        },
        [] { return ZintBuffer(BARCODE_EANX, kEan13, eanZint); });

    static const std::string oursPng = scratch.dir + "/ours.png", zintPng = scratch.dir + "/zint.png";
    Add("PNG file EAN-13 600 dpi, tmpfs", Pixels(eanPixels, eanZint) + "; text on both; korvexa 1-bit greyscale written to a temporary file, synced and renamed, zint written in place",
        [] {
            SetDpi(600, 600);
            return kvxbench::DrawFile(ean, eanRect, oursPng);
        },
        [] { return ZintPng(BARCODE_EANX, kEan13, eanZint, zintPng); });

    static const RECT codeRect{0, 0, 4000, 1500};
    static const OursSize codePixels = BitmapSize(code128, codeRect, 300);
    static const ZintShape codeZint = FitZint(BARCODE_CODE128, kCode128, codePixels);
    Add("PNG file Code 128 (20 chars) 300 dpi, tmpfs", Pixels(codePixels, codeZint) + "; text on both; korvexa 1-bit greyscale written to a temporary file, synced and renamed, zint written in place",
        [] {
            SetDpi(300, 300);
            return kvxbench::DrawFile(code128, codeRect, oursPng);
        },
        [] { return ZintPng(BARCODE_CODE128, kCode128, codeZint, zintPng); });
}

// Keeps the best rate of every benchmark while the console reporter prints as usual.
class BestRates : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
            const double seconds = run.real_accumulated_time;
            if (seconds <= 0) continue;
            std::string name = run.benchmark_name();
            name.erase(name.rfind('/'));  // the round
            double& best = best_[name];
            best = std::max(best, static_cast<double>(run.iterations) / seconds);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double Rate(const std::string& name) const {
        const auto it = best_.find(name);
        return it != best_.end() ? it->second : 0;
    }

private:
    std::map<std::string, double> best_;
};

std::string Rate(double perSecond) {
    char text[32];
    if (perSecond >= 1e6)
        std::snprintf(text, sizeof text, "%.2fM", perSecond / 1e6);
    else if (perSecond >= 1e3)
        std::snprintf(text, sizeof text, "%.1fk", perSecond / 1e3);
    else
        std::snprintf(text, sizeof text, "%.0f", perSecond);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    int rounds = 3;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            rounds = std::max(1, std::atoi(argv[i] + 9));
        else
            args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    const Scratch scratch;
    if (scratch.dir.empty()) {
        std::fprintf(stderr, "vs_zint: no scratch directory in /dev/shm\n");
        return 1;
    }
    RegisterCases(scratch);
    RegisterRounds(rounds);
    BestRates reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const int zintVersion = ZBarcode_Version();
    std::printf("\nKorvexa against libzint %d.%d.%d, best of %d rounds:\n\n", zintVersion / 10000,
                zintVersion / 100 % 100, zintVersion % 100, rounds);
    std::printf("| %-44s | %10s | %10s | %6s |\n", "work", "korvexa/s", "zint/s", "ratio");
    std::printf("|%s|%s|%s|%s|\n", std::string(46, '-').c_str(), std::string(12, '-').c_str(), std::string(12, '-').c_str(),
                std::string(8, '-').c_str());
    for (const Case& c : Cases()) {
        const double ours = reporter.Rate(c.name + "/korvexa"), zint = reporter.Rate(c.name + "/zint");
        if (ours == 0 && zint == 0) continue;  // filtered out
        char ratio[16] = "-";
        if (ours > 0 && zint > 0) std::snprintf(ratio, sizeof ratio, "%.2fx", ours / zint);
        std::printf("| %-44s | %10s | %10s | %6s |\n", c.name.c_str(), Rate(ours).c_str(), Rate(zint).c_str(), ratio);
    }
    std::printf("\nEqual work:\n");
    for (const Case& c : Cases()) std::printf("- %s: %s\n", c.name.c_str(), c.equalWork.c_str());
    benchmark::Shutdown();
    return 0;
}
