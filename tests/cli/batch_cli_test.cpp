// The batch command: lines and CSV rows, file names, failures listed by line, standard input,
// and the progress bar that only a terminal sees.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include "cli_fixture.h"

namespace {

class BatchCli : public kvxtest::CliFolder {};

TEST_F(BatchCli, EachRowDrawsWhatDrawWouldDraw) {
    Write("rows.csv",
          "data,output,symbology\n"          // a heading
          "HELLO\n"                          // data alone: the pattern names it, --code draws it
          "\"A,B\",quoted.png,Code 128\n"    // a comma inside quotes
          "\"say \"\"hi\"\"\",q2.png,code128\r\n"  // a quote inside quotes, a Windows line end
          "\n"                               // blank lines are skipped
          "590123412345,ean.gif,EAN13\n"     // another format and symbology
          "KORVEXA,, \n");                   // empty fields: the defaults
    const auto r = Shell("$K batch rows.csv --code code39 --achk -o 'n{n}.png'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "5 symbols written, 0 failed\n");
    EXPECT_EQ(r.err, "") << "no progress bar when standard error is no terminal";

    const struct {
        const char* file;
        const char* draw;  // the same symbol by the draw command
    } rows[] = {
        {"n2.png", "code39 HELLO --achk"},
        {"quoted.png", "'Code 128' A,B --achk"},
        {"q2.png", "code128 'say \"hi\"' --achk"},
        {"ean.gif", "ean13 590123412345 --achk"},
        {"n7.png", "code39 KORVEXA --achk"},
    };
    for (const auto& row : rows) {
        const std::string ext = std::string(row.file).substr(std::string(row.file).rfind('.'));
        const auto single = Shell(std::string("$K draw ") + row.draw + " -o single" + ext);
        ASSERT_EQ(single.status, 0) << row.draw;
        EXPECT_EQ(ReadsBack("single" + ext, single.out), "") << row.draw;
        EXPECT_TRUE(Read(row.file) == Read("single" + ext)) << row.file << " differs from " << row.draw;
    }
}

// Spreadsheets and Windows editors save UTF-8 with a byte-order mark first: it is neither data
// nor part of the heading. With --encoding windows-1252 those bytes are characters as any other.
TEST_F(BatchCli, AByteOrderMarkIsNoData) {
    Write("excel.csv", "\xEF\xBB\xBF" "data,output,symbology\r\nHELLO,h.png,code39\r\n");
    Write("notepad.txt", "\xEF\xBB\xBF" "KORVEXA\n");
    const auto csv = Shell("$K batch excel.csv");
    EXPECT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out, "1 symbols written, 0 failed\n");
    ASSERT_EQ(Shell("$K batch notepad.txt -o 'n{n}.png'").status, 0);
    ASSERT_EQ(Shell("$K draw code39 HELLO -o h1.png && $K draw code39 KORVEXA -o n.png").status, 0);
    EXPECT_TRUE(Read("h.png") == Read("h1.png"));
    EXPECT_TRUE(Read("n1.png") == Read("n.png"));
    const auto bytes = Shell("$K batch notepad.txt --code 'Code 128' --encoding windows-1252 -o 'w{n}.png'");
    EXPECT_EQ(bytes.status, 1);
    EXPECT_NE(bytes.err.find("line 1:"), std::string::npos) << bytes.err;
}

TEST_F(BatchCli, FailuresAreListedByLineAndTheRestIsWritten) {
    Write("codes.txt", "GOOD1\nbad\nGOOD2\n" + std::string(81, 'A') + "\n");
    Write("more.csv", "X,x.png,no such code\n1,2,3,4\n\"open\n");
    const auto r = Shell("$K batch codes.txt -o '{n}.gif'");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "2 symbols written, 2 failed\n");
    EXPECT_NE(r.err.find("korvexa: line 2: 2.gif: Code 39 cannot encode 'b' at position 1; it takes 0-9, A-Z, space and - . $ / + % (Ext Code 39 takes all of ASCII)\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("korvexa: line 4: the data holds at most 80 characters"), std::string::npos) << r.err;
    EXPECT_TRUE(Exists("1.gif") && Exists("3.gif") && !Exists("2.gif") && !Exists("4.gif"));
    EXPECT_EQ(ReadsBack("1.gif"), "");
    EXPECT_EQ(ReadsBack("3.gif"), "");

    const auto csv = Shell("$K batch more.csv");
    EXPECT_EQ(csv.status, 1);
    EXPECT_NE(csv.err.find("line 1: unknown symbology 'no such code'"), std::string::npos) << csv.err;
    EXPECT_NE(csv.err.find("line 2: a row holds at most 3 fields"), std::string::npos) << csv.err;
    EXPECT_NE(csv.err.find("line 3: a quoted field is not closed"), std::string::npos) << csv.err;
    EXPECT_LT(csv.err.find("line 1:"), csv.err.find("line 2:")) << "by line, whenever each was found";
}

TEST_F(BatchCli, StandardInputPatternsAndUsage) {
    const auto r = Shell("seq 1 3 | $K batch - --code 'Code 128' -o 'sub/{n}.pdf'");
    EXPECT_EQ(r.status, 1) << "the folder does not exist";
    EXPECT_NE(r.err.find("line 1: sub/1.pdf: Error writing file (No such file or directory)"), std::string::npos) << r.err;
    ASSERT_EQ(Shell("mkdir sub").status, 0);
    EXPECT_EQ(Shell("seq 1 3 | $K batch - --code 'Code 128' -o 'sub/{n}.pdf'").out, "3 symbols written, 0 failed\n");
    EXPECT_EQ(Shell("ls sub").out, "1.pdf\n2.pdf\n3.pdf\n");
    for (const char* name : {"sub/1.pdf", "sub/2.pdf", "sub/3.pdf"}) EXPECT_EQ(ReadsBack(name), "") << name;

    const struct {
        const char* command;
        const char* says;
    } usage[] = {
        {"seq 2 | $K batch - -o same.png", "need a pattern with {n}"},  // every row would write one file
        {"$K batch", "needs one file"},
        {"$K batch missing.txt", "missing.txt: No such file or directory"},
        {"seq 2 | $K batch - -o '{n}.txt'", "cannot tell the format"},
        {"seq 2 | $K batch - --code nope", "unknown symbology 'nope'"},
    };
    for (const auto& u : usage) {
        const auto bad = Shell(u.command);
        EXPECT_NE(bad.status, 0) << u.command;
        EXPECT_NE(bad.err.find(u.says), std::string::npos) << u.command << ": " << bad.err;
    }
}

// Rows drawn on many threads at once give what one thread gives: the same files, byte for byte,
// the same summary, and failures and warnings listed by line. The rows mix symbols that draw (with
// a warning: the rectangle is too low for the bars beside the text), data the symbology refuses,
// and vector files (half the rows), which once were checked at a resolution of their own set for
// the whole library. (cairo names the surface of an SVG file by a count of the surfaces the
// process has made: that name differs.)
TEST_F(BatchCli, ManyThreadsWriteWhatOneThreadWrites) {
    std::string rows;
    for (int i = 1; i <= 60; ++i) {
        const std::string data = i % 10 == 3 ? "bad lower" : std::string(static_cast<size_t>(i % 9 + 1), static_cast<char>('A' + i % 26));
        const char* output = i % 10 == 7 ? ".svg" : i % 2 == 0 ? ".wmf" : "";
        rows += data + (*output != '\0' ? "," + std::to_string(i) + output : "") + "\n";
    }
    Write("rows.csv", rows);
    const std::string options = " --code code39 --rect 0,0,3000,400 --dpi 150 -o '{n}.png' >out.txt 2>err.txt";
    ASSERT_EQ(Shell("mkdir one many && cd one && $K batch ../rows.csv --jobs 1" + options).status, 1) << "rows failed";
    ASSERT_EQ(Shell("cd many && $K batch ../rows.csv --jobs 8" + options).status, 1);
    EXPECT_EQ(Read("one/out.txt"), "54 symbols written, 6 failed\n");
    EXPECT_EQ(Read("many/out.txt"), Read("one/out.txt"));
    const std::string err = Read("one/err.txt");
    EXPECT_EQ(err.find("korvexa: line 1: warning: the symbol cannot be read: the text leaves no room"), 0u) << err;
    EXPECT_NE(err.find("korvexa: ... and 34 more warnings\nkorvexa: line 3: 3.png: Code 39 cannot encode 'b' at position 1; it takes 0-9, A-Z, space and - . $ / + % (Ext Code 39 takes all of ASCII)\n"),
              std::string::npos) << err;
    EXPECT_EQ(Read("many/err.txt"), err);
    const auto files = Shell("cd one && ls");
    ASSERT_EQ(Shell("cd many && ls").out, files.out);
    std::istringstream names(files.out);
    int compared = 0;
    const std::regex surface("surface[0-9]+");
    for (std::string name; std::getline(names, name);) {
        if (name == "out.txt" || name == "err.txt") continue;
        EXPECT_EQ(ReadsBack("one/" + name), "") << name;
        EXPECT_TRUE(std::regex_replace(Read("one/" + name), surface, "surface") ==
                    std::regex_replace(Read("many/" + name), surface, "surface"))
            << name;
        ++compared;
    }
    EXPECT_EQ(compared, 54);
    EXPECT_EQ(Shell("seq 2 | $K batch - --jobs 0").err, "korvexa: --jobs must be from 1 to 1024\n");
}

TEST_F(BatchCli, ATerminalSeesAProgressBar) {
    if (Shell("command -v script").status != 0) GTEST_SKIP() << "no script(1) to give the tool a terminal";
    // script(1) runs the tool on a pseudo-terminal and copies what it shows to its output.
    const auto r = Shell("seq 1 30 | script -qec \"$K batch - -o '{n}.png'\" /dev/null");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("] 30/30"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("30 symbols written, 0 failed"), std::string::npos) << r.out;
    EXPECT_EQ(ReadsBack("30.png"), "");
}

}  // namespace
