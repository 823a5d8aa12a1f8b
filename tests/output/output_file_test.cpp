#include "platform/kernel/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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

}  // namespace
}  // namespace kvx
