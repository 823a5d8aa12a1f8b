// Every writer, when the file cannot be made or written: result 0, no file, nothing replaced.
#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <random>
#include <regex>
#include <thread>

#include "output/bmp_writer.h"
#include "output/eps_writer.h"
#include "output/gif_writer.h"
#include "output/pcx_writer.h"
#include "output/png_writer.h"
#include "output/wmf_writer.h"
#include "korvexa_platform.h"
#include "support/symbol_image.h"
#include "writer_support.h"

namespace kvx {
namespace {

using namespace test;

std::vector<uint8_t> RandomRows(size_t bytes) {
    std::mt19937 rng(7);
    std::vector<uint8_t> rows(bytes);
    for (auto& b : rows) b = static_cast<uint8_t>(rng());
    return rows;
}

int DibPixel(uint32_t x, uint32_t y) { return int((x * 7 + y * 13) % 5 < 2); }

// Inputs large enough that no writer's output fits in a few kilobytes.
struct Inputs {
    std::vector<uint8_t> dib = MakeMonoDib(1600, 100, DibPixel);
    // Random bits, so that not even the compressed PNG fits in the limit.
    std::vector<uint8_t> rows = RandomRows(200 * 100);
    std::vector<uint8_t> metafile;
    std::string recording;
    Inputs() {
        // A metafile of 10000 words: its header, one record of 9988 words, the end record.
        metafile.assign(20000, 0);
        metafile[0] = 1;
        metafile[2] = 9;
        metafile[6] = 0x10;  // 10000 words
        metafile[7] = 0x27;
        metafile[12] = 0x04;  // the largest record: 9988 words
        metafile[13] = 0x27;
        metafile[18] = 0x04;
        metafile[19] = 0x27;
        metafile[22] = 0x26;  // an escape record, its data zeros
        metafile[23] = 0x06;
        metafile[19994] = 3;  // the end record
        for (int i = 0; i < 500; ++i) recording += "11.338583 42.519684 0.70866142 -42.519684 rectfill\r\n";
    }
};

struct Writer {
    const char* name;
    std::function<int32_t(const char*, const Inputs&)> write;
    // The file read back whole: empty when it shows what it was given.
    std::function<std::string(const std::string& path, const Inputs&)> readBack;
};

std::string ShowsTheDib(const std::string& path, const Inputs&) {
    return kvxtest::FileShowsPicture(path, PictureOf(1600, 100, DibPixel), 0, 0xFFFFFF);
}

std::string ShowsTheRows(const std::string& path, const Inputs& in) {
    return kvxtest::FileShowsPicture(path, PictureOf(1600, 100, RowsPixel(in.rows, 200)), 0, 0xFFFFFF);
}

std::string ReadsBack(const std::string& path, const Inputs&) { return kvxtest::ReadBackFile(path).error; }

std::vector<Writer> Writers() {
    return {
        {"bmp", [](const char* p, const Inputs& in) { return WriteBmp(p, in.dib.data(), in.dib.size()); }, ShowsTheDib},
        {"pcx",
         [](const char* p, const Inputs& in) {
             return WritePcx(p, in.dib.data(), in.dib.size(), 600, 600, 508, 286, {0, 0xFFFFFF});
         },
         ShowsTheDib},
        {"wmf",
         [](const char* p, const Inputs& in) {
             return WritePlaceableWmf(p, in.metafile.data(), in.metafile.size(), 3810, 1270);
         },
         ReadsBack},
        {"gif",
         [](const char* p, const Inputs& in) { return WriteGifDib(p, in.dib.data(), in.dib.size(), 0, 0xFFFFFF); },
         ShowsTheDib},
        {"png",
         [](const char* p, const Inputs& in) { return WritePngImage(p, 1600, 100, 200, in.rows.data(), {600, 600}); },
         ShowsTheRows},
        {"eps",
         [](const char* p, const Inputs& in) { return WriteEpsVectorFile(p, in.recording, 113, 42, 1, {1, 1, 2026}); },
         ReadsBack},
        {"raster eps",
         [](const char* p, const Inputs& in) { return WriteEpsRaster(p, 200, 100, in.rows.data(), 4000, 1500); },
         ShowsTheRows},
    };
}

// Runs fn in a child process and returns its result (written results are -1, 0 or 1).
int32_t InChild(const std::function<int32_t()>& fn) {
    pid_t pid = fork();
    if (pid == 0) _exit(fn() + 1);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) - 1 : 99;
}

TEST(WriterFailures, EveryWriterSucceedsOnTheseInputs) {
    ScratchDir dir;
    const Inputs in;
    for (const auto& w : Writers()) {
        const std::string name = w.name, path = dir.file(name + "." + name.substr(name.rfind(' ') + 1));
        EXPECT_NE(w.write(path.c_str(), in), 0) << w.name;
        EXPECT_EQ(w.readBack(path, in), "") << w.name;
    }
    EXPECT_EQ(dir.entries().size(), Writers().size());
}

TEST(WriterFailures, MissingDirectory) {
    ScratchDir dir;
    const Inputs in;
    for (const auto& w : Writers()) {
        EXPECT_EQ(w.write(dir.file("no/such/dir/x").c_str(), in), 0) << w.name;
        EXPECT_TRUE(dir.entries().empty()) << w.name;
    }
}

TEST(WriterFailures, ReadOnlyDirectory) {
    ScratchDir dir;
    const Inputs in;
    const std::string ro = dir.file("ro");
    ASSERT_EQ(mkdir(ro.c_str(), 0755), 0);
    ASSERT_EQ(chmod(ro.c_str(), 0555), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    for (const auto& w : Writers()) {
        const int32_t result = InChild([&] {
            // The superuser writes anywhere: act as an ordinary user.
            if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) return 50;
            return w.write((ro + "/x").c_str(), in);
        });
        EXPECT_EQ(result, 0) << w.name;
    }
    chmod(ro.c_str(), 0755);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"ro"});
    EXPECT_EQ(ListDir(ro), std::vector<std::string>{});
}

TEST(WriterFailures, WriteErrorKeepsTheOldFile) {
    ScratchDir dir;
    const Inputs in;
    const std::string path = dir.file("target");
    for (const auto& w : Writers()) {
        {
            FILE* f = fopen(path.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            fputs("old", f);
            fclose(f);
        }
        // Files may not grow beyond 2 kB in the child: the writer's writes fail part way.
        const int32_t result = InChild([&] {
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{2048, 2048};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 50;
            return w.write(path.c_str(), in);
        });
        EXPECT_EQ(result, 0) << w.name;
        EXPECT_EQ(ReadText(path), "old") << w.name;
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"target"}) << w.name;
    }
}

// A 2 MB BMP writer killed at random moments, again and again: the file under the name is always
// a whole BMP and no temporary file stays. A writer killed just between linking its finished file
// in and renaming it onto the target leaves it under the one name it has for that target, and
// the next write of the target removes it.
TEST(WriterFailures, WriterKilledAtRandomMomentsLeavesOnlyWholeFiles) {
    ScratchDir dir;
    const std::vector<uint8_t> dib =
        MakeMonoDib(4000, 4000, [](uint32_t x, uint32_t y) { return int((x / 3 + y) % 7 < 3); });
    const std::string path = dir.file("label.bmp");
    // The file of a complete write, read back whole once; a file under the name is its bytes.
    const std::string wholePath = dir.file("whole.bmp");
    ASSERT_EQ(WriteBmp(wholePath.c_str(), dib.data(), dib.size()), 1);
    EXPECT_EQ(kvxtest::FileShowsPicture(wholePath, PictureOf(4000, 4000, [](uint32_t x, uint32_t y) {
                                            return int((x / 3 + y) % 7 < 3);
                                        }),
                                        0, 0xFFFFFF),
              "");
    const std::vector<uint8_t> whole = ReadBytes(wholePath);
    std::remove(wholePath.c_str());
    std::mt19937 rng(27);
    int windowFiles = 0;
    for (int kill = 0; kill < 40; ++kill) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            for (;;) WriteBmp(path.c_str(), dib.data(), dib.size());
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 30000));
        ::kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        for (const std::string& name : dir.entries()) {
            if (name == "label.bmp") {
                EXPECT_TRUE(ReadBytes(path) == whole) << "after kill " << kill;
            } else {
                EXPECT_TRUE(std::regex_match(name, std::regex(R"(\.kvx-[A-Za-z0-9]{8}\.tmp)"))) << name;
                ++windowFiles;
            }
        }
    }
    EXPECT_EQ(WriteBmp(path.c_str(), dib.data(), dib.size()), 1);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"label.bmp"}) << windowFiles << " left in the last moment";
}

// A FIFO that no one reads: the file export fails at once with error 10, and the reason is ENXIO.
TEST(WriterFailures, FifoThatNoOneReadsFailsAtOnce) {
    ScratchDir dir;
    const std::string fifo = dir.file("label.png");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int32_t result = InChild([&] {
        alarm(20);  // a blocked open ends the child, not the suite
        BarParams p = kvxtest::Block(8, "FIFO");
        LOGFONTA font = kvxtest::TestFont();
        RECT r{0, 0, 4000, 1500};
        const int32_t written = BarCodef(nullptr, &r, &font, &p, fifo.c_str());
        return written == 0 && p.errcode == KVX_ERR_FILE && KvxGetLastFileError() == ENXIO ? 0 : 1;
    });
    EXPECT_EQ(result, 0);
}

// A root process drawing to /tmp/x.png, which another user made a link to a file of root's: error
// 10, the reason EACCES, and root's file as it was.
TEST(WriterFailures, AnotherUsersLinkInAStickyFolderIsRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
    ScratchDir dir;
    const std::string secret = dir.file("secret");
    FILE* f = fopen(secret.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("root only", f);
    fclose(f);
    const std::string tmp = dir.file("tmp");
    ASSERT_EQ(mkdir(tmp.c_str(), 0755), 0);
    ASSERT_EQ(chmod(tmp.c_str(), 01777), 0);
    const std::string link = tmp + "/x.png";
    ASSERT_EQ(symlink(secret.c_str(), link.c_str()), 0);
    ASSERT_EQ(lchown(link.c_str(), 65534, 65534), 0);
    BarParams p = kvxtest::Block(8, "LINK");
    LOGFONTA font = kvxtest::TestFont();
    RECT r{0, 0, 4000, 1500};
    EXPECT_EQ(BarCodef(nullptr, &r, &font, &p, link.c_str()), 0);
    EXPECT_EQ(p.errcode, KVX_ERR_FILE);
    EXPECT_EQ(KvxGetLastFileError(), EACCES);
    EXPECT_EQ(ReadText(secret), "root only");
    EXPECT_EQ(ListDir(tmp), std::vector<std::string>{"x.png"});
}

}  // namespace
}  // namespace kvx
