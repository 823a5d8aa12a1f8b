// The per-user store: where it lives, what a fresh home reads as, the text forms Save writes,
// and damaged files and concurrent writers.
#include <gtest/gtest.h>

#include <glib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "settings/settings_fixture.h"
#include "settings/stored_settings.h"

namespace {

using kvxtest::SettingsTest;

TEST_F(SettingsTest, PathFollowsTheEnvironmentOnEveryCall) {
    EXPECT_EQ(kvx::store::SettingsFilePath(), home_ + "/Quorix/korset.ini");
    const char* home = getenv("HOME");
    const std::string savedHome = home ? home : "";
    setenv("HOME", "/home/someone", 1);
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(kvx::store::SettingsFilePath(), "/home/someone/.config/Quorix/korset.ini");
    setenv("XDG_CONFIG_HOME", "relative/dir", 1);  // not absolute: not to be used
    EXPECT_EQ(kvx::store::SettingsFilePath(), "/home/someone/.config/Quorix/korset.ini");
    setenv("XDG_CONFIG_HOME", home_.c_str(), 1);
    if (home) setenv("HOME", savedHome.c_str(), 1);
}

TEST_F(SettingsTest, FreshHomeReadsTheDefaults) {
    BarParams p;
    std::memset(&p, 0x55, sizeof p);
    LOGFONTA f;
    std::memset(&f, 0x55, sizeof f);
    BarCdrd(&p, &f);
    EXPECT_EQ(p.code, 8);
    EXPECT_EQ(p.units, 1);
    EXPECT_EQ(p.shtext, 1);
    EXPECT_EQ(p.schk, 0);
    EXPECT_EQ(p.xmils, 15);
    EXPECT_EQ(p.nompc, 0);
    EXPECT_EQ(p.flags, 0);
    EXPECT_EQ(p.bcolour, 0xFFFFFFu);
    EXPECT_EQ(p.fcolour, 0u);
    EXPECT_STREQ(f.lfFaceName, "Arial");
    EXPECT_EQ(f.lfHeight, 10);
    EXPECT_EQ(f.lfWeight, 400);
    EXPECT_EQ(f.lfItalic, 0);
    EXPECT_EQ(f.lfUnderline, 0);
    EXPECT_EQ(f.lfEscapement, 0x55555555);  // the destination's escapement stays
    {
        kvx::settings::StoredSettingsAccess stored;
        EXPECT_EQ(stored->wd, 3500);
        EXPECT_EQ(stored->ht, 1500);
        EXPECT_EQ(stored->font.lfOutPrecision, 4);
        EXPECT_EQ(stored->font.lfClipPrecision, 128);
        EXPECT_EQ(stored->font.lfQuality, 2);
    }
    for (int k = 0; k < 12; ++k) EXPECT_EQ(get128Controls(k), 197 + k) << "slot " << k;
    EXPECT_EQ(get128Controls(-1), 0);
    EXPECT_FALSE(std::filesystem::exists(SettingsFile())) << "reading writes nothing";
}

TEST_F(SettingsTest, LeadingNumberReadsTheLeadingDigits) {
    const struct {
        const char* text;
        int32_t value;
    } rows[] = {
        {"42", 42},
        {"  42abc", 42},                      // leading blanks, trailing text ignored
        {"-7", -7},                           // one sign
        {"+5", 5},
        {"--5", 0},                           // a second sign is not a digit
        {"abc", 0},                           // no digits
        {"", 0},
        {"99999999999", std::numeric_limits<int32_t>::max()},   // stops at the range's end
        {"-99999999999", std::numeric_limits<int32_t>::min()},
        {"2147483648", std::numeric_limits<int32_t>::max()},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
    };
    for (const auto& row : rows) EXPECT_EQ(kvx::settings::LeadingNumber(row.text), row.value) << '"' << row.text << '"';
}

TEST_F(SettingsTest, SaveWritesEveryValueInItsTextForm) {
    BarParams p = kvxtest::Block(9, "ABC");
    p.fcolour = 0x00336699;
    p.bcolour = 0x00102030;
    p.flags = KVX_FLAG_HBEAR | KVX_FLAG_EX2 | 0x40;  // a bit above the six is not stored
    p.nompc = 150;
    p.msize = -10;
    p.orien = 2;
    LOGFONTA f = kvxtest::TestFont(12);
    f.lfWeight = 700;
    f.lfItalic = 1;
    std::strcpy(f.lfFaceName, "DejaVu Sans");
    set128Controls(7, '~');
    BarCdin(&p, &f);

    const auto v = StoredValues();
    const std::map<std::string, std::string> expected = {
        {"fred", "153"}, {"fgrn", "102"}, {"fblu", "51"},  // 0x00336699 split by bytes
        {"bred", "48"},  {"bgrn", "32"},  {"bblu", "16"},
        {"hbear", "1"},  {"ex2", "1"},    {"margi", "0"},  {"transp", "0"}, {"ebear", "0"}, {"ex1", "0"},
        {"nom", "1"},    {"nompc", "150"}, {"msize", "-10"}, {"orien", "2"}, {"code", "9"},
        {"fbold", "1"},  {"fital", "1"},  {"fonht", "12"}, {"fontnm", "DejaVu Sans"},
        {"zc7", "126"},  {"zc0", "197"},  {"zused", "1"},  {"wd", "3500"},  {"ht", "1500"}, // sizes kept from the store
    };
    for (const auto& [name, text] : expected) EXPECT_EQ(v.count(name) ? v.at(name) : "<missing>", text) << name;
    EXPECT_EQ(v.size(), 47u) << "every value of the table, the twelve slots among them";

    // A new process reads back what was saved.
    ForgetLoaded();
    set128Controls(7, 204);
    set128Controls(-1, 0);
    BarParams back;
    LOGFONTA font;
    std::memset(&font, 0, sizeof font);
    BarCdrd(&back, &font);
    EXPECT_EQ(back.fcolour, 0x00336699u);
    EXPECT_EQ(back.bcolour, 0x00102030u);
    EXPECT_EQ(back.flags, KVX_FLAG_HBEAR | KVX_FLAG_EX2);
    EXPECT_EQ(back.nompc, 150);
    EXPECT_EQ(back.msize, -10);
    EXPECT_EQ(font.lfWeight, 600);  // bold comes back as 600
    EXPECT_STREQ(font.lfFaceName, "DejaVu Sans");
    EXPECT_EQ(get128Controls(7), '~');
    EXPECT_EQ(get128Controls(-1), -1);
}

TEST_F(SettingsTest, LoadRulesForCombinedValues) {
    const struct {
        const char* file;
        int32_t nompc, flags;
        COLORREF fcolour;
        const char* face;
        int slot0;
    } rows[] = {
        {"[korset]\nnom=0\nnompc=150\n", 0, 0, 0, "Arial", 197},           // nompc only counts with nom
        {"[korset]\nnom=1\nnompc=150\n", 150, 0, 0, "Arial", 197},
        {"[korset]\nmargi=1\nebear=1\nex2=1\n", 0, 0x29, 0, "Arial", 197},  // bits 0, 3 and 5
        {"[korset]\nmargi=2\n", 0, 0x02, 0, "Arial", 197},                  // the number as read spills over
        {"[korset]\nfred=256\nfgrn=257\nfblu=-1\n", 0, 0, 0xFF0100, "Arial", 197},  // each modulo 256
        {"[korset]\nfontnm=A very long face name that goes on and on\n", 0, 0, 0, "A very long face name that goes",
         197},                                                              // 31 characters taken
        {"[korset]\nfontnm=Caf\xC3\xA9 Sans\n", 0, 0, 0, "Caf\xE9 Sans", 197},  // UTF-8 in the file, 1252 inside
        {"[korset]\nzc0=382\n", 0, 0, 0, "Arial", 126},                     // the low byte of the number
    };
    for (const auto& row : rows) {
        WriteSettingsFile(row.file);
        ForgetLoaded();
        BarParams p;
        LOGFONTA f;
        BarCdrd(&p, &f);
        EXPECT_EQ(p.nompc, row.nompc) << row.file;
        EXPECT_EQ(p.flags, row.flags) << row.file;
        EXPECT_EQ(p.fcolour, row.fcolour) << row.file;
        EXPECT_STREQ(f.lfFaceName, row.face) << row.file;
        EXPECT_EQ(get128Controls(0), row.slot0) << row.file;
    }
}

// What BarCdrd gives, for comparing a damaged store with the defaults.
struct Read {
    BarParams p;
    LOGFONTA f;
};
Read ReadStored() {
    Read r{};
    BarCdrd(&r.p, &r.f);
    return r;
}

TEST_F(SettingsTest, DamagedStoreReadsAsDefaultsValueByValue) {
    ForgetLoaded();
    const Read defaults = ReadStored();
    std::string garbage;
    for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919 + 13) & 0xFF);
    enum class Damage { Content, Directory, NoPermission };
    const struct {
        const char* why;
        Damage damage;
        std::string content;
        int32_t code;    // what code reads as
        int32_t xmils;
    } rows[] = {
        {"binary garbage", Damage::Content, garbage, 8, 15},
        {"binary garbage after a good line", Damage::Content, "[korset]\ncode=13\n" + garbage, 13, 15},
        {"cut short in a line", Damage::Content, "[korset]\ncode=13\nxmils=2\nfon", 13, 2},
        {"cut short in the group name", Damage::Content, "[kors", 8, 15},
        {"a value that is not a number", Damage::Content, "[korset]\ncode=abc\n", 0, 15},  // no digits: 0
        {"another group only", Damage::Content, "[other]\ncode=13\n", 8, 15},
        {"empty", Damage::Content, "", 8, 15},
        {"a directory in the file's place", Damage::Directory, "", 8, 15},
        {"no permission", Damage::NoPermission, "[korset]\ncode=13\n", 8, 15},
    };
    for (const auto& row : rows) {
        std::error_code ignored;
        std::filesystem::remove_all(SettingsFile(), ignored);
        if (row.damage == Damage::Directory) {
            std::filesystem::create_directories(SettingsFile());
        } else {
            WriteSettingsFile(row.content);
        }
        if (row.damage == Damage::NoPermission) {
            // Root reads any file: the reading runs in a child that has given up root.
            chmod(SettingsFile().c_str(), 0);
            chmod(home_.c_str(), 0700);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
                ForgetLoaded();
                Read r = ReadStored();
                BarCdin(&r.p, nullptr);  // a save that cannot be written
                _exit(r.p.code == 8 && r.p.xmils == 15 ? 0 : 1);
            }
            int status = 0;
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << row.why;
            continue;
        }
        ForgetLoaded();
        const Read r = ReadStored();
        EXPECT_EQ(r.p.code, row.code) << row.why;
        EXPECT_EQ(r.p.xmils, row.xmils) << row.why;
        EXPECT_EQ(r.p.units, defaults.p.units) << row.why;
        EXPECT_EQ(r.p.bcolour, defaults.p.bcolour) << row.why;
        EXPECT_STREQ(r.f.lfFaceName, defaults.f.lfFaceName) << row.why;
        // Saving over the damage stores the values (what the file held besides is kept).
        BarCdin(nullptr, nullptr);
        if (row.damage == Damage::Content) EXPECT_EQ(StoredValues().count("code"), 1u) << row.why;
    }
}

TEST_F(SettingsTest, SaveKeepsOtherValuesAndGroups) {
    WriteSettingsFile("# a comment\n[other]\nkeep=1\n[korset]\ncode=13\nnewer=x\n");
    ForgetLoaded();
    BarParams p = kvxtest::Block(9, "A");
    BarCdin(&p, nullptr);
    GKeyFile* f = g_key_file_new();
    ASSERT_TRUE(g_key_file_load_from_file(f, SettingsFile().c_str(), G_KEY_FILE_NONE, nullptr));
    gchar* keep = g_key_file_get_value(f, "other", "keep", nullptr);
    gchar* newer = g_key_file_get_value(f, "korset", "newer", nullptr);
    gchar* code = g_key_file_get_value(f, "korset", "code", nullptr);
    EXPECT_STREQ(keep, "1");
    EXPECT_STREQ(newer, "x");
    EXPECT_STREQ(code, "9");
    g_free(keep);
    g_free(newer);
    g_free(code);
    g_key_file_free(f);
}

TEST_F(SettingsTest, TwoProcessesSavingAtOnceLeaveOneCompleteFile) {
    // Each writer saves its own consistent set again and again; the file that remains must be
    // one writer's set, complete, never a mixture or a part.
    pid_t children[2];
    for (int w = 0; w < 2; ++w) {
        children[w] = fork();
        ASSERT_GE(children[w], 0);
        if (children[w] == 0) {
            BarParams p = kvxtest::Block(w == 0 ? 9 : 10, "A");
            p.xmils = w == 0 ? 11 : 22;
            p.reduc = w == 0 ? 33 : 44;
            for (int i = 0; i < 60; ++i) BarCdin(&p, nullptr);
            _exit(0);
        }
    }
    for (pid_t c : children) {
        int status = 0;
        waitpid(c, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    GKeyFile* f = g_key_file_new();
    ASSERT_TRUE(g_key_file_load_from_file(f, SettingsFile().c_str(), G_KEY_FILE_NONE, nullptr));
    g_key_file_free(f);
    const auto v = StoredValues();
    EXPECT_EQ(v.size(), 47u);
    const bool first = v.at("code") == "9" && v.at("xmils") == "11" && v.at("reduc") == "33";
    const bool second = v.at("code") == "10" && v.at("xmils") == "22" && v.at("reduc") == "44";
    EXPECT_TRUE(first || second) << v.at("code") << " " << v.at("xmils") << " " << v.at("reduc");
    // No temporary file is left beside it and its lock.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(home_ + "/Quorix")) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"korset.ini", "korset.ini.lock"}));
}

}  // namespace
