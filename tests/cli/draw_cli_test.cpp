// The draw command: files by extension, standard output, the pixel size, the resolution, how a
// file is replaced, and what it says about a failure or an unreadable symbol.
#include <gtest/gtest.h>
#include <fcntl.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "cli_fixture.h"
#include "support/image_readers.h"

namespace {

class DrawCli : public kvxtest::CliFolder {};

TEST_F(DrawCli, WritesEachFormatAndSaysWhat) {
    const struct {
        const char* file;
        const char* extra;
        const char* says;
        const char* starts;  // the file's first bytes
    } rows[] = {
        {"a.png", "", "PNG 615x354 pixels at 600 dpi", "\x89PNG"},  // nominal size: modules of 0.25 mm
        {"b.png", "--exact-size", "PNG 832x354 pixels at 600 dpi", "\x89PNG"},  // 35 x 15 mm, width to 16 pixels
        {"a.gif", "--dpi 300", "GIF 318x177 pixels at 300 dpi", "GIF8"},  // narrow 3 px, wide 8 px
        {"a.bmp", "--size 400x120", "BMP 400x120 pixels", "BM"},
        {"a.dib", "--size 400x120", "DIB 400x120 pixels", "BM"},  // only at a pixel size
        {"a.pcx", "", "PCX 615x354 pixels at 600 dpi", "\x0A\x05"},
        {"a.eps", "--rect 0,0,4000,1500", "EPS 40.00x15.00 mm", "%!PS"},
        {"A.WMF", "", "placeable WMF 35.00x15.00 mm", "\xD7\xCD\xC6\x9A"},
        {"a.svg", "--rect 0,0,4000,1500", "SVG 40.00x15.00 mm", "<?xml"},
        {"a.pdf", "", "PDF 35.00x15.00 mm", "%PDF"},
        {"png-named.dat", "--format png", "PNG 615x354 pixels at 600 dpi", "\x89PNG"},  // --format over the name
    };
    for (const auto& row : rows) {
        const auto r = Shell(std::string("$K draw 'Code 39' HELLO -o ") + row.file + " " + row.extra);
        EXPECT_EQ(r.status, 0) << row.file << ": " << r.err;
        EXPECT_EQ(r.out, std::string(row.says) + ": " + row.file + "\n");
        EXPECT_EQ(r.err, "") << row.file;
        EXPECT_EQ(Read(row.file).compare(0, std::strlen(row.starts), row.starts), 0) << row.file;
        EXPECT_EQ(ReadsBack(row.file, r.out), "") << row.file;
    }
    // The BMP and the DIB of one pixel size are the same picture.
    EXPECT_EQ(
        kvxtest::CompareImages(kvxtest::ReadBackFile(Path("a.dib")).image, kvxtest::ReadBackFile(Path("a.bmp")).image), "");
}

TEST_F(DrawCli, DashWritesTheFileToStandardOutput) {
    const auto png = Shell("$K draw code39 HELLO --format png -o -");
    EXPECT_EQ(png.status, 0) << png.err;
    const auto same = Shell("$K draw code39 HELLO -o same.png");
    ASSERT_EQ(same.status, 0);
    EXPECT_EQ(ReadsBack("same.png", same.out), "");
    EXPECT_EQ(png.out, Read("same.png")) << "the same bytes as the file";
    const auto svg = Shell("$K draw code39 HELLO --format svg -o -");
    EXPECT_EQ(svg.out.compare(0, 5, "<?xml"), 0);
    EXPECT_EQ(kvxtest::ReadBackBytes("svg", std::vector<uint8_t>(svg.out.begin(), svg.out.end())).error, "");
    EXPECT_EQ(Shell("ls -A").out, "same.png\n") << "no scratch file left";
}

TEST_F(DrawCli, ReplacingAFileKeepsItsModeAndWritesThroughLinks) {
    Write("kept.png", "old");
    chmod(Path("kept.png").c_str(), 0640);
    Write("target.png", "old");
    symlink("target.png", Path("link.png").c_str());
    symlink("sub/created.png", Path("dangling.png").c_str());
    mkdir(Path("sub").c_str(), 0755);
    for (const char* file : {"kept.png", "link.png", "dangling.png"})
        ASSERT_EQ(Shell(std::string("$K draw code39 HELLO -o ") + file).status, 0) << file;

    struct stat st{};
    ASSERT_EQ(stat(Path("kept.png").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadsBack("kept.png"), "");
    ASSERT_EQ(lstat(Path("link.png").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link itself stays";
    EXPECT_EQ(ReadsBack("target.png"), "") << "its target is replaced";
    EXPECT_EQ(ReadsBack("sub/created.png"), "") << "a dangling link's target is made";
    EXPECT_EQ(Shell("ls -A; ls -A sub").out, "dangling.png\nkept.png\nlink.png\nsub\ntarget.png\ncreated.png\n");
}

TEST_F(DrawCli, APipeIsWrittenInPlace) {
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
    // The reader is there before the tool opens the pipe: a pipe that no one reads is an error.
    const int reader = open(Path("pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const auto r = Shell("timeout 20 $K draw code39 HELLO --format png -o pipe");
    EXPECT_EQ(r.status, 0) << r.err;
    std::string got(1 << 16, '\0');  // the small symbol fits in the pipe
    const ssize_t n = read(reader, got.data(), got.size());
    close(reader);
    got.resize(n > 0 ? static_cast<size_t>(n) : 0);
    struct stat st{};
    ASSERT_EQ(lstat(Path("pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "not replaced by a file";
    EXPECT_EQ(kvxtest::ReadBackBytes("png", std::vector<uint8_t>(got.begin(), got.end())).error, "");
}

TEST_F(DrawCli, ErrorsAreOneLineAndWriteNothing) {
    mkdir(Path("dir.png").c_str(), 0755);
    const struct {
        const char* args;
        int status;
        const char* says;
    } rows[] = {
        {"8 HELLO", 2, "needs an output file"},
        {"8 HELLO -o x.txt", 2, "cannot tell the format of 'x.txt'"},
        {"8 HELLO -o -", 2, "say the format with --format"},
        {"8 HELLO --format tiff -o x.png", 2, "--format must be one of"},
        {"8 HELLO -o x.dib", 2, "add --size"},
        {"8 HELLO --size 12 -o x.png", 2, "--size must be"},
        {"8 HELLO --size 10x10 -o x.wmf", 2, "cannot be written at a pixel size"},
        {"8 HELLO --size 10x10 -o x.svg", 2, "cannot be written at a pixel size"},
        {"8 HELLO --rect 1,2,3 -o x.png", 2, "--rect must be"},
        {"8 HELLO --dpi 0 -o x.png", 2, "--dpi must be"},
        {"8 HELLO -i -o x.png", 2, "unknown option '-i'"},
        {"9 Hello World -o x.png", 2, "unexpected argument 'World' (data with spaces goes in quotes: \"Hello World\")"},
        {"8 hello -o x.png", 1, "x.png: Code 39 cannot encode 'h' at position 1; it takes 0-9, A-Z"},
        {"8 hello -o x.svg", 1, "Code 39 cannot encode 'h' at position 1"},
        {"8 HELLO -o /nonexistent-dir/x.png", 1, "Error writing file (No such file or directory)"},
        {"8 HELLO -o /nonexistent-dir/x.pdf", 1, "Error writing file (No such file or directory)"},
        {"8 HELLO -o dir.png", 1, "Error writing file (Is a directory)"},
    };
    for (const auto& row : rows) {
        const auto r = Shell(std::string("$K draw ") + row.args);
        EXPECT_EQ(r.status, row.status) << row.args << ": " << r.err;
        EXPECT_NE(r.err.find(row.says), std::string::npos) << row.args << ": " << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
    EXPECT_EQ(Shell("ls -A").out, "dir.png\n");
}

TEST_F(DrawCli, WarnsWhenTheSymbolCannotBeRead) {
    const struct {
        const char* args;
        const char* warning;  // empty: none
    } rows[] = {
        {"code39 HELLO -o ok.png", ""},
        {"ean13 590123412345 --achk --rect 0,0,3900,2700 -o ean.png", ""},
        {"code39 TURNED --orien 1 --rect 0,0,1500,3500 -o v.png", ""},  // bars across, read down
        {"postnet-a 12345 --nompc 100 -o postnet.png", ""},  // every element a bar, tall or short
        {"rm4scc SN34RD1A --achk --nompc 100 -o rm4scc.png", ""},  // four-state: not a module string
        {"itf-14 1540014128876 --achk --hbear --ex1 --ex2 --bsize 160 --nompc 50 -o box.png", ""},  // box sides
        {"code39 HELLO --font-size 60 -o tall.png", "the text leaves no room for the bars"},
        {"code39 HELLO --font-size 60 -o tall.svg", "the text leaves no room for the bars"},
        {"code39 HELLOWORLDHELLO --size 40x20 -o small.png", "its modules are 0.17 pixels wide, and readers need 1.5"},
        // a quiet zone given in 0.01 mm leaves the bars less room (ZXing cannot read this one)
        {"code39 AB --rect 0,0,3000,1500 --exact-size --dpi 110 --msize 1000 -o quiet.png", "and readers need 1.5"},
    };
    for (const auto& row : rows) {
        const auto r = Shell(std::string("$K draw ") + row.args);
        EXPECT_EQ(r.status, 0) << row.args << ": the library's result is kept";
        const std::string args = row.args;
        EXPECT_EQ(ReadsBack(args.substr(args.rfind(' ') + 1), r.out), "") << row.args;
        if (*row.warning == '\0') {
            EXPECT_EQ(r.err, "") << row.args;
        } else {
            EXPECT_NE(r.err.find(std::string("korvexa: warning: the symbol cannot be read: ")), std::string::npos)
                << row.args << ": " << r.err;
            EXPECT_NE(r.err.find(row.warning), std::string::npos) << row.args << ": " << r.err;
        }
    }
    // A resolution that gives the modules less than a pixel each is refused by the library.
    const auto low = Shell("$K draw code39 HELLOWORLDHELLO --dpi 20 --exact-size -o low.gif");
    EXPECT_EQ(low.status, 1);
    EXPECT_NE(low.err.find("low.gif: Line width too small"), std::string::npos) << low.err;
}

}  // namespace
