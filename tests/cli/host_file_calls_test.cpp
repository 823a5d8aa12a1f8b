// The file calls a host (the tool's batch, its SVG and PDF files) uses: a plain write, the reason
// of a failure, and a sync setting that belongs to the calling thread alone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include "cli_fixture.h"
#include "korvexa_platform.h"

namespace {

class HostFileCalls : public kvxtest::CliFolder {};

TEST_F(HostFileCalls, WriteFileReplacesThroughLinksAndTellsWhyItFailed) {
    Write("target.txt", "old");
    chmod(Path("target.txt").c_str(), 0600);
    symlink("target.txt", Path("link.txt").c_str());
    ASSERT_EQ(KvxWriteFile(Path("link.txt").c_str(), "new bytes", 9), 1);
    EXPECT_EQ(KvxGetLastFileError(), 0);
    EXPECT_EQ(Read("target.txt"), "new bytes");
    struct stat st{};
    ASSERT_EQ(stat(Path("target.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ASSERT_EQ(lstat(Path("link.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));

    EXPECT_EQ(KvxWriteFile(Path("missing/x.txt").c_str(), "x", 1), 0);
    EXPECT_EQ(KvxGetLastFileError(), ENOENT);
    EXPECT_EQ(KvxWriteFile(dir_.c_str(), "x", 1), 0);
    EXPECT_EQ(KvxGetLastFileError(), EISDIR);
    EXPECT_EQ(KvxWriteFile(Path("empty.txt").c_str(), nullptr, 0), 1) << "an empty file";
    EXPECT_EQ(KvxGetLastFileError(), 0) << "cleared by the next file written";
    EXPECT_EQ(Shell("ls -A").out, "empty.txt\nlink.txt\ntarget.txt\n") << "no temporary file left";
}

TEST_F(HostFileCalls, SyncSettingIsTheCallingThreadsOwn) {
    EXPECT_EQ(KvxSetFileSync(0), 1) << "files are synced by default";
    int otherThreadSaw = -1;
    std::thread([&] {
        otherThreadSaw = KvxSetFileSync(1);
        KvxWriteFile(Path("other.txt").c_str(), "x", 1);
    }).join();
    EXPECT_EQ(otherThreadSaw, 1) << "another thread's files are still synced";
    EXPECT_EQ(KvxSetFileSync(1), 0) << "and this thread's setting stayed off";
    EXPECT_EQ(Read("other.txt"), "x");
}

}  // namespace
