// The list, info and error commands, symbology names as people type them, and the top level.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "korvexa.h"
#include "params/catalogue.h"
#include "support/run_cli.h"

namespace {

using kvxtest::RunCli;

TEST(CliList, PrintsEverySymbologyAndWhetherItDraws) {
    const auto r = RunCli(KVX_CLI, {"list"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_NE(line.find("draws"), std::string::npos) << line;
    int rows = 0, drawing = 0;
    while (std::getline(lines, line)) {
        const int32_t code = std::atoi(line.c_str());
        EXPECT_EQ(code, rows) << line;
        const std::string name = kvx::SymbologyName(code);
        ASSERT_EQ(line.compare(5, name.size(), name), 0) << "full names, not the 15-character field: " << line;
        // A code draws today when drawing it is refused for its data, if at all, not as an invalid code type.
        const bool yes = line.compare(24, 3, "yes") == 0;
        const auto drawn = RunCli(KVX_CLI, {"pattern", std::to_string(code), "0"});
        EXPECT_EQ(yes, drawn.err.find("Invalid code type") == std::string::npos) << line << ": " << drawn.err;
        drawing += yes;
        ++rows;
    }
    EXPECT_EQ(rows, 72);
    EXPECT_EQ(drawing, 72) << "every catalogue code has its encoder";
    EXPECT_NE(r.out.find("3900 x 2700"), std::string::npos);
}

TEST(CliNames, AnySpellingOfACatalogueName) {
    const struct {
        const char* typed;
        int32_t code;
    } rows[] = {
        {"code39", 8},               // the help's own spelling
        {"EAN13", 0},                // no hyphen, upper case
        {"upc-a", 4},                // lower case
        {"i25", 12},                 // "I-2/5" without '-' and '/'
        {"3of9", 13},                // spaces dropped
        {"Poste Italiane 25", 53},   // a name BarInfo cuts to "Poste Italiane " for 52 as well
        {"code128subtypeb", 63},     // the other cut pair
        {"DATABAR EXPANDED", 71},
        {"53", 53},                  // a number
    };
    for (const auto& row : rows) {
        const auto r = RunCli(KVX_CLI, {"info", row.typed});
        EXPECT_EQ(r.status, 0) << row.typed << ": " << r.err;
        EXPECT_NE(r.out.find("code:            " + std::to_string(row.code) + "\n"), std::string::npos) << row.typed;
    }
}

TEST(CliNames, EveryCatalogueNameFindsItsOwnCode) {
    // Lower case without spaces, hyphens and '/': every name stays apart from the others.
    for (int32_t code = 0; code < 72; ++code) {
        std::string typed;
        for (const char* c = kvx::SymbologyName(code); *c; ++c)
            if (*c != ' ' && *c != '-' && *c != '/') typed += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
        const auto r = RunCli(KVX_CLI, {"info", typed});
        EXPECT_NE(r.out.find("code:            " + std::to_string(code) + "\n"), std::string::npos) << typed;
    }
}

TEST(CliNames, NearMissesSuggestTheClosestNames) {
    const struct {
        const char* typed;
        const char* says;
    } rows[] = {
        {"eam13", "unknown symbology 'eam13'; did you mean 'EAN-13'?"},
        {"Code 40", "did you mean 'Code 39'"},
        {"telepn", "did you mean 'Telepen'"},
        {"zzzzzzzz", "unknown symbology 'zzzzzzzz' (see 'korvexa list')"},  // nothing near
        {"72", "no symbology has the code 72"},
    };
    for (const auto& row : rows) {
        const auto r = RunCli(KVX_CLI, {"info", row.typed});
        EXPECT_EQ(r.status, 2) << row.typed;
        EXPECT_NE(r.err.find(row.says), std::string::npos) << r.err;
    }
}

TEST(CliInfo, ReportsTheCatalogue) {
    const struct {
        std::initializer_list<std::string> args;
        const char* expect;
    } rows[] = {
        {{"info", "0"}, "nominal width:   3900"},
        {{"info", "ean-13"}, "name:            EAN-13"},
        {{"info", "41", "--ex1"}, "nominal width:   3016"},
        {{"info", "rm4scc", "--data", "AB 12", "--achk"}, "nominal width:   2320"},
        {{"info", "rm4scc", "--data=AB 12", "--achk"}, "nominal width:   2320"},
        {{"info", "0"}, "draws today:     yes"},
    };
    for (const auto& row : rows) {
        const auto r = RunCli(KVX_CLI, row.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(row.expect), std::string::npos) << r.out;
    }
}

TEST(CliError, PrintsTheMessagesOfTheErrorCodes) {
    const struct {
        const char* code;
        int status;
        const char* out;
        const char* err;
    } rows[] = {
        {"4", 0, "Illegal character in data\n", ""},
        {"0", 0, "OK\n", ""},
        {"10", 0, "Error writing file\n", ""},
        {"99", 2, "", "korvexa: no error has the code 99"},  // not an error code: not a success either
        {"-1", 2, "", "korvexa: unknown option '-1'"},  // read as an option, as any argument starting with a dash
        {"x4", 2, "", "must be a whole number"},
    };
    for (const auto& row : rows) {
        const auto r = RunCli(KVX_CLI, {"error", row.code});
        EXPECT_EQ(r.status, row.status) << row.code;
        EXPECT_EQ(r.out, row.out) << row.code;
        EXPECT_NE(r.err.find(row.err), std::string::npos) << r.err;
    }
}

TEST(CliTopLevel, HelpVersionAndUnknownCommands) {
    const auto top = RunCli(KVX_CLI, {"--help"});
    EXPECT_EQ(top.status, 0);
    for (const char* command : {"list", "info", "error", "pattern", "draw", "batch", "settings", "dialog"})
        EXPECT_NE(top.out.find(std::string("\n  ") + command + " "), std::string::npos) << command;
    EXPECT_NE(top.out.find("Exit status"), std::string::npos);
    const auto info = RunCli(KVX_CLI, {"info", "--help"});
    EXPECT_EQ(info.status, 0);
    EXPECT_NE(info.out.find("Examples:"), std::string::npos);
    EXPECT_EQ(RunCli(KVX_CLI, {"help", "draw"}).out, RunCli(KVX_CLI, {"draw", "--help"}).out);

    const auto version = RunCli(KVX_CLI, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.compare(0, 8, "korvexa "), 0) << version.out;
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(version.out[8]))) << version.out;

    const auto none = RunCli(KVX_CLI, std::vector<std::string>{});
    EXPECT_EQ(none.status, 2);
    const auto typo = RunCli(KVX_CLI, {"drow"});
    EXPECT_EQ(typo.status, 2);
    EXPECT_NE(typo.err.find("did you mean 'draw'"), std::string::npos) << typo.err;
    EXPECT_EQ(RunCli(KVX_CLI, {"--frobnicate"}).status, 2);
}

// The ex1/ex2 table of docs/api.md is what 'korvexa info' prints for every code; codes it does
// not list use neither option.
TEST(CliInfo, ExtraOptionsAsTheHostGuideTellsThem) {
    std::ifstream api(std::string(KVX_SOURCE_DIR) + "/docs/api.md");
    std::map<int, std::pair<std::string, std::string>> documented;
    bool inSection = false;
    for (std::string line; std::getline(api, line);) {
        if (line.rfind("## ", 0) == 0) inSection = line == "## What ex1 and ex2 do per symbology";
        if (!inSection || line.rfind("| ", 0) != 0 || !std::isdigit(static_cast<unsigned char>(line[2]))) continue;
        std::vector<std::string> cells;
        for (size_t at = 1, bar; (bar = line.find(" | ", at)) != std::string::npos || at < line.size() - 2; at = bar + 3) {
            if (bar == std::string::npos) bar = line.size() - 2;
            cells.push_back(line.substr(at + (line[at] == ' '), bar - at - (line[at] == ' ')));
        }
        ASSERT_EQ(cells.size(), 4u) << line;
        documented[std::stoi(cells[0])] = {cells[2], cells[3]};
    }
    EXPECT_GT(documented.size(), 20u);
    for (int code = 0; code < 72; ++code) {
        const auto r = RunCli(KVX_CLI, {"info", std::to_string(code)});
        const auto field = [&](const char* name) {
            const size_t at = r.out.find(std::string("\n") + name + ":");
            const size_t from = r.out.find_first_not_of(' ', at + std::strlen(name) + 2);
            return r.out.substr(from, r.out.find('\n', from) - from);
        };
        const auto it = documented.find(code);
        const std::pair<std::string, std::string> want =
            it != documented.end() ? it->second : std::pair<std::string, std::string>{"not used", "not used"};
        EXPECT_EQ(field("ex1"), want.first) << "code " << code;
        EXPECT_EQ(field("ex2"), want.second) << "code " << code;
    }
    EXPECT_NE(RunCli(KVX_CLI, {"info", "DeutscheP"}).out.find("the weights 4 and 9 that Deutsche Post uses"), std::string::npos);
}

// Code 93 draws its C and K check characters unless told not to, and shows them only when told.
TEST(CliInfo, Code93DrawsItsCheckCharactersByDefault) {
    BarParams p;
    BarInit(&p);
    p.code = 36;
    std::strcpy(p.data, "TEST93");
    const auto elements = [&p](int32_t achk, int32_t schk) {
        BarParams b = p;
        b.achk = achk;
        b.schk = schk;
        std::string out(4096, '\0');
        BarCodep(out.data(), &b);
        return out.substr(0, std::strlen(out.c_str())) + "\n";
    };
    EXPECT_EQ(RunCli(KVX_CLI, {"pattern", "Code 93", "TEST93"}).out, elements(1, 0));
    EXPECT_EQ(RunCli(KVX_CLI, {"pattern", "Code 93", "TEST93", "--no-achk"}).out, elements(0, 1));
    EXPECT_NE(elements(1, 0), elements(0, 1));
    EXPECT_EQ(RunCli(KVX_CLI, {"pattern", "Ext Code 93", "TEST93"}).out.size(), elements(1, 0).size());
}

}  // namespace
