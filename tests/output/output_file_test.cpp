#include "platform/kernel/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "writer_support.h"

namespace kvx {
namespace {

using test::ReadText;
using test::ScratchDir;

TEST(OutputFile, CommitMakesTheFileAppearWithItsWholeContent) {
    ScratchDir dir;
    const std::string path = dir.file("a.bin");
    OutputFile out;
    ASSERT_TRUE(out.open(path.c_str()));
    EXPECT_TRUE(out.write("abc"));
    EXPECT_TRUE(out.writeLe16(0x4443));
    EXPECT_TRUE(out.writeBe32(0x45464748));
    EXPECT_FALSE(test::Exists(path)) << "visible before commit";
    ASSERT_TRUE(out.commit());
    EXPECT_EQ(ReadText(path), "abcCDEFGH");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.bin"});
}

TEST(OutputFile, LargeWritesKeepTheirOrder) {
    ScratchDir dir;
    const std::string path = dir.file("big.bin");
    std::string big(200000, 'x');
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
    OutputFile out;
    ASSERT_TRUE(out.open(path.c_str()));
    out.write("head");
    out.write(big);
    out.write("tail");
    ASSERT_TRUE(out.commit());
    EXPECT_EQ(ReadText(path), "head" + big + "tail");
}

TEST(OutputFile, ReplacesAnExistingFile) {
    ScratchDir dir;
    const std::string path = dir.file("a.txt");
    {
        OutputFile first;
        ASSERT_TRUE(first.open(path.c_str()));
        first.write("a longer first version");
        ASSERT_TRUE(first.commit());
    }
    OutputFile second;
    ASSERT_TRUE(second.open(path.c_str()));
    second.write("new");
    ASSERT_TRUE(second.commit());
    EXPECT_EQ(ReadText(path), "new");
}

TEST(OutputFile, UncommittedFileLeavesNothingAndKeepsTheOldContent) {
    ScratchDir dir;
    const std::string kept = dir.file("kept.txt");
    {
        OutputFile old;
        ASSERT_TRUE(old.open(kept.c_str()));
        old.write("old");
        ASSERT_TRUE(old.commit());
    }
    {
        OutputFile dropped;
        ASSERT_TRUE(dropped.open(kept.c_str()));
        dropped.write("half written");
    }  // destroyed without commit
    {
        OutputFile discarded;
        ASSERT_TRUE(discarded.open(dir.file("new.txt").c_str()));
        discarded.write("x");
        discarded.discard();
        EXPECT_FALSE(discarded.commit());
    }
    EXPECT_EQ(ReadText(kept), "old");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"kept.txt"});
}

TEST(OutputFile, TargetsThatCannotBeCreated) {
    ScratchDir dir;
    ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
    struct Row {
        std::string path;
        const char* why;
    } rows[] = {
        {dir.file("missing/a.png"), "directory does not exist"},
        {dir.file("sub"), "a directory has the name"},
        {"", "empty name"},
    };
    for (const auto& row : rows) {
        OutputFile out;
        EXPECT_FALSE(out.open(row.path.c_str())) << row.why;
        EXPECT_FALSE(out.write("x")) << row.why;
        EXPECT_FALSE(out.commit()) << row.why;
    }
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"sub"});
}

TEST(OutputFile, NewFileHasThePermissionsOfACreatedFile) {
    ScratchDir dir;
    const mode_t old = umask(022);
    OutputFile out;
    const std::string path = dir.file("p.bin");
    ASSERT_TRUE(out.open(path.c_str()));
    ASSERT_TRUE(out.commit());
    umask(old);
    struct stat st{};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// The bits a replaced file keeps, whether or not the umask would give them to a new file.
TEST(OutputFile, ReplacedFileKeepsItsPermissions) {
    struct Row {
        mode_t existing, mask;
    } rows[] = {
        {0644, 022},   // what a new file gets anyway
        {0600, 022},   // fewer bits than a new file
        {0664, 022},   // a bit the umask takes away
        {0755, 077},   // execute bits no new file has
        {0200, 022},   // write-only for its owner
    };
    for (const auto& row : rows) {
        ScratchDir dir;
        const std::string path = dir.file("k.bin");
        std::ofstream(path) << "old";
        ASSERT_EQ(chmod(path.c_str(), row.existing), 0);
        const mode_t old = umask(row.mask);
        OutputFile out;
        const bool opened = out.open(path.c_str());
        const bool written = opened && out.write("new") && out.commit();
        umask(old);
        ASSERT_TRUE(written) << std::oct << row.existing;
        struct stat st{};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, row.existing) << std::oct << row.existing << " umask " << row.mask;
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"k.bin"});
    }
}

// A file its writer may not write is not replaced behind its back: one of its own made
// read-only, or another user's. Run as a user who is not root (root writes any file).
int RefusesFilesItMayNotWrite(const std::string& dir, const std::string& othersFile) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 10;
    int failures = 0;
    const mode_t own[] = {0444, 0400, 0044, 0644};
    for (const mode_t mode : own) {
        const std::string path = dir + "/own" + std::to_string(mode);
        std::ofstream(path) << "old";
        if (chmod(path.c_str(), mode) != 0) return 11;
        OutputFile out;
        const bool writable = (mode & S_IWUSR) != 0;
        if (out.open(path.c_str()) != writable || (!writable && LastFileError() != EACCES)) ++failures;
        if (writable && !(out.write("new") && out.commit() && ReadText(path) == "new")) ++failures;
        if (!writable && (chmod(path.c_str(), 0644) != 0 || ReadText(path) != "old")) ++failures;
    }
    OutputFile out;
    if (!othersFile.empty() && (out.open(othersFile.c_str()) || LastFileError() != EACCES)) ++failures;
    return failures == 0 ? 0 : 1;
}

TEST(OutputFile, FileItMayNotWriteIsRefusedAndKept) {
    ScratchDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    const std::string others = dir.file("others.bin");
    std::ofstream(others) << "theirs";
    ASSERT_EQ(chmod(others.c_str(), 0644), 0);
    // Another user's file exists only when the test starts as root.
    const bool root = geteuid() == 0;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(RefusesFilesItMayNotWrite(dir.path(), root ? others : std::string()));
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadText(others), "theirs");
}

}  // namespace
}  // namespace kvx
