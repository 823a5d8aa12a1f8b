// Korvexa and libzint side by side, in one process, on the same work: element strings, a 1-bit
// bitmap with text, and PNG files on tmpfs. Each case runs both libraries in turn, round after
// round (--rounds=N, 3 unless given), so that a busy moment of a shared machine falls on both;
// the best round of each is kept. Prints ours/s, zint/s and the ratio, with what is not equal
// between the two beside the numbers. Other flags are Google Benchmark's (--benchmark_filter).
//
// Then the korvexa tool against the zint tool, as whole processes writing the same PNG files on
// tmpfs: one symbol per process, and a batch of 1000 in one process. Each is run --cli-runs=N
// times (20 unless given; 0 leaves them out), alternating with zint's run, and the median kept.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zint.h>

#include <algorithm>
#include <filesystem>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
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
    // Four times the pixels: the time per pixel against the 600 dpi row above.
    static const OursSize eanPixels1200 = BitmapSize(ean, eanRect, 1200);
    static const ZintShape eanZint1200 = FitZint(BARCODE_EANX, kEan13, eanPixels1200);
    Add("PNG file EAN-13 1200 dpi, tmpfs", Pixels(eanPixels1200, eanZint1200) + "; as at 600 dpi",
        [] {
            SetDpi(1200, 1200);
            return kvxbench::DrawFile(ean, eanRect, oursPng);
        },
        [] { return ZintPng(BARCODE_EANX, kEan13, eanZint1200, zintPng); });

    static const RECT codeRect{0, 0, 4000, 1500};
    static const OursSize codePixels = BitmapSize(code128, codeRect, 300);
    static const ZintShape codeZint = FitZint(BARCODE_CODE128, kCode128, codePixels);
    Add("PNG file Code 128 (20 chars) 300 dpi, tmpfs", Pixels(codePixels, codeZint) + "; text on both; korvexa 1-bit greyscale written to a temporary file, synced and renamed, zint written in place",
        [] {
            SetDpi(300, 300);
            return kvxbench::DrawFile(code128, codeRect, oursPng);
        },
        [] { return ZintPng(BARCODE_CODE128, kCode128, codeZint, zintPng); });
    Add("PNG into memory Code 128 (20 chars) 300 dpi", Pixels(codePixels, codeZint) + "; text on both; korvexa's PNG bytes into memory (KvxBarCodeToMemory), zint's PNG file on tmpfs, written in place (zint writes PNG only to files)",
        [] {
            SetDpi(300, 300);
            BarParams p = code128;
            RECT rect = codeRect;
            LOGFONTA font = Arial10();
            void* data = nullptr;
            size_t size = 0;
            if (KvxBarCodeToMemory(nullptr, &rect, &font, &p, "png", &data, &size) == 0) return false;
            KvxFreeMemory(data);
            return size > 0;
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


// ---- the tools, as whole processes ------------------------------------------------------------

// Runs a program to its end with its output thrown away; its wall time in seconds, or a negative
// value when it did not exit with status 0.
double RunProcess(const std::vector<std::string>& args, const std::string& dir) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

// Width and height of a PNG file, from its header; 0 x 0 when it is none.
std::pair<int, int> PngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char h[24] = {};
    if (!in.read(reinterpret_cast<char*>(h), sizeof h) || std::memcmp(h + 12, "IHDR", 4) != 0) return {0, 0};
    auto be = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
    return {be(16), be(20)};
}

// The zint tool's --scale and --height that give a PNG file of the size the korvexa tool made,
// or the nearest zint's steps allow.
struct ZintCliShape {
    std::string scale = "1", height = "50";
    std::pair<int, int> size{0, 0};
};
ZintCliShape FitZintCli(const std::string& zint, const std::string& dir, const std::string& barcode,
                        const std::string& data, std::pair<int, int> target) {
    ZintCliShape best;
    int bestMiss = 1 << 30;
    const std::string file = dir + "/fit.png";
    auto made = [&](const std::string& scale, const std::string& height) {
        if (RunProcess({zint, "-b", barcode, "--scale=" + scale, "--height=" + height, "-d", data, "-o", file}, dir) < 0)
            return std::pair<int, int>{0, 0};
        return PngSize(file);
    };
    // zint draws a raster at whole pixels a module: the scales around the proportional one, then
    // the heights around the proportional one at the best of them.
    const std::pair<int, int> unit = made("1", "50");
    if (unit.first == 0) return best;
    const double scale0 = static_cast<double>(target.first) / unit.first;
    for (int step = -6; step <= 6; ++step) {
        char scale[16];
        std::snprintf(scale, sizeof scale, "%.2f", std::max(0.5, scale0 + 0.05 * step));
        const std::pair<int, int> low = made(scale, "20"), high = made(scale, "80");
        if (low.first == 0 || high.second <= low.second) continue;
        const double height0 = 20 + 60.0 * (target.second - low.second) / (high.second - low.second);
        for (int dh = -4; dh <= 4; ++dh) {
            char height[16];
            std::snprintf(height, sizeof height, "%.1f", std::max(1.0, height0 + 0.5 * dh));
            const std::pair<int, int> size = made(scale, height);
            const int miss = std::abs(size.first - target.first) + std::abs(size.second - target.second);
            if (size.first > 0 && miss < bestMiss) {
                bestMiss = miss;
                best = {scale, height, size};
            }
        }
    }
    std::remove(file.c_str());
    return best;
}

struct CliCase {
    std::string name, equalWork;
    std::vector<std::string> ours, zint;
    double oursMedian = 0, zintMedian = 0;
};

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::string Size(std::pair<int, int> s) { return std::to_string(s.first) + " x " + std::to_string(s.second) + " px"; }

void RunTools(const Scratch& scratch, int runs) {
    const std::string korvexa = KVX_CLI, zint = KVX_ZINT_CLI;
    if (zint.empty()) {
        std::printf("\nThe zint tool is not installed (Debian's zint package): the tools are not compared.\n");
        return;
    }
    const std::string& dir = scratch.dir;
    std::vector<CliCase> cases;
    // One symbol per process; zint fitted to the pixels of korvexa's file.
    struct Single {
        const char* name;
        std::vector<std::string> draw;  // korvexa draw arguments
        const char* barcode;            // zint -b
        const char* data;
    };
    const Single singles[] = {
        {"draw EAN-13 PNG, one process", {"ean13", kEan13, "--achk"}, "13", kEan13},
        {"draw Code 128 PNG, one process", {"code128", kCode128}, "20", kCode128},
    };
    for (const Single& one : singles) {
        std::vector<std::string> ours = {korvexa, "draw"};
        ours.insert(ours.end(), one.draw.begin(), one.draw.end());
        ours.insert(ours.end(), {"-o", dir + "/ours.png"});
        if (RunProcess(ours, dir) < 0) continue;
        const std::pair<int, int> size = PngSize(dir + "/ours.png");
        const ZintCliShape shape = FitZintCli(zint, dir, one.barcode, one.data, size);
        cases.push_back({one.name,
                         "korvexa " + Size(size) + ", zint " + Size(shape.size) +
                             "; korvexa reads fontconfig's configuration for its outline font, checks the symbol "
                             "can be read, syncs the file and renames it into place; zint draws its bitmap font "
                             "and writes in place",
                         ours,
                         {zint, "-b", one.barcode, "--scale=" + shape.scale, "--height=" + shape.height, "-d", one.data,
                          "-o", dir + "/zint.png"}});
    }
    // A batch of 1000 Code 128 symbols, one file each.
    {
        std::ofstream rows(dir + "/rows.txt");
        for (int i = 0; i < 1000; ++i) rows << "KVX-" << 100000 + i << "\n";
    }
    const std::string oursDir = dir + "/ours", zintDir = dir + "/zint";
    mkdir(oursDir.c_str(), 0755);
    mkdir(zintDir.c_str(), 0755);
    std::vector<std::string> batch = {korvexa, "batch", dir + "/rows.txt", "--code", "code128", "-o", oursDir + "/{n}.png"};
    if (RunProcess(batch, dir) >= 0) {
        const std::pair<int, int> size = PngSize(oursDir + "/1.png");
        const ZintCliShape shape = FitZintCli(zint, dir, "20", "KVX-100000", size);
        // The processors the tool may run on (as it counts them for its default --jobs).
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        const long cores = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed)
                                                                                : sysconf(_SC_NPROCESSORS_ONLN);
        cases.push_back({"batch of 1000 Code 128 PNGs, one process",
                         "korvexa " + Size(size) + ", zint " + Size(shape.size) + "; korvexa on " + std::to_string(cores) +
                             " threads (its default: one for each processor), each symbol checked that it can be "
                             "read, the files synced once at the end; zint on one thread",
                         batch,
                         {zint, "-b", "20", "--scale=" + shape.scale, "--height=" + shape.height, "--batch", "-i",
                          dir + "/rows.txt", "-o", zintDir + "/~~~~.png"}});
    }
    for (CliCase& c : cases) {
        std::vector<double> ours, theirs;
        // A run that failed (-1) has no time: it is left out of the median, not counted as one.
        for (int i = 0; i < runs; ++i) {
            if (const double t = RunProcess(c.ours, dir); t >= 0) ours.push_back(t);
            if (const double t = RunProcess(c.zint, dir); t >= 0) theirs.push_back(t);
        }
        c.oursMedian = Median(ours);
        c.zintMedian = Median(theirs);
    }
    std::error_code ignored;
    for (const std::string& made : {oursDir, zintDir, dir + "/rows.txt", dir + "/ours.png", dir + "/zint.png"})
        std::filesystem::remove_all(made, ignored);

    std::printf("\nThe korvexa tool against the zint tool, whole processes on tmpfs, median of %d runs each, "
                "alternating:\n\n",
                runs);
    std::printf("| %-44s | %10s | %10s | %6s |\n", "work", "korvexa ms", "zint ms", "ratio");
    std::printf("|%s|%s|%s|%s|\n", std::string(46, '-').c_str(), std::string(12, '-').c_str(), std::string(12, '-').c_str(),
                std::string(8, '-').c_str());
    for (const CliCase& c : cases) {
        char ratio[16] = "-";
        if (c.oursMedian > 0 && c.zintMedian > 0) std::snprintf(ratio, sizeof ratio, "%.2fx", c.zintMedian / c.oursMedian);
        std::printf("| %-44s | %10.2f | %10.2f | %6s |\n", c.name.c_str(), c.oursMedian * 1e3, c.zintMedian * 1e3, ratio);
    }
    std::printf("\n(ratio: zint's time over korvexa's, above 1 when korvexa is faster)\n\nEqual work:\n");
    for (const CliCase& c : cases) std::printf("- %s: %s\n", c.name.c_str(), c.equalWork.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    int rounds = 3, cliRuns = 20;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            rounds = std::max(1, std::atoi(argv[i] + 9));
        else if (std::strncmp(argv[i], "--cli-runs=", 11) == 0)
            cliRuns = std::max(0, std::atoi(argv[i] + 11));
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
    if (cliRuns > 0) RunTools(scratch, cliRuns);
    benchmark::Shutdown();
    return 0;
}
