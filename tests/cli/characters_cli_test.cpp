// Characters as they scan: what each symbology refuses because it would not encode it as
// itself, the escape sequences of --esc, and the bytes --encoding windows-1252 passes as they are.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "korvexa.h"

#include "cli_fixture.h"

namespace {

using kvxtest::RunCli;

// The element string BarCodep gives for the library's bytes.
std::string Elements(int32_t code, const std::string& bytes, int32_t flags = 0) {
    BarParams p;
    BarInit(&p);
    p.code = code;
    p.flags = flags;
    std::memcpy(p.data, bytes.c_str(), bytes.size() + 1);
    std::string out(16384, '\0');
    BarCodep(out.data(), &p);
    return out.substr(0, std::strlen(out.c_str())) + "\n";
}

TEST(CliCharacters, RefusedWhereTheSymbolWouldNotScanAsTyped) {
    const struct {
        std::initializer_list<std::string> args;  // after "pattern"
        const char* says;                         // the whole message after "korvexa: "
    } rows[] = {
        // Code 128's set A takes 0x80 to 0xC3 as control characters: '£' (0xA3) would scan as '#'.
        {{"Code 128", "\xC2\xA3 12.50"},
         "Code 128 would encode '\xC2\xA3' (position 1) as '#': it takes the ASCII characters from space to '~', "
         "and with --esc control characters and FNC1 to FNC4"},
        {{"Code 128", "\xC3\x84" "1"}, "Code 128 would encode '\xC3\x84' (position 1) as 'D'"},  // 0xC4, common to A and B
        {{"Code 39", "A*B"}, "Code 39 cannot encode '*' (position 2) as itself: it takes 0-9, A-Z, space and - . $ / + %"},
        {{"Code 93", "A&B"}, "Code 93 cannot encode '&' (position 2) as itself"},  // a shift character
        {{"Ext Code 39", "\xC2\xA3"}, "Ext Code 39 cannot encode '\xC2\xA3' (position 1) as itself"},  // sent as '#'
        {{"Databar Omnidir", "0950110153000A"}, "Databar Omnidir cannot encode 'A' (position 14) as itself: it takes "
                                                "digits, after an optional (01) at the start"},  // ends the number
        {{"PostNet-A", "12a345"}, "PostNet-A cannot encode 'a' (position 3) as itself: it takes digits (spaces and '-' "
                                  "may separate them)"},  // left out
        {{"I-2/5", "12.34"}, "I-2/5 cannot encode '.' (position 3)"},
        {{"RM4SCC", "SN3#4RD"}, "RM4SCC cannot encode '#' (position 4)"},   // drawn as 'X'
        {{"RM4SCC", "sn34rd"}, "RM4SCC cannot encode 's' (position 1)"},  // drawn upper-cased
        {{"Japan Post", "123-4567a"}, "Japan Post cannot encode 'a' (position 9)"},
        {{"MSI", "12AB"}, "MSI cannot encode 'A' (position 3)"},           // no MSI character
        {{"Plessey", "12X4"}, "Plessey cannot encode 'X' (position 3)"},    // read as 'A'
        {{"Codabar", "12A34"}, "Codabar cannot encode 'A' (position 3)"},   // a start and stop character
        {{"Codabar", "^ab12c4"}, "Codabar cannot encode 'c' (position 6)"},  // upper-cased: a stop character
        {{"Poste Italiane 39", "AB1234Z5678CD", "--achk"}, "Poste Italiane 39 cannot encode 'Z' (position 7)"},
        {{"ISBN", "ISBN 0-306-40615-2"}, "ISBN cannot encode 'I' (position 1)"},
        {{"AustraliaP", "399875201234"}, "AustraliaP cannot encode '1' (position 9)"},  // needs --ex1 or --ex2
        {{"FIM A", "A"}, "FIM A draws a fixed pattern and encodes no data: give the data as ''"},
        {{"Code 39", "A\\0", "--esc"}, "'\\0' (position 2) is NUL, which only Code 128 encodes: Code 39 cannot"},
        {{"Code 93", "A\\^1", "--esc"}, "'\\^1' (position 2) is FNC1, a function character of Code 128 and GS1-128: "
                                        "Code 93 has none"},
    };
    for (const auto& row : rows) {
        std::vector<std::string> args = {"pattern"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const auto r = RunCli(KVX_CLI, args);
        EXPECT_EQ(r.status, 1) << *row.args.begin() << " " << *(row.args.begin() + 1) << ": " << r.out;
        EXPECT_EQ(r.err.find("korvexa: " + std::string(row.says)), 0u) << row.says << "\n" << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST(CliCharacters, AcceptedAsTheSymbologyWritesThem) {
    const struct {
        std::initializer_list<std::string> args;
        int32_t code;
        const char* bytes;  // the library's bytes
        int32_t flags;
    } rows[] = {
        {{"PostNet-A", "123-45"}, 28, "123-45", 0},        // ZIP codes are written with '-'
        {{"RM4SCC", "SN3 4RD"}, 34, "SN3 4RD", 0},         // postcodes with their space
        {{"Databar Omnidir", "(01)09501101530003"}, 68, "(01)09501101530003", 0},
        {{"Codabar", "^ab40156-2025"}, 16, "^ab40156-2025", 0},
        {{"ISBN", "0-306-40615-2"}, 38, "0-306-40615-2", 0},
        {{"DeutscheP", "21.348 075.016 40"}, 43, "21.348 075.016 40", 0},
        {{"AustraliaP", "39987520AB12", "--ex2"}, 41, "39987520AB12", KVX_FLAG_EX2},
        {{"FIM A", ""}, 31, "", 0},
        {{"Code 128 Subtype A", "Abc"}, 62, "Abc", 0},    // the encoder switches to set B for the lower case
        {{"Code 128", "AB 12", "--ex1"}, 9, "AB 12", KVX_FLAG_EX1},  // --ex1 asks for the spaces to be left out
        // With --encoding windows-1252 the bytes are the library's own: Code 128's 0xA3 is not checked.
        {{"Code 128", "\xA3 12", "--encoding", "windows-1252"}, 9, "\xA3 12", 0},
    };
    for (const auto& row : rows) {
        std::vector<std::string> args = {"pattern"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const auto r = RunCli(KVX_CLI, args);
        EXPECT_EQ(r.status, 0) << *row.args.begin() << ": " << r.err;
        EXPECT_EQ(r.out, Elements(row.code, row.bytes, row.flags)) << *row.args.begin();
    }
}

TEST(CliCharacters, EscapeSequencesGiveTheirCharacters) {
    const struct {
        const char* typed;
        int32_t code;
        std::string bytes;  // the library's bytes for them
    } rows[] = {
        {"A\\tB\\nC\\rD", 9, "A\tB\nC\rD"},
        {"\\E\\a\\b\\v\\f\\e\\G\\R", 9, "\x04\x07\x08\x0B\x0C\x1B\x1D\x1E"},
        {"a\\\\b", 9, "a\\b"},
        {"\\x41\\d066\\x7E", 9, "AB~"},
        {"A\\0B", 9, std::string("A\x80" "B")},               // NUL: Code 128's control slot 0x80
        {"A\\^1B\\^2C\\^3", 9, "A\xCC" "B\xC7" "C\xC6"},     // FNC1 204, FNC2 199, FNC3 198
        {"AB\\^4#", 63, "AB\xCA#"},                          // FNC4 in set B: its CodeB slot, 202
        {"\\^4#A", 62, "\xCB#A"},                            // in set A: its CodeA slot, 203
        {"(01)09501101530003\\^1(10)AB", 10, "(01)09501101530003\xCC(10)AB"},
        {"a\\tb", 18, "a\tb"},                               // Ext Code 39 sends the tab as $I
        {"A\\x20B", 8, "A B"},
    };
    for (const auto& row : rows) {
        const auto r = RunCli(KVX_CLI, {"pattern", std::to_string(row.code), row.typed, "--esc"});
        EXPECT_EQ(r.status, 0) << row.typed << ": " << r.err;
        EXPECT_EQ(r.out, Elements(row.code, row.bytes)) << row.typed;
    }
    // Without --esc a backslash is a backslash.
    EXPECT_EQ(RunCli(KVX_CLI, {"pattern", "9", "a\\tb"}).out, Elements(9, "a\\tb"));
}

TEST(CliCharacters, WrongEscapeSequencesAreNamed) {
    const struct {
        const char* typed;
        const char* says;
    } rows[] = {
        {"AB\\q", "'\\q' (position 3) is not an escape sequence of --esc: \\0 \\E \\a \\b \\t \\n \\v \\f \\r \\e \\G "
                  "\\R \\\\ \\xNN \\dNNN \\^1 to \\^4 ('korvexa draw --help' lists them)"},
        {"\\x4G", "'\\x4G' (position 1) needs two hexadecimal digits (\\x00 to \\xFF)"},
        {"A\\x4", "'\\x4' (position 2) needs two hexadecimal digits (\\x00 to \\xFF)"},
        {"A\\d256", "'\\d256' (position 2) is out of range (\\d000 to \\d255)"},
        {"A\\d12", "'\\d12' (position 2) needs three decimal digits (\\d000 to \\d255)"},
        {"\\^5", "'\\^5' (position 1) is not a function character: \\^1 to \\^4 are FNC1 to FNC4"},
        {"\xC3\xA9\\", "'\\' (position 2) ends the data: a backslash is written '\\\\' with --esc"},  // characters, not bytes
    };
    for (const auto& row : rows) {
        const auto r = RunCli(KVX_CLI, {"pattern", "Code 128", row.typed, "--esc"});
        EXPECT_EQ(r.status, 1) << row.typed;
        EXPECT_EQ(r.err, std::string("korvexa: ") + row.says + "\n");
    }
    // The help lists every sequence.
    const std::string help = RunCli(KVX_CLI, {"draw", "--help"}).out;
    for (const char* s : {"\\0 ", "\\E ", "\\a ", "\\b ", "\\t ", "\\n ", "\\v ", "\\f ", "\\r ", "\\e ", "\\G ", "\\R ",
                          "\\\\ ", "\\xNN ", "\\dNNN ", "\\^1 ", "\\^4 "})
        EXPECT_NE(help.find(std::string("  ") + s), std::string::npos) << s;
}

class CharactersCliFolder : public kvxtest::CliFolder {};

// A refused character writes no file, in draw and in batch, where the line says which.
TEST_F(CharactersCliFolder, RefusalsWriteNothing) {
    const auto draw = Shell("echo '\xC2\xA3 12.50' | $K draw 'Code 128' - -o price.png");
    EXPECT_EQ(draw.status, 1);
    EXPECT_EQ(draw.err.find("korvexa: Code 128 would encode '\xC2\xA3' (position 1) as '#'"), 0u) << draw.err;
    EXPECT_FALSE(Exists("price.png"));
    const auto batch = Shell("printf 'GBP 12.50\\n\xC2\xA3 12.50\\nA\\\\tB\\n' | $K batch - --code 'Code 128' --esc -o '{n}.png'");
    EXPECT_EQ(batch.status, 1);
    EXPECT_NE(batch.err.find("korvexa: line 2: Code 128 would encode '\xC2\xA3' (position 1) as '#'"), std::string::npos)
        << batch.err;
    EXPECT_EQ(batch.out, "2 symbols written, 1 failed\n");
    EXPECT_EQ(Shell("ls").out, "1.png\n3.png\n");
}

// What the escapes give scans as it: ZXing reads the control and function characters.
TEST_F(CharactersCliFolder, EscapedCharactersScan) {
    if (Shell("/usr/bin/python3 -c 'import zxingcpp, PIL'").status != 0) GTEST_SKIP() << "no python3-zxing-cpp";
    ASSERT_EQ(Shell("$K draw 'Code 128' 'A\\tB\\GC\\^4#' --esc -o e.png").status, 0);
    ASSERT_EQ(Shell("$K draw 'Ext Code 39' 'a\\tb' --esc -o x.png").status, 0);
    const auto read = Shell(std::string("/usr/bin/python3 '") + KVX_SOURCE_DIR +
                            "/tests/cli/decode_symbol.py' --code39-extended e.png x.png");
    // FNC4 before '#' makes it 0xA3; the Code 39 pair $I is the tab.
    EXPECT_EQ(read.out, "Code128 A\\x09B\\x1DC\\xA3\nCode39 a\\x09b\n");
}

}  // namespace
