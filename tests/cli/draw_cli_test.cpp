// The draw command: files by extension, the pixel size, the resolution, and its errors.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/run_cli.h"

namespace {

using kvxtest::RunCli;

class DrawCli : public ::testing::Test {
protected:
    void SetUp() override {
        char dir[] = "/tmp/kvx-draw-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    bool Exists(const std::string& name) const { return access(Path(name).c_str(), F_OK) == 0; }
    std::string dir_;
};

TEST_F(DrawCli, WritesEachFormatAndSaysWhat) {
    const struct {
        const char* file;
        std::initializer_list<std::string> extra;
        const char* says;
    } rows[] = {
        {"a.png", {}, "PNG 832x354 pixels at 600 dpi"},
        {"a.gif", {"--dpi", "300"}, "GIF 416x177 pixels at 300 dpi"},
        {"a.bmp", {"--size", "400x120"}, "BMP 400x120 pixels"},
        {"a.pcx", {}, "PCX 832x354 pixels"},
        {"a.eps", {"--rect", "0,0,4000,1500"}, "EPS 40.00x15.00 mm"},
        {"A.WMF", {}, "placeable WMF 35.00x15.00 mm"},
    };
    for (const auto& row : rows) {
        std::vector<std::string> args = {"draw", "Code 39", "HELLO", "-o", Path(row.file)};
        args.insert(args.end(), row.extra);
        const auto r = RunCli(KVX_CLI, args);
        EXPECT_EQ(r.status, 0) << row.file << ": " << r.err;
        EXPECT_NE(r.out.find(row.says), std::string::npos) << r.out;
        EXPECT_TRUE(Exists(row.file)) << row.file;
    }
}

TEST_F(DrawCli, ErrorsAreOneLineAndWriteNothing) {
    const struct {
        std::initializer_list<std::string> args;
        int status;
        const char* says;
    } rows[] = {
        {{"draw", "8", "HELLO"}, 2, "needs an output file"},
        {{"draw", "8", "HELLO", "-o", "x.txt"}, 2, "cannot tell the format"},
        {{"draw", "8", "HELLO", "--size", "12", "-o", "x.png"}, 2, "--size must be"},
        {{"draw", "8", "HELLO", "--size", "10x10", "-o", "x.wmf"}, 2, "cannot be written at a pixel size"},
        {{"draw", "8", "HELLO", "--rect", "1,2,3", "-o", "x.png"}, 2, "--rect must be"},
        {{"draw", "8", "HELLO", "--dpi", "0", "-o", "x.png"}, 2, "--dpi must be"},
        {{"draw", "8", "hello", "-o", "x.png"}, 1, "Illegal character in data"},
        {{"draw", "8", "HELLO", "-o", "/nonexistent-dir/x.png"}, 1, "Error writing file"},
    };
    for (const auto& row : rows) {
        const auto r = RunCli(KVX_CLI, row.args);
        EXPECT_EQ(r.status, row.status) << r.err;
        EXPECT_NE(r.err.find(row.says), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
    EXPECT_FALSE(Exists("x.png"));
}

}  // namespace
