// draw --stored: the stored settings draw the data, byte for byte as the same options given to
// draw; what --stored cannot be combined with, and what it says about data it cannot draw.
#include <gtest/gtest.h>

#include <string>

#include "cli_fixture.h"

namespace {

class StoredDrawCli : public kvxtest::CliFolder {
protected:
    kvxtest::CliResult Run(const std::string& command) const {
        return ConfigShell(command);
    }
    void Set(const std::string& settings) const {
        const auto r = Run("for s in " + settings + "; do $K settings set ${s%=*} ${s#*=} >/dev/null || exit 1; done");
        ASSERT_EQ(r.status, 0) << r.err;
    }
};

// The stored defaults as draw's options: fixed module width of 15 mils, check digit not shown,
// the bitmap stretched over the rectangle as the stored-settings exports draw it.
constexpr const char* kStoredDefaults = "--rect 0,0,3500,1500 --xmils 15 --no-schk --exact-size";

TEST_F(StoredDrawCli, DrawsAsTheSameOptionsGivenToDraw) {
    const struct {
        const char* settings;  // name=value ...
        const char* data;
        const char* draw;      // the same drawing through draw's options
        const char* file;
    } rows[] = {
        {"", "HELLO", "8 HELLO", "a.png"},  // no settings file: the defaults
        {"code=9 wd=5000 ht=2000 xmils=0", "Korvexa 128", "9 'Korvexa 128' --xmils 0 --rect 0,0,5000,2000", "b.png"},
        {"code=0 achk=1 schk=1 xmils=0 wd=3900 ht=2700", "590123412345",
         "0 590123412345 --achk --schk --xmils 0 --rect 0,0,3900,2700", "c.gif"},
        {"orien=1 fred=255 fonht=8 fbold=1 wd=1500 ht=4000", "TURN",
         "8 TURN --orien 1 --fcolour FF0000 --font-size 8 --bold --rect 0,0,1500,4000", "d.bmp"},  // bold: weight 600
        {"code=9", "Korvexa", "9 Korvexa", "e.svg"},  // through BarCdm
        {"code=9 ratio=30 reduc=-10", "KORVEXA", "9 KORVEXA --ratio 30 --reduc -10", "f.pcx"},
    };
    // A metafile would differ in its font record alone: the stored font asks for TrueType
    // outlines and proof quality, which the tool's options do not set.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        Shell("rm -rf config");
        if (*row.settings != '\0') Set(row.settings);
        const auto stored = Run(std::string("$K draw --stored '") + row.data + "' -o stored-" + row.file);
        ASSERT_EQ(stored.status, 0) << stored.err;
        const auto direct = Run(std::string("$K draw ") + kStoredDefaults + " " + row.draw + " -o " + row.file);
        ASSERT_EQ(direct.status, 0) << direct.err;
        EXPECT_EQ(stored.out, direct.out.substr(0, direct.out.rfind(": ")) + ": stored-" + row.file + "\n");
        EXPECT_EQ(ReadsBack(row.file, direct.out), "");
        EXPECT_TRUE(Read(row.file) == Read(std::string("stored-") + row.file)) << "the same bytes";
    }
}

TEST_F(StoredDrawCli, StandardOutputAndResolution) {
    Set("code=9");
    const auto out = Run("$K draw --stored ABC --dpi 300 --format png -o -");
    ASSERT_EQ(out.status, 0) << out.err;
    const auto file = Run("$K draw --stored ABC --dpi 300 -o abc.png");
    EXPECT_EQ(ReadsBack("abc.png", file.out), "");
    EXPECT_EQ(file.out.find("at 300 dpi: abc.png\n"), file.out.size() - 20) << file.out;
    EXPECT_EQ(out.out, Read("abc.png"));
    EXPECT_EQ(Shell("ls -A").out, "abc.png\nconfig\n") << "no scratch file left";
}

TEST_F(StoredDrawCli, OptionsTheStoredSettingsGiveAreUsageErrors) {
    const struct {
        const char* args;
        const char* says;
    } rows[] = {
        {"--stored HELLO --achk -o a.png", "--achk cannot be combined with it"},
        {"--stored HELLO --rect 0,0,10,10 -o a.png", "--rect cannot be combined with it"},
        {"--stored HELLO --size 10x10 -o a.png", "--size cannot be combined with it"},
        {"--stored HELLO --font-size 8 -o a.png", "--font-size cannot be combined with it"},
        {"--stored HELLO --whole-pixels -o a.png", "--whole-pixels cannot be combined with it"},
        {"--stored 8 HELLO -o a.png", "--stored takes only the data"},
        {"--stored ORDER 4711 -o a.png", "(data with spaces goes in quotes: \"ORDER 4711\")"},
        {"--stored -o a.png", "--stored needs the data"},
        {"--stored HELLO", "needs an output file"},
        {"--stored HELLO -o a.dib", "a .dib file is written at a pixel size, which --stored does not take"},
        {"--stored HELLO -o a.txt", "cannot tell the format of 'a.txt'"},
    };
    for (const auto& row : rows) {
        const auto r = Run(std::string("$K draw ") + row.args);
        EXPECT_EQ(r.status, 2) << row.args;
        EXPECT_NE(r.err.find(row.says), std::string::npos) << row.args << ": " << r.err;
    }
    EXPECT_EQ(Shell("ls -A").out, "") << "nothing written";
}

TEST_F(StoredDrawCli, DataTheStoredSettingsCannotDrawIsAFailure) {
    Set("code=0");
    const struct {
        const char* data;
        const char* file;
        const char* says;
    } rows[] = {
        {"''", "a.png", "a.png: Invalid barcode data: the stored settings draw 1 to 79 characters (this has 0)"},
        {"$(printf '%080d' 0)", "a.png", "a.png: Invalid barcode data: the stored settings draw 1 to 79 characters (this has 80)"},
        {"$(printf '%080d' 0)", "a.svg", "a.svg: Invalid barcode data: the stored settings draw 1 to 79 characters (this has 80)"},
        {"12", "a.png", "a.png: EAN-13 takes 12 digits with achk 1, 13 without; this has 2"},
        // the engine's own error
        {"590123412345A", "a.pdf", "a.pdf: EAN-13 cannot encode 'A' at position 13; it takes the digits 0-9\n"},
    };
    for (const auto& row : rows) {
        const auto r = Run(std::string("$K draw --stored ") + row.data + " -o " + row.file);
        EXPECT_EQ(r.status, 1) << row.data;
        const std::string starts = std::string("korvexa: ") + row.says;
        EXPECT_EQ(r.err.compare(0, starts.size(), starts), 0) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        EXPECT_FALSE(Exists(row.file));
    }
}

TEST_F(StoredDrawCli, HelpShowsTheStoredForm) {
    const auto r = Run("$K draw --help");
    EXPECT_NE(r.out.find("\n       korvexa draw --stored DATA -o FILE"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  korvexa draw --stored 'ORDER 4711' -o order.png\n"), std::string::npos);
}

}  // namespace
