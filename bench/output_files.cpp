// Files per second: a Code 39 symbol written as PNG, BMP and GIF at 600 dpi through BarCodef, what
// syncing each file to disk costs, what writing a small file costs at all, and a small PNG's
// bitmap, bytes and file one after the other.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "blocks.h"
#include "korvexa.h"
#include "korvexa_platform.h"

namespace {

// The same file replaced again and again in a scratch folder of `folder`, each written to disk
// before it replaces the last (sync, the default for single files) or left to the system.
void WriteFiles(benchmark::State& state, const char* folder, const char* extension, const BarParams& p,
                RECT rect, bool sync) {
    char dir[64];
    std::snprintf(dir, sizeof dir, "%s/kvx-bench-XXXXXX", folder);
    if (mkdtemp(dir) == nullptr) {
        state.SkipWithError("no scratch directory");
        return;
    }
    const std::string path = std::string(dir) + "/symbol." + extension;
    SetDpi(600, 600);
    const KvxBOOL previous = KvxSetFileSync(sync ? 1 : 0);
    for (auto _ : state)
        if (!kvxbench::DrawFile(p, rect, path)) {
            state.SkipWithError("the file was not written");
            break;
        }
    KvxSetFileSync(previous);
    state.counters["files/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    std::remove(path.c_str());
    rmdir(dir);
}

BarParams Code39() { return kvxbench::Block(8, "KORVEXA-1234", 1); }
constexpr RECT kCode39Rect{0, 0, 6000, 2000};

void BM_Png(benchmark::State& state) { WriteFiles(state, "/tmp", "png", Code39(), kCode39Rect, true); }
void BM_Bmp(benchmark::State& state) { WriteFiles(state, "/tmp", "bmp", Code39(), kCode39Rect, true); }
void BM_Gif(benchmark::State& state) { WriteFiles(state, "/tmp", "gif", Code39(), kCode39Rect, true); }

BENCHMARK(BM_Png)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bmp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gif)->Unit(benchmark::kMillisecond);

// What making a file durable costs: an EAN-13 PNG file synced (KvxSetFileSync 1) or not (0, as
// `korvexa batch` writes, syncing once at its end); on a disk folder and on tmpfs. Real time:
// syncing is waiting.
BarParams Ean13() { return kvxbench::Block(0, "590123412345", 1); }
constexpr RECT kEanRect{0, 0, 3900, 2700};

void BM_PngDiskSynced(benchmark::State& state) { WriteFiles(state, "/var/tmp", "png", Ean13(), kEanRect, true); }
void BM_PngDiskUnsynced(benchmark::State& state) { WriteFiles(state, "/var/tmp", "png", Ean13(), kEanRect, false); }
void BM_PngTmpfsSynced(benchmark::State& state) { WriteFiles(state, "/dev/shm", "png", Ean13(), kEanRect, true); }
void BM_PngTmpfsUnsynced(benchmark::State& state) { WriteFiles(state, "/dev/shm", "png", Ean13(), kEanRect, false); }

BENCHMARK(BM_PngDiskSynced)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PngDiskUnsynced)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PngTmpfsSynced)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PngTmpfsUnsynced)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The floor under a small file: 1100 bytes (a Code 128 PNG at 300 dpi) replaced on tmpfs the way
// the library writes every file (KvxWriteFile: a file without a name in the target's folder,
// synced, linked in and renamed onto the target, so that a killed writer leaves nothing), and
// written in place with open, write and close, as a writer that may leave a half-written file
// behind does.
void SmallFile(benchmark::State& state, bool inPlace) {
    char dir[] = "/dev/shm/kvx-bench-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        state.SkipWithError("no scratch directory");
        return;
    }
    const std::string path = std::string(dir) + "/symbol.png";
    const std::vector<char> bytes(1100, 'k');
    for (auto _ : state) {
        bool written = false;
        if (inPlace) {
            const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            written = fd >= 0 && write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
            written = fd >= 0 && close(fd) == 0 && written;
        } else {
            written = KvxWriteFile(path.c_str(), bytes.data(), bytes.size()) != 0;
        }
        if (!written) {
            state.SkipWithError("the file was not written");
            break;
        }
    }
    std::remove(path.c_str());
    rmdir(dir);
}
void BM_SmallFileReplaced(benchmark::State& state) { SmallFile(state, false); }
void BM_SmallFileInPlace(benchmark::State& state) { SmallFile(state, true); }

BENCHMARK(BM_SmallFileReplaced)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SmallFileInPlace)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same small PNG (Code 128, 20 characters, 300 dpi, 480 x 177 px) step by step: the bitmap
// alone, the PNG bytes in memory (bitmap and coding), and the file on tmpfs (all that and the
// replace above), so that each step's share shows.
BarParams SmallCode128() { return kvxbench::Block(9, "KORVEXA-0123456789AB"); }
constexpr RECT kSmallRect{0, 0, 4000, 1500};

void BM_SmallBitmap(benchmark::State& state) {
    SetDpi(300, 300);
    for (auto _ : state)
        if (!kvxbench::DrawBitmap(SmallCode128(), kSmallRect)) {
            state.SkipWithError("no bitmap");
            break;
        }
    SetDpi(600, 600);
}
void BM_SmallPngInMemory(benchmark::State& state) {
    SetDpi(300, 300);
    for (auto _ : state) {
        BarParams p = SmallCode128();
        RECT rect = kSmallRect;
        LOGFONTA font = kvxbench::Arial10();
        void* data = nullptr;
        size_t size = 0;
        if (KvxBarCodeToMemory(nullptr, &rect, &font, &p, "png", &data, &size) == 0) {
            state.SkipWithError("no PNG bytes");
            break;
        }
        KvxFreeMemory(data);
    }
    SetDpi(600, 600);
}
void BM_SmallPngFile(benchmark::State& state) {
    char dir[] = "/dev/shm/kvx-bench-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        state.SkipWithError("no scratch directory");
        return;
    }
    const std::string path = std::string(dir) + "/symbol.png";
    SetDpi(300, 300);
    for (auto _ : state)
        if (!kvxbench::DrawFile(SmallCode128(), kSmallRect, path)) {
            state.SkipWithError("the file was not written");
            break;
        }
    SetDpi(600, 600);
    std::remove(path.c_str());
    rmdir(dir);
}

BENCHMARK(BM_SmallBitmap)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SmallPngInMemory)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SmallPngFile)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
