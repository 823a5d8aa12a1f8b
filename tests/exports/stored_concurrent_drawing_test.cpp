// Eight threads drawing at once through the stored-settings exports, with one set of stored
// settings: each result byte for byte the same call's made alone, nothing left alive.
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
#include "support/image_readers.h"
#include "support/symbol_image.h"
#include "threads_at_once.h"

namespace {

namespace fs = std::filesystem;

enum class Export { Pattern, Metafile, File, Dib };

struct Call {
    const char* name;
    Export out;
    const char* data;
    int32_t useStored;
    RECT rect;              // the host's, when useStored is 0
    const char* extension;  // File only
};

// Every stored-settings export that hands something back, with the stored size and the host's,
// and a data string the start refuses, so that every path runs on several threads at once.
const Call kCalls[] = {
    {"pattern", Export::Pattern, "Korvexa 128", 1, {}, nullptr},
    {"pattern-empty", Export::Pattern, "", 1, {}, nullptr},  // refused at the start
    {"metafile-stored", Export::Metafile, "ABC-123", 1, {}, nullptr},
    {"metafile-host", Export::Metafile, "abc 4711", 0, {0, 0, 6000, 2000}, nullptr},
    {"metafile-long", Export::Metafile, "0123456789012345678901234567890123456789012345678901234567890123456789012345678901",
     1, {}, nullptr},  // 82 characters: error 1, no handle
    {"png", Export::File, "STORED 1", 1, {}, ".png"},
    {"bmp", Export::File, "Stored 2", 1, {}, ".bmp"},
    {"eps", Export::File, "STORED 3", 1, {}, ".eps"},
    {"dib-stored", Export::Dib, "DIB 1", 1, {}, nullptr},
    {"dib-host", Export::Dib, "DIB 2", 0, {0, 0, 3000, 1200}, nullptr},
};

std::string Rect(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// One call: what the export returned, the rectangle it wrote back and the bytes it made. The
// stored block's results are not compared: overlapping calls each write theirs into it.
std::string Draw(const Call& call, const fs::path& dir, int serial) {
    RECT rect = call.rect;
    switch (call.out) {
        case Export::Pattern: {
            std::vector<char> buffer(8192, '\0');
            const int32_t n = BarCdp(call.data, buffer.data());
            return std::to_string(n) + ":" + buffer.data();
        }
        case Export::Metafile: {
            HMETAFILE mf = nullptr;
            const bool returned = BarCdm(call.data, &rect, &mf, call.useStored) == &mf;
            const std::vector<uint8_t> bytes = kvxtest::MetaBytes(mf);
            if (mf != nullptr) KvxDeleteMetaFile(mf);
            return std::to_string(returned) + " " + Rect(rect) + ":" + std::string(bytes.begin(), bytes.end());
        }
        case Export::File: {
            const fs::path path = dir / (std::string(call.name) + "-" + std::to_string(serial) + call.extension);
            const int32_t r = BarCds(call.data, path.c_str());
            const std::string bytes = kvxtest::WithoutDate(kvxtest::FileBytes(path));
            // The file drawn alone is read back; the others are compared with its bytes.
            if (serial < 0)
                EXPECT_EQ(kvxtest::CheckDrawnFile(path.string(), kvxtest::BarCdsDrawing(call.data)), "") << call.name;
            fs::remove(path);
            return std::to_string(r) + ":" + bytes;
        }
        case Export::Dib: {
            HGLOBAL dib = nullptr;
            const bool returned = BarCdd(call.data, &rect, &dib, call.useStored) == &dib;
            std::string bytes;
            if (dib != nullptr) {
                const auto* p = static_cast<const char*>(KvxGlobalLock(dib));
                if (p != nullptr) bytes.assign(p, KvxGlobalSize(dib));
                KvxGlobalUnlock(dib);
                KvxGlobalFree(dib);
            }
            return std::to_string(returned) + " " + Rect(rect) + ":" + bytes;
        }
    }
    return {};
}

class StoredConcurrentDrawing : public kvxtest::LiveHandleTest {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kvx-stored-threads-" + std::to_string(getpid()));
        fs::create_directories(dir_ / "config");
        setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
        // One set of stored settings for every thread: Code 128, stretched to the size, colours,
        // a reduction and a border, saved and loaded.
        BarParams p = kvxtest::Block(9, "12345");
        p.xmils = 0;
        p.reduc = 10;
        p.brdr = 1;
        p.fcolour = 0x00336699;
        p.bcolour = 0x00EEFFFF;
        LOGFONTA font = kvxtest::TestFont(8);
        BarCdin(&p, &font);
        LiveHandleTest::SetUp();
    }
    void TearDown() override {
        LiveHandleTest::TearDown();
        unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

// Eight threads going round the calls at once.
TEST_F(StoredConcurrentDrawing, EveryResultEqualsTheCallMadeAlone) {
    std::vector<std::string> expected;
    for (const Call& call : kCalls) expected.push_back(Draw(call, dir_, -1));
    EXPECT_EQ(expected[1], "0:") << "empty data draws nothing";
    EXPECT_EQ(expected[4].compare(0, 2, "0 "), 0) << "82 characters give no metafile";
    for (size_t i : {0, 2, 3, 5, 6, 7, 8, 9}) EXPECT_GT(expected[i].size(), 100u) << kCalls[i].name << " draws nothing";

    int calls = 0;
    const std::vector<size_t> differ = kvxtest::CallsThatDiffer(
        expected, [&](size_t i, int serial) { return Draw(kCalls[i], dir_, serial); }, &calls);
    EXPECT_TRUE(differ.empty()) << differ.size() << " results differ, first " << kCalls[differ.front()].name;
    EXPECT_GE(calls, kvxtest::kThreadsAtOnce * static_cast<int>(std::size(kCalls)));
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename(), "config") << "left behind: " << entry.path();
}

}  // namespace
