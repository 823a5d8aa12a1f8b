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
    // The library's character check (KvxCheckCharacters) decides; the tool shows its message in
    // UTF-8 and says how --esc writes what Code 128 takes.
    const std::string code128Takes =
        ": it takes the ASCII characters from space to '~', control characters, and FNC1 to FNC4 through its control "
        "codes (with --esc: control characters as \\t or \\xNN, FNC1 to FNC4 as \\^1 to \\^4)";
    const struct {
        std::initializer_list<std::string> args;  // after "pattern"
        std::string says;                         // the whole message after "korvexa: "
    } rows[] = {
        // Code 128's set A takes 0x80 to 0xC3 as control characters: '£' (0xA3) would scan as '#'.
        {{"Code 128", "\xC2\xA3 12.50"}, "Code 128 would encode '\xC2\xA3' (position 1) as '#'" + code128Takes},
        {{"Code 128", "\xE2\x82\xAC 5"}, "Code 128 would encode '\xE2\x82\xAC' (position 1) as '\\0'" + code128Takes},
        // A byte the drawing refuses: its description names it.
        {{"Code 128", "Gr\xC3\xBC\xC3\x9F" "e"},
         "Code 128 cannot encode '\xC3\xBC' (position 3): it takes the ASCII characters from space to '~', control "
         "characters, and FNC1 to FNC4 through its control codes"},
        {{"Code 39", "A*B"}, "Code 39 cannot encode '*' (position 2) as itself: it takes 0-9, A-Z, space and - . $ / + % "
                             "(Ext Code 39 takes all of ASCII)"},
        {{"RM4SCC", "sn34rd"}, "RM4SCC cannot encode 's' (position 1) as itself: it takes 0-9 and A-Z (spaces may "
                               "separate them)"},
        // GS1 data that the GS1 rules are not asked about is still checked for its characters.
        {{"GS1-128", "(10)AB\xC2\xA3", "--gs1-nocheck"},
         "GS1-128 would encode '\xC2\xA3' (position 7) as '#': it takes ASCII characters (GS1 data: its application "
         "identifiers and their values)"},
        {{"FIM A", "A"}, "FIM A draws a fixed pattern and encodes no data: leave the data empty"},
        {{"Code 39", "A\\0", "--esc"}, "'\\0' (position 2) is NUL, which only Code 128 encodes: Code 39 cannot"},
        {{"Code 93", "A\\^1", "--esc"}, "'\\^1' (position 2) is FNC1, a function character of Code 128 and GS1-128: "
                                        "Code 93 has none"},
    };
    for (const auto& row : rows) {
        std::vector<std::string> args = {"pattern"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const auto r = RunCli(KVX_CLI, args);
        EXPECT_EQ(r.status, 1) << *row.args.begin() << " " << *(row.args.begin() + 1) << ": " << r.out;
        EXPECT_EQ(r.err, "korvexa: " + row.says + "\n");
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
        {"ab\\^4c", 9, "ab\xCA" "c"},                        // the code sets are the library's choice:
        {"AB\\^4C\\^4", 9, "AB\xCB" "C\xCB"},              // ABC is drawn in set A
        {"\\t\\^4", 9, "\t\xCB"},                            // after a control character: set A
        {"\\0ab", 63, "\x80" "ab"},                          // NUL shifted into set A
        {"(01)09501101530003\\^1(10)AB", 10, "(01)09501101530003\xCC(10)AB"},
        {"a\\tb", 18, "a\tb"},                               // Ext Code 39 sends the tab as $I
        {"A\\x20B", 8, "A B"},
    };
    for (const auto& row : rows) {
        const auto r = RunCli(KVX_CLI, {"pattern", std::to_string(row.code), row.typed, "--esc"});
        EXPECT_EQ(r.status, 0) << row.typed << ": " << r.err;
        EXPECT_EQ(r.out, Elements(row.code, row.bytes)) << row.typed;
    }
    // Data taken as written stays in its start set: set A for Subtype A.
    EXPECT_EQ(RunCli(KVX_CLI, {"pattern", "62", "\\^4A", "--esc", "--ex2"}).out, Elements(62, "\xCB" "A", KVX_FLAG_EX2));
    EXPECT_EQ(RunCli(KVX_CLI, {"pattern", "9", "a\\^4b", "--esc", "--ex2"}).out, Elements(9, "a\xCA" "b", KVX_FLAG_EX2));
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
