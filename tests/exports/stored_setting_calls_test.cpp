// The host calls of the settings file: one value by its name as the file holds it (or its
// default), written in its text form or put back to its default; the settings a process has
// loaded stay as they are. And whether a dialog can be shown.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "korvexa.h"
#include "korvexa_platform.h"

namespace {

namespace fs = std::filesystem;

// Checks the host calls on the settings file against a real file in a temporary folder of this
// process's own, which XDG_CONFIG_HOME names while a test runs. Tests write the file directly,
// make the library calls, then read the file's raw text back, so what was stored is checked apart
// from what the library remembers. BarInit makes the next stored-settings call load again, so it
// has to come after the variable is set. The dialog test at the end stands apart and changes only
// the display variables.
class StoredSettingCalls : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = fs::temp_directory_path() / ("kvx-setting-calls-" + std::to_string(getpid()));
        fs::create_directories(home_ / "Quorix");
        setenv("XDG_CONFIG_HOME", home_.c_str(), 1);
        BarParams scratch;
        BarInit(&scratch);  // the next stored-settings call reads this home's file
    }
    void TearDown() override {
        unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(home_);
    }
    // Replaces the whole file; the temporary stream closes at the end of the statement, so the
    // text is there before the next library call.
    void WriteFile(const std::string& content) const { std::ofstream(home_ / "Quorix/korset.ini") << content; }
    std::string File() const {
        std::ifstream in(home_ / "Quorix/korset.ini");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    fs::path home_;
};

TEST_F(StoredSettingCalls, GetGivesTheFilesTextOrTheDefault) {
    WriteFile("[korset]\ncode=9\nwd=42x\nfontnm=DejaVu Sans\nzc7=126\nmine=1\n");
    const struct {
        const char* name;
        int result;
        const char* text;
        int32_t number;
    } rows[] = {
        {"code", 1, "9", 9},
        {"wd", 1, "42x", 42},                // the text as stored, the number as read
        {"fontnm", 1, "DejaVu Sans", 0},
        {"zc7", 1, "126", 126},
        {"ht", 0, "1500", 1500},             // not in the file: its default
        {"zc11", 0, "208", 208},
        {"mine", -1, "", -7},                // in the file, but not a stored setting
        {"Code", -1, "", -7},                // names as the file spells them
        {"", -1, "", -7},
    };
    // Both outputs start with values no call would give: text without a terminator and the number
    // -7. An unknown name must therefore empty the text and leave the number alone.
    for (const auto& row : rows) {
        char text[64];
        std::memset(text, 'x', sizeof text);
        int32_t number = -7;
        EXPECT_EQ(KvxGetStoredSetting(row.name, text, sizeof text, &number), row.result) << row.name;
        EXPECT_STREQ(text, row.text) << row.name;
        EXPECT_EQ(number, row.number) << row.name;
    }
    char small[4];
    EXPECT_EQ(KvxGetStoredSetting("fontnm", small, sizeof small, nullptr), 1);
    EXPECT_STREQ(small, "Dej") << "cut to the buffer";
    EXPECT_EQ(KvxGetStoredSetting("code", nullptr, 0, nullptr), 1);
    EXPECT_EQ(KvxGetStoredSetting(nullptr, small, sizeof small, nullptr), -1);
}

TEST_F(StoredSettingCalls, SetWritesOneValueTheDefaultOrEveryDefault) {
    WriteFile("[korset]\ncode=9\nwd=100\nmine=kept\n\n[other]\nx=1\n");
    // The literal is split because e is a hex digit and would be read as part of the \xDF escape.
    EXPECT_EQ(KvxSetStoredSetting("fontnm", "Gr\xFC\xDF" "e"), 1);  // Windows-1252 text
    EXPECT_NE(File().find("\nfontnm=Grüße\n"), std::string::npos) << File();
    EXPECT_EQ(KvxSetStoredSetting("wd", nullptr), 1);
    EXPECT_NE(File().find("\nwd=3500\n"), std::string::npos) << "its default";
    EXPECT_EQ(KvxSetStoredSetting("nosuch", "1"), 0);
    EXPECT_EQ(KvxSetStoredSetting("mine", "2"), 0) << "only the library's values";
    EXPECT_EQ(File().find("nosuch"), std::string::npos);

    EXPECT_EQ(KvxSetStoredSetting(nullptr, nullptr), 1);
    const std::string file = File();
    for (const char* line : {"\ncode=8\n", "\nfontnm=Arial\n", "\nzc0=197\n", "\nzused=0\n", "\nbred=255\n", "\nmine=kept\n"})
        EXPECT_NE(file.find(line), std::string::npos) << line << " in\n" << file;
    EXPECT_NE(file.find("[other]\nx=1\n"), std::string::npos) << "other groups stay";
    // A result of 1 means found in the file; a name the file lacks would give its default with 0.
    for (const char* name : {"code", "ht", "zc11", "fbold", "nompc"})
        EXPECT_EQ(KvxGetStoredSetting(name, nullptr, 0, nullptr), 1) << name << " written";
}

TEST_F(StoredSettingCalls, TheLoadedSettingsStayUntilTheyAreReadAgain) {
    WriteFile("[korset]\ncode=9\n");
    BarParams p;
    BarInit(&p);
    BarCdrd(&p, nullptr);
    ASSERT_EQ(p.code, 9);
    ASSERT_EQ(KvxSetStoredSetting("code", "0"), 1);
    BarCdrd(&p, nullptr);
    EXPECT_EQ(p.code, 9) << "the process keeps what it loaded";
    // Code 0 is neither the 9 loaded before nor the default 8, so it can only come from the file.
    BarInit(&p);
    BarCdrd(&p, nullptr);
    EXPECT_EQ(p.code, 0) << "read again";
}

TEST_F(StoredSettingCalls, AFileThatCannotBeWrittenIsReported) {
    // With a plain file at the folder's path, nothing can be created below it, whatever rights the
    // user has.
    fs::remove_all(home_);
    std::ofstream(home_) << "a file where the folder should be";
    EXPECT_EQ(KvxSetStoredSetting("code", "9"), 0);
    EXPECT_EQ(KvxSetStoredSetting(nullptr, nullptr), 0);
    char text[8];
    EXPECT_EQ(KvxGetStoredSetting("code", text, sizeof text, nullptr), 0) << "the default";
    EXPECT_STREQ(text, "8");
}

TEST(DialogCalls, NoDisplayMeansNoDialog) {
    std::vector<std::pair<std::string, std::string>> saved;
    // Values are copied before unsetenv, which may invalidate getenv's pointer; a variable that
    // was not set stays unset afterwards.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
        unsetenv(name);
    }
    // EXPECT and not ASSERT, so a failure still reaches the loop that restores the variables.
    EXPECT_EQ(KvxCanShowDialogs(), 0);
    EXPECT_EQ(Code128Dlg(), 0) << "as the dialogs say at once";
    for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
}

}  // namespace
