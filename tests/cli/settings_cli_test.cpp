// The settings command: every stored value shown as stored with what it means, one value set in
// its stored text form, the defaults put back; a bad name or value is a usage error that
// changes nothing. Each test has a configuration home of its own.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli_fixture.h"

namespace {

class SettingsCli : public kvxtest::CliFolder {
protected:
    kvxtest::CliResult Run(const std::string& command) const {
        return ConfigShell(command);
    }
    std::string File() const { return Read("config/Quorix/korset.ini"); }
    void WriteFile(const std::string& content) const {
        Shell("mkdir -p config/Quorix");
        Write("config/Quorix/korset.ini", content);
    }
    // The line 'settings show' gives for a value.
    std::string ShowLine(const std::string& name) const {
        std::istringstream lines(Run("$K settings show").out);
        for (std::string line; std::getline(lines, line);)
            if (line.compare(0, name.size() + 1, name + " ") == 0) return line;
        return "no line for " + name;
    }
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(SettingsCli, ShowListsEveryValueWithItsDefaultWhenThereIsNoFile) {
    const auto r = Run("$K settings show");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    EXPECT_EQ(lines.size(), 47u) << "every value of the settings file";
    for (const std::string& line : lines) EXPECT_NE(line.find(" (default)"), std::string::npos) << line;
    EXPECT_EQ(lines.front(), "code    8            symbology: Code 39 (default)");
    EXPECT_EQ(ShowLine("wd"), "wd      3500         symbol width: 35.00 mm (default)");
    EXPECT_EQ(ShowLine("zc7"), "zc7     204          Code 128 FNC1: '\xC3\x8C' (default)");  // 204 in Windows-1252
    EXPECT_FALSE(Exists("config/Quorix/korset.ini")) << "showing writes nothing";
}

TEST_F(SettingsCli, ShowTellsWhatAStoredTextMeans) {
    WriteFile("[korset]\ncode=9\nwd=42x\norien=5\nunits=7\njust=9\nzc7=126\nzc0=0\nfontnm=DejaVu Sans\n"
              "nompc=150\nreduc=-10\nbsize=abc\n");
    const struct {
        const char* name;
        const char* line;
    } rows[] = {
        {"code", "code    9            symbology: Code 128"},
        {"wd", "wd      42x          symbol width: 0.42 mm, read as 42"},  // read by its leading digits
        {"orien", "orien   5            orientation: invert (turned)"},    // above 2: turned
        {"units", "units   7            units of the options dialog: mm"},  // outside 0 and 1: mm
        {"just", "just    9            text justification: centred"},      // neither left nor right
        {"zc7", "zc7     126          Code 128 FNC1: '~'"},
        {"zc0", "zc0     0            Code 128 DEL: none"},
        {"fontnm", "fontnm  DejaVu Sans  font face: DejaVu Sans"},
        {"nompc", "nompc   150          nominal size percentage (scales from 11 to 399): 150 %, not used while nom is 0"},
        {"reduc", "reduc   -10          bar width reduction (negative: of the narrow module): -10 %"},
        {"bsize", "bsize   abc          bearer thickness: 0.00 mm, read as 0"},  // no digits: 0
        {"ht", "ht      1500         symbol height: 15.00 mm (default)"},      // missing: its default
    };
    for (const auto& row : rows) EXPECT_EQ(ShowLine(row.name), row.line);
}

TEST_F(SettingsCli, SetWritesTheStoredTextFormAndShowsIt) {
    const struct {
        const char* args;
        const char* stored;  // the file's line
        const char* says;    // the start of what set prints
    } rows[] = {
        {"code 9", "code=9", "code    9            symbology: Code 128"},
        {"CODE 10", "code=10", "code    10"},                    // names in any case
        {"reduc -10", "reduc=-10", "reduc   -10"},              // a negative value is not an option
        {"reduc -- -12", "reduc=-12", "reduc   -12"},           // nor after --
        {"-- reduc -14", "reduc=-14", "reduc   -14"},
        {"wd 05000", "wd=5000", "wd      5000         symbol width: 50.00 mm"},  // written as the library writes it
        {"fontnm 'DejaVu Sans'", "fontnm=DejaVu Sans", "fontnm  DejaVu Sans"},
        {"fontnm 'Grüße'", "fontnm=Grüße", "fontnm  Grüße"},  // UTF-8 in, the file holds UTF-8 too
        {"zc7 126", "zc7=126", "zc7     126          Code 128 FNC1: '~'"},
        {"achk 1", "achk=1", "achk    1            check digit added by the library: on"},
    };
    for (const auto& row : rows) {
        const auto r = Run(std::string("$K settings set ") + row.args);
        EXPECT_EQ(r.status, 0) << row.args << ": " << r.err;
        EXPECT_EQ(r.out.compare(0, std::strlen(row.says), row.says), 0) << row.args << ": " << r.out;
        EXPECT_NE(("\n" + File()).find(std::string("\n") + row.stored + "\n"), std::string::npos) << row.args << ":\n" << File();
    }
    EXPECT_EQ(ShowLine("code").find(" (default)"), std::string::npos);
}

TEST_F(SettingsCli, BadNamesAndValuesAreUsageErrorsThatChangeNothing) {
    WriteFile("[korset]\ncode=9\n");
    const struct {
        const char* args;
        const char* says;
    } rows[] = {
        {"set nosuch 1", "there is no stored setting 'nosuch' (see 'korvexa settings show')"},
        {"set cod 9", "there is no stored setting 'cod'; did you mean 'code'?"},
        {"set code 72", "code takes a symbology number from 0 to 71 (see 'korvexa list'), not '72'"},
        {"set code 'Code 128'", "not 'Code 128': Code 128 is 9"},  // the number it means
        {"set achk yes", "achk takes 0 (off) or 1 (on), not 'yes'"},
        {"set orien 4", "orien takes 0 normal, 1 left (vertical), 2 right (vertical) or 3 invert (turned), not '4'"},
        {"set wd -1", "wd takes a whole number from 0 in 0.01 mm, not '-1'"},
        {"set wd 12.5", "not '12.5'"},
        {"set wd ' 12'", "not ' 12'"},
        {"set wd 99999999999", "not '99999999999'"},  // beyond 32 bits
        {"set fonht 0", "fonht takes a whole number from 1 to 1000, not '0'"},
        {"set fred 256", "fred takes a number from 0 to 255, not '256'"},
        {"set zc7 '~'", "zc7 takes a number from 0 to 255, not '~': '~' is 126"},
        {"set fontnm ''", "fontnm takes a face name of 1 to 31 characters, not ''"},
        {"set fontnm ABCDEFGHIJKLMNOPQRSTUVWXYZ789012", "1 to 31 characters"},  // 32
        {"set fontnm '日本'", "fontnm: "},                                     // no Windows-1252 byte for it
        {"set code", "'settings set' takes a NAME and a VALUE"},
        {"set code 9 10", "'settings set' takes a NAME and a VALUE"},
        {"show all", "'settings show' takes no arguments"},
        {"frob", "unknown 'settings' action 'frob'"},
        {"", "'settings' needs show, set NAME VALUE or reset"},
    };
    for (const auto& row : rows) {
        const auto r = Run(std::string("$K settings ") + row.args);
        EXPECT_EQ(r.status, 2) << row.args;
        EXPECT_EQ(r.out, "") << row.args;
        EXPECT_EQ(r.err.compare(0, 9, "korvexa: "), 0) << row.args << ": " << r.err;
        EXPECT_NE(r.err.find(row.says), std::string::npos) << row.args << ": " << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << row.args << ": one line";
        EXPECT_EQ(File(), "[korset]\ncode=9\n") << row.args;
    }
}

TEST_F(SettingsCli, ResetPutsTheDefaultsBackAndKeepsWhatTheLibraryDoesNotKnow) {
    WriteFile("[korset]\ncode=9\nwd=100\nmine=kept\n\n[other]\nx=1\n");
    const auto defaults = Run("$K settings show").out;  // before: two values differ
    const auto r = Run("$K settings reset");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "every stored setting is back to its default\n");
    std::string expected = Run("env XDG_CONFIG_HOME=\"$PWD/empty\" $K settings show").out;
    for (size_t at; (at = expected.find(" (default)")) != std::string::npos;) expected.erase(at, 10);
    EXPECT_EQ(Run("$K settings show").out, expected) << "every value in the file, at its default";
    EXPECT_NE(defaults, expected);
    const std::string file = File();
    EXPECT_NE(file.find("\nmine=kept\n"), std::string::npos) << file;
    EXPECT_NE(file.find("[other]\nx=1\n"), std::string::npos) << file;
}

TEST_F(SettingsCli, AFileThatCannotBeWrittenIsAFailure) {
    Write("config", "a file where the folder should be");
    for (const char* args : {"set code 9", "reset"}) {
        const auto r = Run(std::string("$K settings ") + args);
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_NE(r.err.find("the settings file cannot be written"), std::string::npos) << r.err;
    }
    EXPECT_EQ(Read("config"), "a file where the folder should be");
}

// The damaged file of the issue: `settings set` stores its value and writes back everything else
// as it was, the damaged line too.
TEST_F(SettingsCli, SetKeepsEverythingADamagedFileHolds) {
    const std::string damaged = "[other]\nkeep=me\n[korset]\ncode=9\nwd=5000\nfontnm=Courier\ngarbage\nht=2222\n";
    WriteFile(damaged);
    const auto r = Run("$K settings set reduc 5");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(File(), damaged + "reduc=5\n");
    EXPECT_EQ(ShowLine("fontnm"), "fontnm  Courier      font face: Courier");
}

TEST_F(SettingsCli, AFileLargerThanTheLimitIsKeptWithAClearError) {
    std::string large = "[korset]\ncode=9\n";
    while (large.size() <= 1024 * 1024) large += "# a line of a runaway script\n";
    WriteFile(large);
    const auto r = Run("$K settings set reduc 5");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("the settings file cannot be written (it is larger than the 1 MiB a settings file may hold"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(File(), large);
    EXPECT_EQ(ShowLine("code"), "code    9            symbology: Code 128") << "its first megabyte is read";
}

// Three tools setting values at once, each its own twelve: every value is there at the end.
TEST_F(SettingsCli, ToolsSettingAtOnceLoseNoValue) {
    WriteFile("[other]\nkeep=me\n");
    const std::vector<std::vector<std::pair<std::string, std::string>>> writers = {
        {{"zc0", "1"}, {"zc1", "2"}, {"zc2", "3"}, {"zc3", "4"}, {"zc4", "5"}, {"zc5", "6"},
         {"zc6", "7"}, {"zc7", "8"}, {"zc8", "9"}, {"zc9", "10"}, {"zc10", "11"}, {"zc11", "12"}},
        {{"fred", "10"}, {"fgrn", "11"}, {"fblu", "12"}, {"bred", "13"}, {"bgrn", "14"}, {"bblu", "15"},
         {"achk", "1"}, {"schk", "1"}, {"margi", "1"}, {"hbear", "1"}, {"transp", "1"}, {"ebear", "1"}},
        {{"ex1", "1"}, {"ex2", "1"}, {"fbold", "1"}, {"fital", "1"}, {"nom", "1"}, {"nompc", "150"},
         {"reduc", "7"}, {"xmils", "20"}, {"cspace", "30"}, {"bsize", "40"}, {"msize", "50"}, {"ratio", "25"}},
    };
    std::string command;
    for (const auto& writer : writers) {
        command += "(";
        for (const auto& [name, value] : writer) command += "$K settings set " + name + " " + value + " >/dev/null || exit 1; ";
        command += ") & ";
    }
    const auto r = Run(command + "wait");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string file = "\n" + File();
    for (const auto& writer : writers)
        for (const auto& [name, value] : writer)
            EXPECT_NE(file.find("\n" + name + "=" + value + "\n"), std::string::npos) << name << " in" << file;
    EXPECT_EQ(file.compare(0, 17, "\n[other]\nkeep=me\n"), 0) << file;
}

TEST_F(SettingsCli, HelpHasExamples) {
    const auto r = Run("$K settings --help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("usage: korvexa settings show | set NAME VALUE | reset"), std::string::npos);
    EXPECT_NE(r.out.find("Examples:\n  korvexa settings show\n"), std::string::npos) << r.out;
    EXPECT_EQ(Run("$K help settings").out, r.out);
}

}  // namespace
