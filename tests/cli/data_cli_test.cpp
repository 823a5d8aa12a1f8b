// Data as a person gives it: UTF-8 from the terminal, standard input, and the messages that
// say what a symbology takes.
#include <gtest/gtest.h>

#include <cstring>

#include "korvexa.h"

#include "cli_fixture.h"

namespace {

using kvxtest::CliFolder;
using kvxtest::RunCli;

std::string Elements(int32_t code, const std::string& data, bool achk = false) {
    BarParams p;
    BarInit(&p);
    p.code = code;
    p.achk = achk;
    std::strcpy(p.data, data.c_str());
    std::string out(16384, '\0');
    BarCodep(out.data(), &p);
    return out.substr(0, std::strlen(out.c_str())) + "\n";
}

TEST(CliData, Utf8IsReadAsWindows1252) {
    // Each typed character reaches the library as its Windows-1252 byte: Code 128 says what that
    // byte would scan as (its set A takes 0x80 to 0xC3 as 0x00 to 0x43), so the refusal shows it.
    const struct {
        const char* typed;  // UTF-8, as a terminal sends it
        const char* says;
    } rows[] = {
        {"\xC2\xA3" "12", "would encode '\xC2\xA3' (position 1) as '#'"},   // U+00A3, the same byte 0xA3
        {"5\xE2\x82\xAC", "would encode '\xE2\x82\xAC' (position 2) as '\\0'"},  // U+20AC, byte 0x80
        {"A\xE2\x80\x9C", "would encode '\xE2\x80\x9C' (position 2) as '\\x13'"},  // U+201C, byte 0x93
    };
    for (const auto& row : rows) {
        const auto r = RunCli(KVX_CLI, {"pattern", "Code 128", row.typed});
        EXPECT_EQ(r.status, 1) << row.typed;
        EXPECT_NE(r.err.find(row.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(RunCli(KVX_CLI, {"pattern", "Code 128", "plain"}).out, Elements(9, "plain"));
    // Bytes taken as they are when asked: the library's own reading, not checked.
    const auto raw = RunCli(KVX_CLI, {"pattern", "Code 128", "\xA3" "12", "--encoding", "windows-1252"});
    EXPECT_EQ(raw.out, Elements(9, "\xA3" "12")) << raw.err;
}

TEST(CliData, TextWindows1252CannotHoldIsAnError) {
    const struct {
        std::initializer_list<std::string> args;
        const char* says;
    } rows[] = {
        // The Code 128 encoder refuses the byte of 'ü'; it must not draw the two UTF-8 bytes instead.
        {{"draw", "Code 128", "Gr\xC3\xBC\xC3\x9F" "e", "-o", "/tmp/kvx-never.png"},
         "Code 128 cannot encode '\xC3\xBC' (position 3)"},
        {{"pattern", "8", "A\xCE\xA9"}, "'\xCE\xA9' (U+03A9, position 2) cannot be drawn: the library reads Windows-1252"},
        {{"pattern", "8", "A\xFF"}, "the data is not UTF-8 text (byte 0xFF at position 2)"},
        {{"pattern", "8", "\xC0\x80"}, "not UTF-8"},  // an overlong NUL
    };
    for (const auto& row : rows) {
        const auto r = RunCli(KVX_CLI, row.args);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(row.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

class CliDataFolder : public CliFolder {};

TEST_F(CliDataFolder, DashReadsTheDataFromStandardInput) {
    EXPECT_EQ(Shell("printf 'HELLO\\n' | $K pattern 8 -").out, Elements(8, "HELLO"));
    EXPECT_EQ(Shell("printf 'AB12\\r\\n' | $K pattern code39 -").out, Elements(8, "AB12")) << "one line end dropped";
    EXPECT_EQ(Shell("printf 'A\\tB' | $K pattern 'Code 128' -").out, Elements(9, "A\tB")) << "a control character as it is";
    EXPECT_EQ(Shell("printf '\\357\\273\\277AB12\\r\\n' | $K pattern code39 -").out, Elements(8, "AB12"))
        << "the byte-order mark a Windows editor writes first is no data";
    const auto drawn = Shell("echo KORVEXA | $K draw code39 - --achk -o k.png");
    EXPECT_EQ(drawn.status, 0) << drawn.err;
    EXPECT_EQ(ReadsBack("k.png", drawn.out), "");
}

TEST(CliData, WrongLengthSaysWhatTheSymbologyTakes) {
    const struct {
        std::initializer_list<std::string> args;
        const char* says;
    } rows[] = {
        {{"pattern", "EAN-13", "123"}, "korvexa: EAN-13 takes 12 digits with --achk, 13 without; this has 3\n"},
        {{"pattern", "UPC-E", "1234", "--achk"}, "UPC-E takes 6 digits with --achk, 7 without; this has 4"},
        {{"pattern", "EAN-13+2", "1"}, "EAN-13+2 takes 14 digits with --achk, 15 without"},
        {{"pattern", "SSCC", "1"}, "SSCC takes 17 digits with --achk, 18 without"},
    };
    for (const auto& row : rows) {
        const auto r = RunCli(KVX_CLI, row.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(row.says), std::string::npos) << r.err;
    }
}

}  // namespace
