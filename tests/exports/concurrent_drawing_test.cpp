// Many threads drawing at once through the exports, each result compared byte for byte with the
// same drawing made alone: no drawing may see another's state, and nothing may be left alive.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "korvexa.h"
#include "korvexa_platform.h"
#include "platform/win.h"
#include "support/image_readers.h"
#include "support/symbol_image.h"
#include "threads_at_once.h"

namespace {

namespace fs = std::filesystem;

enum class Export { Pattern, Metafile, Bitmap, Bitmap300, File };

struct Job {
    const char* name;
    int32_t code;
    const char* data;
    RECT rect;
    int32_t achk;
    int32_t orien;
    Export out;
    const char* extension;  // File only
};

// Different symbologies, orientations and outputs, so that every kind of per-drawing state
// (pattern table, book-number line, PostScript recording, image colours and sizes, the
// resolution of a call that brings its own) is in use on several threads at once.
const Job kJobs[] = {
    {"ean13-pattern", 0, "590123412345", {0, 0, 3900, 2700}, 1, 0, Export::Pattern, nullptr},
    {"code128-pattern", 9, "Korvexa 128", {0, 0, 4000, 1500}, 0, 0, Export::Pattern, nullptr},
    {"code39-metafile", 8, "KORVEXA", {0, 0, 4000, 1500}, 1, 1, Export::Metafile, nullptr},
    {"isbn-metafile", 38, "0-306-40615-2", {0, 0, 3900, 2700}, 0, 0, Export::Metafile, nullptr},
    {"gs1-bitmap", 10, "(01)09501101530003(17)250101", {0, 0, 8000, 2000}, 0, 0, Export::Bitmap, nullptr},
    {"upce-bitmap300", 5, "425261", {0, 0, 2400, 2700}, 1, 2, Export::Bitmap300, nullptr},
    {"ean8-png", 1, "9638507", {0, 0, 2900, 2200}, 1, 0, Export::File, ".png"},
    {"ismn-eps", 49, "M-2306-7118-7", {0, 0, 3900, 2700}, 0, 0, Export::File, ".eps"},
    {"pzn-gif", 67, "123456", {0, 0, 3600, 1600}, 1, 3, Export::File, ".gif"},
    {"upca-bmp", 4, "03600029145", {0, 0, 3900, 2700}, 1, 1, Export::File, ".bmp"},
};

std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// One drawing: what the export returned and reported, and the bytes it made.
std::string Draw(const Job& job, const fs::path& dir, int serial) {
    BarParams p = kvxtest::Block(job.code, job.data);
    p.achk = job.achk;
    p.orien = job.orien;
    LOGFONTA font = kvxtest::TestFont(10);
    RECT rect = job.rect;
    std::string result;
    switch (job.out) {
        case Export::Pattern: {
            std::vector<char> buffer(8192, '\0');
            const int32_t n = BarCodep(buffer.data(), &p);
            result = std::to_string(n) + ":" + buffer.data();
            break;
        }
        case Export::Metafile: {
            HMETAFILE mf = nullptr;
            BarCodem(nullptr, &rect, &font, &p, &mf, nullptr);
            result = Bytes(kvxtest::MetaBytes(mf));
            if (mf) KvxDeleteMetaFile(mf);
            break;
        }
        case Export::Bitmap:
        case Export::Bitmap300: {
            HBITMAP bmp = nullptr;
            if (job.out == Export::Bitmap)
                BarCodeb(nullptr, &rect, &font, &p, &bmp, nullptr);
            else
                BarCodeb3(nullptr, &rect, 300, &p, &font, &bmp);
            BITMAP info{};
            if (bmp && KvxGetObjectA(bmp, sizeof info, &info) == sizeof info) {
                std::string bits(static_cast<size_t>(info.bmWidthBytes) * info.bmHeight, '\0');
                KvxGetBitmapBits(bmp, static_cast<LONG>(bits.size()), bits.data());
                result = std::to_string(info.bmWidth) + "x" + std::to_string(info.bmHeight) + ":" + bits;
            }
            if (bmp) KvxDeleteObject(bmp);
            break;
        }
        case Export::File: {
            const fs::path path = dir / (std::string(job.name) + "-" + std::to_string(serial) + job.extension);
            const kvxtest::FileDrawing drawing = kvxtest::BarCodefDrawing(rect, font, p);
            const int32_t r = BarCodef(nullptr, &rect, &font, &p, path.c_str());
            result = std::to_string(r) + ":" + kvxtest::WithoutDate(kvxtest::FileBytes(path));
            // The file drawn alone is read back; the others are compared with its bytes.
            if (serial < 0) EXPECT_EQ(kvxtest::CheckDrawnFile(path.string(), drawing), "") << job.name;
            fs::remove(path);
            break;
        }
    }
    return result + "|err=" + std::to_string(p.errcode) + " w=" + std::to_string(p.width) +
           " h=" + std::to_string(p.height) + " nmod=" + std::to_string(p.nmod) + " text=" + p.text;
}

class ConcurrentDrawing : public kvxtest::LiveHandleTest {
protected:
    void SetUp() override {
        LiveHandleTest::SetUp();
        dir_ = fs::temp_directory_path() / ("kvx-threads-" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        fs::remove_all(dir_);
        LiveHandleTest::TearDown();
    }
    fs::path dir_;
};

// Eight threads going round the jobs at once; every result must equal the one drawn alone.
TEST_F(ConcurrentDrawing, EveryResultEqualsTheDrawingMadeAlone) {
    std::vector<std::string> expected;
    for (const Job& job : kJobs) {
        expected.push_back(Draw(job, dir_, -1));
        ASSERT_NE(expected.back().find("|err=0 "), std::string::npos) << job.name << " does not draw";
    }
    int drawings = 0;
    const std::vector<size_t> differ = kvxtest::CallsThatDiffer(
        expected, [&](size_t i, int serial) { return Draw(kJobs[i], dir_, serial); }, &drawings);
    EXPECT_TRUE(differ.empty()) << differ.size() << " results differ, first " << kJobs[differ.front()].name;
    EXPECT_GE(drawings, kvxtest::kThreadsAtOnce * static_cast<int>(std::size(kJobs)));
    EXPECT_TRUE(fs::is_empty(dir_)) << "files left behind";
}

// SetDpi while other threads read the pair: GetDpi always returns a pair SetDpi set, never half
// of an old and half of a new one.
TEST_F(ConcurrentDrawing, ResolutionPairIsReadWhole) {
    int32_t x0 = 0, y0 = 0;
    GetDpi(&x0, &y0);
    std::atomic<bool> done{false};
    std::thread setter([&] {
        for (int i = 0; !done; ++i) SetDpi(i % 2 ? 300 : 600, i % 2 ? 300 : 600);
    });
    std::vector<std::thread> readers;
    std::atomic<int> tornCount{0};
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                int32_t x = 0, y = 0;
                GetDpi(&x, &y);
                if (x != y) ++tornCount;
            }
        });
    for (std::thread& r : readers) r.join();
    done = true;
    setter.join();
    SetDpi(x0, y0);
    EXPECT_EQ(tornCount.load(), 0);
}

// A BarCodec made while another thread has the clipboard open waits for it to be closed, then
// puts its pictures there; it is not a silent success that put nothing.
TEST_F(ConcurrentDrawing, ClipboardExportWaitsForAnotherThreadsOpenClipboard) {
    ASSERT_TRUE(KvxOpenClipboard(nullptr));
    std::atomic<int32_t> result{-1};
    BarParams p = kvxtest::Block(8, "WAIT");
    LOGFONTA font = kvxtest::TestFont(10);
    std::thread drawer([&] {
        RECT rect{0, 0, 4000, 1500};
        result = BarCodec(&rect, &font, &p);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(result.load(), -1) << "BarCodec did not wait for the clipboard";
    KvxCloseClipboard();
    drawer.join();
    EXPECT_EQ(result.load(), 0);
    ASSERT_TRUE(KvxOpenClipboard(nullptr));
    EXPECT_NE(KvxGetClipboardData(KVX_CF_ENHMETAFILE), nullptr);
    EXPECT_NE(KvxGetClipboardData(KVX_CF_METAFILEPICT), nullptr);
    kvx::win::EmptyClipboard();  // the clipboard's handles are released with it
    KvxCloseClipboard();
}

}  // namespace
