// The file a writer's bytes go to: it appears under its name only when complete. The files here
// carry text under the names hosts give image files; no image is written, so each is compared
// byte for byte with what was written (the writers' images are read back in their own tests).
#include "platform/kernel/output_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <regex>

#include "writer_support.h"

namespace kvx {
namespace {

using test::ReadText;
using test::ScratchDir;

// The two ways a file is made before it is complete: without a name (O_TMPFILE), and with a
// temporary name, as on file systems that have no unnamed files.
struct TempMode {
    bool named;
    const char* name;
};
constexpr TempMode kTempModes[] = {{false, "unnamed"}, {true, "named"}};

class NamedTemporaries {
public:
    explicit NamedTemporaries(bool named) { UseNamedTemporaryFilesForTesting(named); }
    ~NamedTemporaries() { UseNamedTemporaryFilesForTesting(false); }
};

bool IsTemporary(const std::string& name) { return std::regex_match(name, std::regex(R"(\.kvx-[A-Za-z0-9]{8}\.tmp)")); }

// Runs fn in a child process; its result is the child's exit status (99 when it did not exit).
int InChild(const std::function<int()>& fn) {
    const pid_t pid = fork();
    if (pid == 0) _exit(fn());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    OutputFile out;
    return out.open(path.c_str()) && out.write(bytes) && out.commit();
}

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

// A writer killed before its file is complete leaves the old file whole. With unnamed files it
// leaves nothing else; with named ones its temporary file stays until the next process that
// writes into the folder finds it unlocked and old, and removes it.
TEST(OutputFile, KilledWriterLeavesNothingBehind) {
    enum class Point { kOpened, kHalfWritten, kWritten };
    const struct {
        Point point;
        const char* why;
    } points[] = {{Point::kOpened, "just opened"}, {Point::kHalfWritten, "half written"}, {Point::kWritten, "all written"}};
    for (const TempMode& mode : kTempModes)
        for (const auto& row : points) {
            ScratchDir dir;
            const std::string target = dir.file("label.bmp");
            std::ofstream(target) << "old";
            int ready[2];
            ASSERT_EQ(pipe(ready), 0);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                UseNamedTemporaryFilesForTesting(mode.named);
                OutputFile out;
                const std::string half(1 << 20, 'x');
                if (!out.open(target.c_str())) _exit(1);
                if (row.point != Point::kOpened) out.write(half);
                if (row.point == Point::kWritten) out.write(half);
                const char done = 1;
                if (::write(ready[1], &done, 1) != 1) _exit(2);
                pause();
                _exit(0);
            }
            char done = 0;
            ASSERT_EQ(read(ready[0], &done, 1), 1) << mode.name << ", " << row.why;
            close(ready[0]);
            close(ready[1]);
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            EXPECT_EQ(ReadText(target), "old") << mode.name << ", " << row.why;
            std::vector<std::string> left = dir.entries();
            if (!mode.named) {
                EXPECT_EQ(left, std::vector<std::string>{"label.bmp"}) << row.why;
                continue;
            }
            ASSERT_EQ(left.size(), 2u) << row.why;
            ASSERT_TRUE(IsTemporary(left[0])) << left[0];
            // Left a minute ago: the next process writing there removes it.
            const timespec aMinuteAgo[2] = {{time(nullptr) - 60, 0}, {time(nullptr) - 60, 0}};
            ASSERT_EQ(utimensat(AT_FDCWD, dir.file(left[0]).c_str(), aMinuteAgo, 0), 0);
            EXPECT_EQ(InChild([&] {
                          UseNamedTemporaryFilesForTesting(true);
                          return WriteFile(dir.file("next.png"), "next") ? 0 : 1;
                      }),
                      0);
            EXPECT_EQ(dir.entries(), (std::vector<std::string>{"label.bmp", "next.png"})) << row.why;
        }
}

// Which temporary files of the folder the first named write of a process removes: the writing
// user's own, unlocked (their writer died) and not changed for a while; nothing else.
TEST(OutputFile, StaleTemporaryFilesAreRemovedAndNothingElse) {
    ScratchDir dir;
    const auto make = [&](const std::string& name, time_t age) {
        std::ofstream(dir.file(name)) << "left";
        const timespec when[2] = {{time(nullptr) - age, 0}, {time(nullptr) - age, 0}};
        utimensat(AT_FDCWD, dir.file(name).c_str(), when, 0);
    };
    make(".kvx-Dead0000.tmp", 60);       // removed
    make(".kvx-Fresh000.tmp", 0);        // its writer may just be taking its lock
    make(".kvx-Live0000.tmp", 60);       // locked below: a live writer
    make(".kvx-short.tmp", 60);          // not of our naming
    make("label.png.kvx-Dead0000", 60);  // nor this
    const int live = ::open(dir.file(".kvx-Live0000.tmp").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(live, 0);
    ASSERT_EQ(flock(live, LOCK_EX), 0);
    EXPECT_EQ(InChild([&] {
                  UseNamedTemporaryFilesForTesting(true);
                  return WriteFile(dir.file("label.png"), "new") ? 0 : 1;
              }),
              0);
    close(live);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{".kvx-Fresh000.tmp", ".kvx-Live0000.tmp", ".kvx-short.tmp",
                                                       "label.png", "label.png.kvx-Dead0000"}));
}

// The temporary name never makes the name too long: a target of up to NAME_MAX bytes is written
// and replaced.
TEST(OutputFile, NamesUpToTheLongestTheSystemTakes) {
    for (const TempMode& mode : kTempModes) {
        NamedTemporaries temporaries(mode.named);
        for (const size_t length : {size_t{200}, size_t{249}, size_t{255}}) {
            ScratchDir dir;
            const std::string path = dir.file(std::string(length - 4, 'n') + ".png");
            EXPECT_TRUE(WriteFile(path, "first")) << mode.name << " " << length << ": " << std::strerror(LastFileError());
            EXPECT_TRUE(WriteFile(path, "second")) << mode.name << " " << length << " replaced: " << std::strerror(LastFileError());
            EXPECT_EQ(ReadText(path), "second") << mode.name << " " << length;
            EXPECT_EQ(dir.entries().size(), 1u) << mode.name << " " << length;
        }
        ScratchDir dir;
        EXPECT_FALSE(WriteFile(dir.file(std::string(256, 'n')), "x")) << "beyond NAME_MAX";
        EXPECT_EQ(LastFileError(), ENAMETOOLONG);
    }
}

TEST(OutputFile, FifoWithoutAReaderFailsAtOnce) {
    ScratchDir dir;
    const std::string fifo = dir.file("pipe.png");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int result = InChild([&] {
        alarm(20);  // a blocked open ends the child instead of the suite
        OutputFile out;
        return out.open(fifo.c_str()) ? 1 : LastFileError() == ENXIO ? 0 : 2;
    });
    EXPECT_EQ(result, 0);
    // With a reader it is written in place.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    OutputFile out;
    ASSERT_TRUE(out.open(fifo.c_str()));
    EXPECT_TRUE(out.write("through the pipe"));
    EXPECT_TRUE(out.commit());
    char got[64] = {};
    EXPECT_EQ(read(reader, got, sizeof got), 16);
    EXPECT_STREQ(got, "through the pipe");
    close(reader);
    struct stat st{};
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// Links are followed under the rule of the kernel's protected_symlinks, whatever the machine
// sets: in a sticky world-writable folder only a link of the writer's own or of the folder's
// owner. Root writes through a link that another user put in such a folder to a file of root's.
TEST(OutputFile, LinksInStickyWorldWritableFoldersFollowTheKernelsRule) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
    constexpr uid_t kOther = 65534;
    const struct {
        mode_t folder;
        uid_t folderOwner, linkOwner;
        bool followed;
        const char* why;
    } rows[] = {
        {01777, 0, kOther, false, "another user's link in a sticky world-writable folder"},
        {01777, 0, 0, true, "the writer's own link"},
        {01777, kOther, kOther, true, "the link of the folder's owner"},
        {00777, 0, kOther, true, "a folder that is not sticky"},
        {01775, 0, kOther, true, "a sticky folder others may not write"},
    };
    for (const auto& row : rows) {
        ScratchDir dir;
        const std::string secret = dir.file("secret");
        std::ofstream(secret) << "root only";
        ASSERT_EQ(chmod(secret.c_str(), 0600), 0);
        const std::string shared = dir.file("shared");
        ASSERT_EQ(mkdir(shared.c_str(), 0755), 0);
        ASSERT_EQ(chown(shared.c_str(), row.folderOwner, row.folderOwner), 0);
        ASSERT_EQ(chmod(shared.c_str(), row.folder), 0);
        const std::string link = shared + "/x.png";
        ASSERT_EQ(symlink(secret.c_str(), link.c_str()), 0);
        ASSERT_EQ(lchown(link.c_str(), row.linkOwner, row.linkOwner), 0);
        const bool written = WriteFile(link, "replaced");
        EXPECT_EQ(written, row.followed) << row.why;
        if (!row.followed) EXPECT_EQ(LastFileError(), EACCES) << row.why;
        EXPECT_EQ(ReadText(secret), row.followed ? "replaced" : "root only") << row.why;
        struct stat st{};
        ASSERT_EQ(lstat(link.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << row.why << ": the link stays";
        EXPECT_EQ(test::ListDir(shared), std::vector<std::string>{"x.png"}) << row.why;
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"secret", "shared"})) << row.why;
    }
}

// Every link of a chain answers to the rule, and a device is no way round it.
TEST(OutputFile, EveryLinkOfAChainAnswersToTheRule) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
    ScratchDir dir;
    const std::string secret = dir.file("secret");
    std::ofstream(secret) << "root only";
    const std::string shared = dir.file("shared");
    ASSERT_EQ(mkdir(shared.c_str(), 01777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(symlink(secret.c_str(), (shared + "/theirs").c_str()), 0);
    ASSERT_EQ(lchown((shared + "/theirs").c_str(), 65534, 65534), 0);
    ASSERT_EQ(symlink("theirs", (shared + "/mine.png").c_str()), 0);  // root's own, to theirs
    ASSERT_EQ(symlink("/dev/null", (shared + "/null.png").c_str()), 0);
    ASSERT_EQ(lchown((shared + "/null.png").c_str(), 65534, 65534), 0);
    for (const char* name : {"mine.png", "null.png"}) {
        EXPECT_FALSE(WriteFile(shared + "/" + name, "replaced")) << name;
        EXPECT_EQ(LastFileError(), EACCES) << name;
    }
    EXPECT_EQ(ReadText(secret), "root only");
}

}  // namespace
}  // namespace kvx
