// A settings file that is damaged, written by other programs, too large, unreadable or a link:
// what it reads as, and that a save changes the values it sets and nothing else, or nothing.
#include <gtest/gtest.h>

#include <glib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "korvexa_platform.h"
#include "settings/settings_fixture.h"

namespace {

using kvxtest::SettingsTest;

class DamagedStore : public SettingsTest {
protected:
    std::string FileBytes() const {
        std::ifstream in(SettingsFile(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // What KvxGetStoredSetting gives for a value: "<default>" when the file does not hold it.
    static std::string Stored(const char* name) {
        char text[256];
        return KvxGetStoredSetting(name, text, sizeof text, nullptr) == 1 ? text : "<default>";
    }
};

// Each file reads as its intact lines say, and `settings set reduc 5` writes back every line as it
// was, with only reduc changed or added after the group's last value.
TEST_F(DamagedStore, ASaveKeepsEveryLineOfADamagedFile) {
    const struct {
        const char* why;
        std::string file;
        const char *code, *wd;  // what they read as
        std::string after;      // the file after the save
    } rows[] = {
        {"a garbage line, another group",
         "[other]\nkeep=me\n[korset]\ncode=9\nwd=5000\nfontnm=Courier\ngarbage\nht=2222\n", "9", "5000",
         "[other]\nkeep=me\n[korset]\ncode=9\nwd=5000\nfontnm=Courier\ngarbage\nht=2222\nreduc=5\n"},
        {"a group header cut short", "[korset]\ncode=9\nwd=5000\n[oth", "9", "5000",
         "[korset]\ncode=9\nwd=5000\nreduc=5\n[oth"},
        {"a value before the first group", "code=1\n[korset]\nwd=5000\n", "<default>", "5000",
         "code=1\n[korset]\nwd=5000\nreduc=5\n"},
        {"a UTF-8 byte-order mark", "\xEF\xBB\xBF[korset]\ncode=9\nwd=5000\n", "9", "5000",
         "[korset]\ncode=9\nwd=5000\nreduc=5\n"},
        {"a Windows editor's file", "\xEF\xBB\xBF[korset]\r\ncode=9\r\nreduc=1\r\nwd=5000\r\n", "9", "5000",
         "[korset]\r\ncode=9\r\nreduc=5\r\nwd=5000\r\n"},
        {"a value twice: the last counts", "[korset]\nreduc=1\ncode=8\ncode=9\nreduc=2\n", "9", "<default>",
         "[korset]\nreduc=1\ncode=8\ncode=9\nreduc=5\n"},
        {"binary bytes on a line", std::string("[korset]\ncode=9\n\x01\x02\x00\xFF\n", 21), "9", "<default>",
         std::string("[korset]\ncode=9\nreduc=5\n\x01\x02\x00\xFF\n", 29)},
        {"cut short in a value", "[korset]\ncode=9\nwd=50", "9", "50", "[korset]\ncode=9\nwd=50\nreduc=5\n"},
        {"a broken header ends the group", "[korset]\ncode=9\n[korset\nwd=5000\n", "9", "<default>",
         "[korset]\ncode=9\nreduc=5\n[korset\nwd=5000\n"},
        {"blanks around the key and before the value", "[korset]\n  code = 9\n\twd=\t5000\n", "9", "5000",
         "[korset]\n  code = 9\n\twd=\t5000\nreduc=5\n"},
        {"no group of ours", "# mine\n[other]\nx=1", "<default>", "<default>",
         "# mine\n[other]\nx=1\n\n[korset]\nreduc=5\n"},
        {"comments and a second group after ours", "[korset]\ncode=9\n\n# next\n[other]\nx=1\n", "9", "<default>",
         "[korset]\ncode=9\nreduc=5\n\n# next\n[other]\nx=1\n"},
    };
    for (const auto& row : rows) {
        WriteSettingsFile(row.file);
        EXPECT_EQ(Stored("code"), row.code) << row.why;
        EXPECT_EQ(Stored("wd"), row.wd) << row.why;
        ASSERT_EQ(KvxSetStoredSetting("reduc", "5"), 1) << row.why;
        EXPECT_EQ(FileBytes(), row.after) << row.why;
        EXPECT_EQ(Stored("reduc"), "5") << row.why;
    }
}

// A save through the library's own settings (BarCdin, every value) over the file: the
// other group, the value the library does not know and the damaged line stay; the values are the
// host's.
TEST_F(DamagedStore, AFullSaveOverADamagedFileKeepsWhatTheLibraryDoesNotKnow) {
    WriteSettingsFile("[other]\nkeep=me\n[korset]\ncode=9\nwd=5000\nfontnm=Courier\ngarbage\nht=2222\nmine=x\n");
    BarParams p;
    LOGFONTA f;
    BarCdrd(&p, &f);
    EXPECT_EQ(p.code, 9);
    EXPECT_STREQ(f.lfFaceName, "Courier");
    p.reduc = 5;
    BarCdin(&p, &f);
    const std::string file = FileBytes();
    for (const char* line : {"[other]\nkeep=me\n[korset]\ncode=9\nwd=5000\nfontnm=Courier\ngarbage\nht=2222\nmine=x\n",
                             "\nreduc=5\n"})
        EXPECT_NE(file.find(line), std::string::npos) << line << " in\n" << file;
    EXPECT_EQ(StoredValues().size(), 48u) << "every value of the library and mine";
}

// A file that cannot be read whole is kept as it is, and the save says why it failed.
TEST_F(DamagedStore, AFileThatCannotBeReadIsKeptAndTheSaveFails) {
    std::string large = "[korset]\ncode=9\n";
    while (large.size() <= kvx::store::kMaxSettingsFileBytes) large += "padding line of a runaway script\n";
    large += "wd=1\n";
    const struct {
        const char* why;
        std::string file;
        bool directory;
        int error;
        const char *code, *wd;  // what they read as
    } rows[] = {
        {"larger than the limit: its first megabyte is read", large, false, EFBIG, "9", "<default>"},
        {"a directory in the file's place", "", true, EISDIR, "<default>", "<default>"},
    };
    for (const auto& row : rows) {
        std::filesystem::remove_all(SettingsFile());
        if (row.directory) {
            std::filesystem::create_directories(SettingsFile());
        } else {
            WriteSettingsFile(row.file);
        }
        EXPECT_EQ(Stored("code"), row.code) << row.why;
        EXPECT_EQ(Stored("wd"), row.wd) << row.why;
        EXPECT_EQ(KvxSetStoredSetting("reduc", "5"), 0) << row.why;
        EXPECT_EQ(KvxGetLastFileError(), row.error) << row.why;
        BarCdin(nullptr, nullptr);  // a full save fails silently
        if (!row.directory) EXPECT_EQ(FileBytes(), row.file) << row.why;
        EXPECT_EQ(std::filesystem::is_directory(SettingsFile()), row.directory) << row.why;
    }
    // At the limit a file is still written.
    const std::string last = "\nreduc=1\n";
    std::string full = "[korset]\n";
    while (full.size() + 10 + last.size() <= kvx::store::kMaxSettingsFileBytes) full += "# comment\n";
    full.append(kvx::store::kMaxSettingsFileBytes - last.size() - full.size(), '#');
    full += last;
    ASSERT_EQ(full.size(), kvx::store::kMaxSettingsFileBytes);
    std::filesystem::remove_all(SettingsFile());
    WriteSettingsFile(full);
    EXPECT_EQ(KvxSetStoredSetting("reduc", "2"), 1) << std::strerror(KvxGetLastFileError());
    EXPECT_EQ(Stored("reduc"), "2");
}

TEST_F(DamagedStore, AFileItMayNotReadIsKept) {
    WriteSettingsFile("[korset]\ncode=13\n");
    chmod(SettingsFile().c_str(), 0200);
    chmod(home_.c_str(), 0777);
    chmod((home_ + "/Quorix").c_str(), 0777);
    chown(SettingsFile().c_str(), 65534, 65534);
    // Root reads any file: the reading runs in a child that has given up root.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        const bool defaults = Stored("code") == "<default>";
        const bool refused = KvxSetStoredSetting("reduc", "5") == 0 && KvxGetLastFileError() == EACCES;
        _exit(defaults && refused ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    chmod(SettingsFile().c_str(), 0600);
    EXPECT_EQ(FileBytes(), "[korset]\ncode=13\n");
}

// The settings file follows the one rule of every file the library writes: a link is followed
// and its target replaced, and the link stays.
TEST_F(DamagedStore, ASettingsFileThatIsALinkStaysALink) {
    std::filesystem::create_directories(home_ + "/Quorix");
    std::filesystem::create_directories(home_ + "/dotfiles");
    std::ofstream(home_ + "/dotfiles/korset.ini") << "[korset]\ncode=9\n";
    ASSERT_EQ(symlink("../dotfiles/korset.ini", SettingsFile().c_str()), 0);
    ASSERT_EQ(KvxSetStoredSetting("reduc", "5"), 1);
    struct stat st{};
    ASSERT_EQ(lstat(SettingsFile().c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    std::ifstream in(home_ + "/dotfiles/korset.ini");
    std::ostringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "[korset]\ncode=9\nreduc=5\n");
}

// Text values as the key file format has them: what the library writes GLib reads as the same
// text, and what GLib writes the library reads as GLib does.
TEST_F(DamagedStore, TextValuesReadAndWrittenAsGLibDoes) {
    const char* faces[] = {
        " Leading blank", "Trailing blank ", "Tab\tinside", "Back\\slash", "Line\nbreak", "Caf\xE9 \x80uro",
    };
    for (const char* face : faces) {
        ASSERT_EQ(KvxSetStoredSetting("fontnm", face), 1) << face;
        GKeyFile* f = g_key_file_new();
        ASSERT_TRUE(g_key_file_load_from_file(f, SettingsFile().c_str(), G_KEY_FILE_NONE, nullptr)) << face;
        gchar* utf8 = g_key_file_get_string(f, "korset", "fontnm", nullptr);
        gchar* expected = g_convert(face, -1, "UTF-8", "WINDOWS-1252", nullptr, nullptr, nullptr);
        EXPECT_STREQ(utf8, expected) << face;
        g_free(utf8);
        g_free(expected);
        // GLib's own writing of the value, read back by the library.
        gchar* converted = g_convert(face, -1, "UTF-8", "WINDOWS-1252", nullptr, nullptr, nullptr);
        g_key_file_set_string(f, "korset", "fontnm", converted);
        g_free(converted);
        ASSERT_TRUE(g_key_file_save_to_file(f, SettingsFile().c_str(), nullptr));
        g_key_file_free(f);
        EXPECT_EQ(Stored("fontnm"), face);
    }
}

}  // namespace
