// Every example of the help that makes a symbol runs as written, and ZXing reads the symbol as
// the data it shows.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "cli_fixture.h"

namespace {

class HelpExamplesCli : public kvxtest::CliFolder {};

struct Example {
    const char* line;   // as the help prints it
    const char* setup;  // shell run before it: the files it reads
    const char* files;  // what it writes, read back
    const char* read;   // what ZXing reads in them, a line each
};

const Example kExamples[] = {
    {"korvexa draw code39 HELLO --achk -o hello.png", "", "hello.png", "Code39 HELLOB"},  // the check character shows
    {"korvexa settings set code 9 && korvexa draw --stored ABC-123 -o stored.png", "", "stored.png", "Code128 ABC-123"},
    {"korvexa draw \"Code 39\" HELLO -o hello.png", "", "hello.png", "Code39 HELLO"},
    {"korvexa draw 8 CODE39 --achk --dpi 300 -o code39.gif", "", "code39.gif", "Code39 CODE39W"},
    {"korvexa draw code39 LABEL --rect 0,0,6000,2000 -o label.pdf", "", "label.pdf", "Code39 LABEL"},
    {"korvexa draw 8 ABC --size 400x120 -o small.bmp", "", "small.bmp", "Code39 ABC"},
    {"korvexa draw ean13 590123412345 --achk --dpi 203 -o label.png", "", "label.png", "EAN13 5901234123457"},
    {"korvexa draw code39 LABEL --rect 0,0,6000,2000 --exact-size --dpi 300 -o stretched.png", "", "stretched.png",
     "Code39 LABEL"},
    {"korvexa draw ean13 590123412345 --achk --format svg -o - > ean.svg", "", "ean.svg", "EAN13 5901234123457"},
    {"echo 'ORDER 4711' | korvexa draw \"Code 128\" - -o order-4711.png", "", "order-4711.png", "Code128 ORDER 4711"},
    {"korvexa draw \"Code 128\" 'LOT\\t42' --esc -o lot.png", "", "lot.png", "Code128 LOT\\x0942"},
    {"korvexa draw --stored 'ORDER 4711' -o order.png", "", "order.png", "Code39 ORDER 4711"},
    {"korvexa batch codes.txt --code \"Code 128\" -o 'labels/{n}.png'", "mkdir labels; printf 'A-1\\nb-2\\n' > codes.txt",
     "labels/1.png labels/2.png", "Code128 A-1\nCode128 b-2"},
    {"korvexa batch labels.csv --dpi 300", "printf 'data,output,symbology\\nKORVEXA,k.png,code39\\n590123412345,e.png,13\\n' > labels.csv",
     "k.png e.png", "Code39 KORVEXA\nCode39 590123412345"},
    {"seq 1000 1200 | korvexa batch - --code code39 -o '{n}.svg'", "", "1.svg 201.svg", "Code39 1000\nCode39 1200"},
    {"korvexa dialog --data 'ORDER 4711' && korvexa draw --stored 'ORDER 4711' -o order.png", "", "", ""},  // a display
};

// The help's example lines that run draw or batch.
std::set<std::string> HelpExamples(const HelpExamplesCli& t, const std::string& command) {
    const auto help = kvxtest::RunCli(KVX_CLI, {command, "--help"});
    std::set<std::string> lines;
    std::istringstream in(help.out.substr(help.out.find("Examples:")));
    for (std::string line; std::getline(in, line);)
        if (line.find("korvexa draw") != std::string::npos || line.find("korvexa batch") != std::string::npos)
            lines.insert(line.substr(line.find_first_not_of(' ')));
    (void)t;
    return lines;
}

TEST_F(HelpExamplesCli, EveryExampleHasARow) {
    std::set<std::string> rows;
    for (const Example& e : kExamples) rows.insert(e.line);
    for (const char* command : {"--help", "draw", "batch", "settings", "dialog", "pattern", "info"})
        for (const std::string& line : HelpExamples(*this, command))
            EXPECT_TRUE(rows.count(line)) << "'" << line << "' in 'korvexa " << command << " --help' has no row";
}

TEST_F(HelpExamplesCli, EveryExampleScansAsItsData) {
    if (Shell("/usr/bin/python3 -c 'import zxingcpp, PIL'").status != 0) GTEST_SKIP() << "no python3-zxing-cpp";
    for (const Example& e : kExamples) {
        if (*e.files == '\0') continue;
        SCOPED_TRACE(e.line);
        Shell("rm -rf ./* config home");
        if (*e.setup != '\0') ASSERT_EQ(Shell(e.setup).status, 0);
        std::string command = e.line;
        for (size_t at = 0; (at = command.find("korvexa ", at)) != std::string::npos; at += 3) command.replace(at, 8, "$K ");
        const auto r = ConfigShell(command);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "") << "no warning";
        std::istringstream files(e.files);
        for (std::string file; files >> file;) EXPECT_EQ(ReadsBack(file), "") << file;
        const auto read = Shell(std::string("/usr/bin/python3 '") + KVX_SOURCE_DIR + "/tests/cli/decode_symbol.py' " + e.files);
        EXPECT_EQ(read.out, std::string(e.read) + "\n");
    }
}

}  // namespace
