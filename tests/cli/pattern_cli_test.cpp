// The pattern command: every symbol option it lists, and its errors.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "korvexa.h"
#include "support/run_cli.h"

namespace {

using kvxtest::RunCli;

// The element string BarCodep gives for a block, as the command should print it.
std::string Expected(const BarParams& block) {
    BarParams p = block;
    std::string out(16384, '\0');
    BarCodep(out.data(), &p);
    out.resize(std::strlen(out.c_str()));
    return out + "\n";
}

BarParams Defaults(int32_t code, const char* data) {
    BarParams p;
    std::memset(&p, 0, sizeof p);
    BarInit(&p);
    p.code = code;
    std::strcpy(p.data, data);
    return p;
}

struct OptionRow {
    std::vector<std::string> args;  // after "pattern 8 CODE39"
    std::function<void(BarParams&)> set;
};

const std::vector<OptionRow>& OptionRows() {
    static const std::vector<OptionRow> rows = {
        {{"--achk"}, [](BarParams& p) { p.achk = 1; }},
        {{"--gs1-nocheck"}, [](BarParams&) {}},  // a check of the tool's, not a field of the block
        {{"--no-achk"}, [](BarParams& p) { p.achk = 0; }},
        {{"--esc"}, [](BarParams&) {}},
        {{"--schk"}, [](BarParams& p) { p.schk = 1; }},
        {{"--no-schk"}, [](BarParams& p) { p.schk = 0; }},
        {{"--no-text"}, [](BarParams& p) { p.shtext = 0; }},
        {{"--orien", "1"}, [](BarParams& p) { p.orien = 1; }},
        {{"--nompc", "50"}, [](BarParams& p) { p.nompc = 50; }},
        {{"--reduc", "-10"}, [](BarParams& p) { p.reduc = -10; }},
        {{"--brdr", "5"}, [](BarParams& p) { p.brdr = 5; }},
        {{"--fcolour", "FF0000"}, [](BarParams& p) { p.fcolour = 0x0000FF; }},
        {{"--bcolour", "#00ff00"}, [](BarParams& p) { p.bcolour = 0x00FF00; }},
        {{"--margi"}, [](BarParams& p) { p.flags |= KVX_FLAG_MARGI; }},
        {{"--hbear"}, [](BarParams& p) { p.flags |= KVX_FLAG_HBEAR; }},
        {{"--transp"}, [](BarParams& p) { p.flags |= KVX_FLAG_TRANSP; }},
        {{"--ebear"}, [](BarParams& p) { p.flags |= KVX_FLAG_EBEAR; }},
        {{"--ex1"}, [](BarParams& p) { p.flags |= KVX_FLAG_EX1; }},
        {{"--ex2"}, [](BarParams& p) { p.flags |= KVX_FLAG_EX2; }},
        {{"--tshift", "20"}, [](BarParams& p) { p.tshift = 20; }},
        {{"--bsize", "50"}, [](BarParams& p) { p.bsize = 50; }},
        {{"--xmils", "10"}, [](BarParams& p) { p.xmils = 10; }},
        {{"--msize", "-10"}, [](BarParams& p) { p.msize = -10; }},
        {{"--msize", "500"}, [](BarParams& p) { p.msize = 500; }},
        {{"--ratio", "30"}, [](BarParams& p) { p.ratio = 30; }},
        {{"--cspace", "50"}, [](BarParams& p) { p.cspace = 50; }},
        {{"--just", "left"}, [](BarParams& p) { p.just = 1; }},
        {{"--just", "right"}, [](BarParams& p) { p.just = 2; }},
        {{"--just", "centre"}, [](BarParams& p) { p.just = 0; }},
        {{"--just", "2"}, [](BarParams& p) { p.just = 2; }},
        {{"--font", "DejaVu Sans"}, [](BarParams&) {}},
        {{"--font-size", "14"}, [](BarParams&) {}},
        {{"--bold"}, [](BarParams&) {}},
        {{"--italic"}, [](BarParams&) {}},
        {{"--encoding", "windows-1252"}, [](BarParams&) {}},
        {{"--msize=-10", "--ratio=30"},  // the --name=value form
         [](BarParams& p) {
             p.msize = -10;
             p.ratio = 30;
         }},
        {{"--ex2", "--achk", "--msize", "-3"},
         [](BarParams& p) {
             p.flags |= KVX_FLAG_EX2;
             p.achk = 1;
             p.msize = -3;
         }},
    };
    return rows;
}

TEST(CliPattern, EveryOptionReachesTheBlock) {
    for (const OptionRow& row : OptionRows()) {
        std::vector<std::string> args = {"pattern", "8", "CODE39"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        BarParams p = Defaults(8, "CODE39");
        row.set(p);
        const auto r = RunCli(KVX_CLI, args);
        EXPECT_EQ(r.status, 0) << row.args[0] << ": " << r.err;
        EXPECT_EQ(r.out, Expected(p)) << row.args[0];
    }
}

TEST(CliPattern, EveryListedOptionHasARow) {
    const auto help = RunCli(KVX_CLI, {"pattern", "--help"});
    ASSERT_EQ(help.status, 0);
    std::set<std::string> tested;
    for (const OptionRow& row : OptionRows())
        for (const std::string& a : row.args)
            if (a.compare(0, 2, "--") == 0) tested.insert(a);
    std::istringstream lines(help.out);
    std::string line;
    int listed = 0;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string word;
        while (words >> word) {
            if (word.size() < 3 || word.compare(0, 2, "--") != 0) continue;
            if (!word.empty() && word.back() == ',') word.pop_back();
            if (line.find("  --") != 0) continue;  // option lines only, not the examples
            ++listed;
            EXPECT_TRUE(tested.count(word)) << word << " is listed in the help but not tried";
        }
    }
    EXPECT_GT(listed, 20);
}

TEST(CliPattern, CodesByNameAndDataStartingWithADash) {
    const auto byName = RunCli(KVX_CLI, {"pattern", "Code 39", "CODE39"});
    EXPECT_EQ(byName.status, 0) << byName.err;
    EXPECT_EQ(byName.out, Expected(Defaults(8, "CODE39")));
    const auto dash = RunCli(KVX_CLI, {"pattern", "8", "--", "-12-"});
    EXPECT_EQ(dash.status, 0) << dash.err;
    EXPECT_EQ(dash.out, Expected(Defaults(8, "-12-")));
    const auto pzn = RunCli(KVX_CLI, {"pattern", "pzn", "123456"});
    EXPECT_EQ(pzn.out, Expected(Defaults(67, "123456")));
    const auto ext = RunCli(KVX_CLI, {"pattern", "18", "a+b"});
    EXPECT_EQ(ext.out, Expected(Defaults(18, "a+b")));
    BarParams checked = Defaults(8, "CODE39");
    checked.achk = 1;
    const auto before = RunCli(KVX_CLI, {"pattern", "--achk", "code39", "CODE39"});  // options first
    EXPECT_EQ(before.out, Expected(checked)) << before.err;
    const auto ended = RunCli(KVX_CLI, {"pattern", "18", "--", "--achk"});  // after "--", data
    EXPECT_EQ(ended.out, Expected(Defaults(18, "--achk"))) << ended.err;
}

TEST(CliPattern, LibraryErrorsPrintTheirMessage) {
    struct Row {
        std::vector<std::string> args;
        const char* message;
    };
    const Row rows[] = {
        {{"pattern", "8", "abc"}, "Code 39 cannot encode 'a' at position 1; it takes 0-9, A-Z, space and - . $ / + % (Ext Code 39 takes all of ASCII)"},
        {{"pattern", "67", "12345"}, "PZN takes 6, 7 or 8 digits; this has 5"},
        {{"pattern", "8", ""}, "no data: Code 39 needs at least one character"},
        {{"pattern", "18", std::string(80, 'a')},
         "Line width too small: the rectangle or the resolution leaves the modules too narrow to draw; draw larger"},
        {{"pattern", "52", "AB12345678"}, "Poste Italiane 39 takes 11 digits; this has 10"},
        {{"pattern", "8", std::string(81, 'A')}, "the data holds at most 80 characters, this has 81"},
    };
    for (const Row& r : rows) {
        const auto out = RunCli(KVX_CLI, r.args);
        EXPECT_NE(out.status, 0) << r.args[2];
        EXPECT_EQ(out.err, std::string("korvexa: ") + r.message + "\n") << r.args[2];
        EXPECT_EQ(out.out, "");
    }
}

TEST(CliPattern, BadArgumentsAreUsageErrors) {
    const std::vector<std::vector<std::string>> rows = {
        {"pattern", "8"},
        {"pattern"},
        {"pattern", "72", "A"},
        {"pattern", "no such code", "A"},
        {"pattern", "8", "A", "B"},
        {"pattern", "8", "A", "--orien", "x"},
        {"pattern", "8", "A", "--ratio"},
        {"pattern", "8", "A", "--fcolour", "red"},
        {"pattern", "8", "A", "--msize", "99999999999"},
        {"pattern", "8", "A", "--bogus"},
        {"pattern", "8", "A", "-i"},          // a short option nobody has, not the data
        {"pattern", "8", "A", "--achk=1"},    // a flag takes no value
        {"pattern", "8", "A", "--font", std::string(32, 'F')},
    };
    for (const auto& args : rows) {
        const auto r = RunCli(KVX_CLI, args);
        EXPECT_EQ(r.status, 2) << args.back();
        EXPECT_EQ(r.err.compare(0, 9, "korvexa: "), 0) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
