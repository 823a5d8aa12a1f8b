// The list, info and error commands, and how the tool treats bad arguments.
#include <gtest/gtest.h>

#include <sstream>

#include "support/run_cli.h"

namespace {

using kvxtest::RunCli;

TEST(CliList, PrintsEverySymbology) {
    const auto r = RunCli(KVX_CLI, {"list"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    int rows = 0;
    std::getline(lines, line);  // heading
    while (std::getline(lines, line)) ++rows;
    EXPECT_EQ(rows, 72);
    EXPECT_NE(r.out.find("Poste Italiane 39"), std::string::npos) << "full names, not the 15-character field";
    EXPECT_NE(r.out.find("3900 x 2700"), std::string::npos);
}

TEST(CliInfo, AcceptsNumbersAndNames) {
    const struct {
        std::initializer_list<std::string> args;
        const char* expect;
    } rows[] = {
        {{"info", "0"}, "nominal width:   3900"},
        {{"info", "ean-13"}, "name:            EAN-13"},
        {{"info", "Poste Italiane 25"}, "code:            53"},
        {{"info", "41", "--ex1"}, "nominal width:   3016"},
        {{"info", "rm4scc", "--data", "AB 12", "--achk"}, "nominal width:   2320"},
    };
    for (const auto& row : rows) {
        const auto r = RunCli(KVX_CLI, row.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(row.expect), std::string::npos) << r.out;
    }
}

TEST(CliError, PrintsTheMessage) {
    const auto r = RunCli(KVX_CLI, {"error", "4"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Illegal character in data\n");
}

TEST(CliArguments, BadArgumentsGiveOneLineAndStatus2) {
    const struct {
        std::initializer_list<std::string> args;
        const char* names;  // what the message must mention
    } rows[] = {
        {{"frobnicate"}, "unknown command"},
        {{"info"}, "needs a symbology"},
        {{"info", "72"}, "no symbology has the code 72"},
        {{"info", "Code 40"}, "unknown symbology 'Code 40'"},
        {{"info", "8", "--bogus"}, "unknown option '--bogus'"},
        {{"info", "8", "--data"}, "--data needs a value"},
        {{"error", "x4"}, "must be a whole number"},
    };
    for (const auto& row : rows) {
        const auto r = RunCli(KVX_CLI, row.args);
        EXPECT_EQ(r.status, 2) << row.names;
        EXPECT_NE(r.err.find(row.names), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
}

TEST(CliHelp, DescribesCommandsWithExamples) {
    const auto top = RunCli(KVX_CLI, {"--help"});
    EXPECT_EQ(top.status, 0);
    EXPECT_NE(top.out.find("info CODE"), std::string::npos);
    const auto info = RunCli(KVX_CLI, {"info", "--help"});
    EXPECT_EQ(info.status, 0);
    EXPECT_NE(info.out.find("Examples:"), std::string::npos);
}

}  // namespace
