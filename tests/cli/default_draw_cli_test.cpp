// draw without a size: bitmap files at the symbology's nominal size in whole pixels, which a
// reader (ZXing) reads at label printer resolutions; the readability warning where it does not.
#include <gtest/gtest.h>

#include <string>

#include "cli_fixture.h"

namespace {

class DefaultDrawCli : public kvxtest::CliFolder {
protected:
    // What ZXing reads in each file: "FORMAT TEXT" a line (control bytes as \xNN), or "none".
    std::string Decode(const std::string& files, bool code39Extended = false) const {
        return Shell(std::string("/usr/bin/python3 '") + KVX_SOURCE_DIR + "/tests/cli/decode_symbol.py' " +
                     (code39Extended ? "--code39-extended " : "") + files)
            .out;
    }
    bool HaveReader() const { return Shell("/usr/bin/python3 -c 'import zxingcpp, PIL'").status == 0; }
};

// Every symbology ZXing-C++ reads (DataBar Limited is not among its formats), as a new user
// draws it: the data and --achk only. The text read is the data with what the library adds.
TEST_F(DefaultDrawCli, EveryReadableSymbologyDecodesAtLabelPrinterResolutions) {
    if (!HaveReader()) GTEST_SKIP() << "python3-zxing-cpp or python3-pil not installed";
    const struct {
        const char* code;
        const char* data;
        const char* options;
        const char* read;  // what ZXing reads at each resolution
    } rows[] = {
        {"0", "590123412345", "--achk", "EAN13 5901234123457"},
        {"1", "9638507", "--achk", "EAN8 96385074"},
        {"2", "59012341234512", "--achk", "EAN13 5901234123457 12"},
        {"3", "59012341234586104", "--achk", "EAN13 5901234123457 86104"},
        {"4", "03600029145", "--achk", "UPCA 036000291452"},
        {"5", "425261", "--achk", "UPCE 04252614"},
        {"6", "1540014128876", "--achk", "ITF 15400141288763"},  // with its bearer box
        {"7", "123456", "", "ITF 123456"},
        {"8", "KORVEXA", "--achk", "Code39 KORVEXAU"},  // the check character shows, and is read
        {"9", "'Korvexa 128'", "", "Code128 Korvexa 128"},
        {"10", "'(01)09501101530003(17)250101(10)AB12'", "", "Code128 01095011015300031725010110AB12"},
        {"12", "12345", "--achk", "ITF 123457"},
        {"13", "CODE39", "", "Code39 CODE39"},
        {"16", "^ab40156-2025", "--achk", "Codabar 40156-20253"},
        {"18", "Korvexa-1", "", "Code39 Korvexa-1"},  // read in full ASCII
        {"19", "0360002914512", "--achk", "UPCA 036000291452 12"},
        {"20", "0360002914586104", "--achk", "UPCA 036000291452 86104"},
        {"21", "963850712", "--achk", "EAN8 96385074 12"},
        {"22", "963850786104", "--achk", "EAN8 96385074 86104"},
        {"23", "42526112", "--achk", "UPCE 04252614 12"},
        {"24", "42526186104", "--achk", "UPCE 04252614 86104"},
        {"36", "KORVEXA-93", "", "Code93 KORVEXA-93"},  // C and K drawn by default: readers need them
        {"37", "Korvexa-93", "", "Code93 Korvexa-93"},
        {"38", "0-306-40615-2", "", "EAN13 9780306406157"},
        {"43", "2134807501640", "--achk --ex1", "ITF 21348075016401"},  // the Deutsche Post weights
        {"44", "'0095-4403(1996)12*3;2-'", "", "Code128 009544039011996076612632"},
        {"45", "1234567890123", "", "Code128 0112345678901231"},
        {"48", "0317-8471", "", "EAN13 9770317847001"},
        {"49", "M-2306-7118-7", "", "EAN13 9790230671187"},
        {"50", "12345678901234567", "--achk", "Code128 00123456789012345675"},
        {"52", "AB12345678CD", "--achk", "Code39 AB123456785CD"},
        {"53", "12345678901", "", "ITF 123456789012"},
        {"54", "0-306-40615-2/12", "", "EAN13 9780306406157 12"},
        {"55", "0-306-40615-2/86104", "", "EAN13 9780306406157 86104"},
        {"56", "0317-8471/12", "", "EAN13 9770317847001 12"},
        {"57", "0317-8471/86104", "", "EAN13 9770317847001 86104"},
        {"62", "ABC123", "", "Code128 ABC123"},
        {"63", "abc123", "", "Code128 abc123"},
        {"64", "04210000526", "--achk", "UPCE 04252614"},
        {"65", "14210000526", "--achk", "UPCE 14252611"},
        {"67", "123456", "", "Code39 -1234562"},
        {"68", "'(01)09501101530003'", "", "DataBar 09501101530003"},
        {"69", "'(01)09501101530003'", "", "DataBar 09501101530003"},
        {"71", "'(01)98898765432106(3202)012345(15)991231'", "",
         "DataBarExpanded (01)98898765432106(3202)012345(15)991231"},
    };
    for (const auto& row : rows) {
        std::string files;
        for (const char* dpi : {"150", "203", "300"}) {
            SCOPED_TRACE(std::string(row.code) + " " + row.data + " at " + dpi + " dpi");
            const std::string file = std::string("s") + row.code + "-" + dpi + ".png";
            const auto r = Shell(std::string("$K draw ") + row.code + " " + row.data + " " + row.options + " --dpi " +
                                 dpi + " -o " + file);
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err, "") << "no readability warning for a default drawing";
            EXPECT_EQ(ReadsBack(file, r.out), "");
            files += " " + file;
        }
        const std::string read = std::string(row.read) + "\n";
        EXPECT_EQ(Decode(files, std::string(row.code) == "18"), read + read + read) << row.code << " " << row.data;
    }
}

// The example of the issue: 20 characters of Code 128 at 203 dpi. Stretched over the default
// rectangle its modules are 1.36 pixels, which no reader takes, and the tool says so.
TEST_F(DefaultDrawCli, ExactSizeKeepsTheRectangleAndWarns) {
    const char* const draw = "$K draw 'Code 128' ABCDEFGHIJ0123456789 --dpi 203 ";
    const auto whole = Shell(std::string(draw) + "-o whole.png");
    ASSERT_EQ(whole.status, 0) << whole.err;
    EXPECT_EQ(whole.err, "");
    EXPECT_EQ(whole.out, "PNG 426x119 pixels at 203 dpi: whole.png\n") << "3 pixels a module, 15 mm tall";
    const auto exact = Shell(std::string(draw) + "--exact-size -o exact.png");
    ASSERT_EQ(exact.status, 0) << exact.err;
    EXPECT_EQ(exact.out, "PNG 288x119 pixels at 203 dpi: exact.png\n") << "35 x 15 mm as the rectangle says";
    EXPECT_EQ(ReadsBack("whole.png", whole.out), "");
    EXPECT_EQ(ReadsBack("exact.png", exact.out), "");
    EXPECT_EQ(exact.err, "korvexa: warning: the symbol cannot be read: its modules are 1.36 pixels wide, and readers "
                         "need 1.5 or more (a higher --dpi, a larger rectangle, or whole pixels without "
                         "--exact-size)\n");
    if (HaveReader()) EXPECT_EQ(Decode("whole.png exact.png"), "Code128 ABCDEFGHIJ0123456789\nnone\n");

    const auto both = Shell(std::string(draw) + "--exact-size --whole-pixels -o both.png");
    EXPECT_EQ(both.status, 2);
    EXPECT_NE(both.err.find("--whole-pixels and --exact-size say opposite things"), std::string::npos) << both.err;
    EXPECT_FALSE(Exists("both.png"));
}

// The warning's rules, each at the edge it is set at, from the element string and the pixels.
TEST_F(DefaultDrawCli, ReadabilityWarningsAtTheirEdges) {
    const struct {
        const char* args;
        const char* warning;  // empty: none
    } rows[] = {
        // 213 modules over 321 pixels (300 dpi, the width rounded up to 16) read, over 305 they do not.
        {"'Code 128' ABCDEFGHIJ0123456789 --exact-size --dpi 300 --rect 0,0,2700,1500", ""},
        {"'Code 128' ABCDEFGHIJ0123456789 --exact-size --dpi 300 --rect 0,0,2500,1500", "modules are 1.43 pixels wide"},
        // Whole pixels at a resolution too low for two: one pixel a module.
        {"'Code 128' ABC --dpi 100 --rect 0,0,1000,1500", "modules are 1 pixels wide"},
        // 80 characters stretched over 3552 pixels: an engine unit is 0.7 pixels, edges jump by two.
        {"'Code 128' ABCDEFGHIJabcdefghijABCDEFGHIJabcdefghijABCDEFGHIJabcdefghijABCDEFGHIJabcdefghij --exact-size "
         "--dpi 300 --rect 0,0,30000,1500",
         "1-module spaces are drawn 3 to 5 pixels wide, uneven by more than a pixel and 40 % of their width"},
        // Modules of 28 pixels two pixels apart still read.
        {"'Code 128' ABCDEFGHIJ0123456789ABCDEFGHIJ0123456789 --dpi 2400 --rect 0,0,12000,1500", ""},
        // Matrix 2/5 draws its wide elements three modules wide: 3.0, also at an explicit ratio 2.0.
        {"'Matrix 2/5' 1234567", ""},
        {"'Matrix 2/5' 1234567 --ratio 25", "wide elements are 3.5 times its narrow ones, and readers need 2.0 to 3.0"},
        {"code39 HELLO --ratio 30", ""},
        {"code39 HELLO --font-size 40 --rect 0,0,6000,1500", "the text leaves no room for the bars"},
        {"code39 HELLO --font-size 30 --rect 0,0,6000,1500", ""},
        {"postnet-a 12345 --exact-size --dpi 100 --rect 0,0,1200,300", "its bars are 0.61 pixels wide"},  // 1.5 a bar
        {"postnet-a 12345 --dpi 100", ""},  // nominal size: 4 pixels a bar
    };
    for (const auto& row : rows) {
        const auto r = Shell(std::string("$K draw ") + row.args + " -o w.png");
        EXPECT_EQ(r.status, 0) << row.args << ": " << r.err;
        EXPECT_EQ(ReadsBack("w.png", r.out), "") << row.args;
        if (*row.warning == '\0') {
            EXPECT_EQ(r.err, "") << row.args;
        } else {
            EXPECT_NE(r.err.find("korvexa: warning: the symbol cannot be read: "), std::string::npos)
                << row.args << ": " << r.err;
            EXPECT_NE(r.err.find(row.warning), std::string::npos) << row.args << ": " << r.err;
        }
    }
}

}  // namespace
