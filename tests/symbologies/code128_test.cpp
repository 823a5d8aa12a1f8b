// Code 128 preparation (code-set selection, controls, ex1/ex2), symbol values, check
// characters, errors and module strings.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "code128_helpers.h"
#include "korvexa.h"
#include "params/catalogue.h"
#include "symbologies/linear/code128.h"

namespace kvx {
namespace {

using test::Code128Controls;
using test::PublishedPattern;
using test::PublishedStop;
using test::ReadValues;
using test::Tokens;
using test::ValueDump;

// Checks the Code 128 encoder stage by stage: raw data becomes a prepared string with start,
// switch and shift codes, then symbol values ending in the check character, then a string of
// modules. Most tests go through Prepare, which passes the current control slots on as a snapshot.
// Those slots and their flag are shared state changed by set128Controls, so a test must set them
// before it prepares anything. Tables pin down chosen cases, and the later tests read the values
// back with ReadValues to compare them with the input.
constexpr int32_t kEx1 = KVX_FLAG_EX1;
constexpr int32_t kEx2 = KVX_FLAG_EX2;

// Code128BranchData must run first: it builds the string for the given code, which PrepareCode128
// then rewrites in place. The 0 selects the plain mode; code 10 needs 1 there, so the random test
// makes both calls itself.
std::string Prepare(int32_t code, std::string_view data, int32_t flags) {
    std::string s = Code128BranchData(code, data, Code128SlotsSnapshot());
    PrepareCode128(s, 0, flags, Code128SlotsSnapshot());
    return s;
}

// The values column lists the start value and the characters, then the check value after the bar.
// For "1234" that is 105, 12, 34, and 105 + 1*12 + 2*34 = 185, which leaves 82 modulo 103.
struct PrepareCase {
    int32_t code;
    const char* data;
    int32_t flags;
    const char* prepared;
    const char* values;  // empty: not checked
    const char* why;
};

class Code128Prepare : public Code128Controls {};

TEST_F(Code128Prepare, SelectsStartCodeSetsAndShifts) {
    // Literals such as "\x01" "cd" are split because a hex escape takes in every hex digit after
    // it; joined, the c and d would become part of the escape. The two "12345" rows for code 9
    // differ in one value: leaving set C through CodeA (101) gives check 57, through CodeB (100)
    // under ex2 it gives 54.
    const PrepareCase cases[] = {
        {9, "A", 0, "StartA A", "103 33 | 33", "one common character starts in set A"},
        {9, "ABC", 0, "StartA A B C", "103 33 34 35 | 0", "check sum 309 is 0 modulo 103"},
        {9, "123", 0, "StartA 1 2 3", "103 17 18 19 | 7", "three digits are not worth set C"},
        {9, "1234", 0, "StartC 12 34", "105 12 34 | 82", "four leading digits start in set C"},
        {9, "12345", 0, "StartC 12 34 CodeA 5", "105 12 34 101 21 | 57", "lone final digit leaves set C"},
        {9, "abc", 0, "StartB a b c", "104 65 66 67 | 90", "lower case starts in set B"},
        {9, "1234abc", 0, "StartC 12 34 CodeB a b c", "105 12 34 100 65 66 67 | 35", "set C to B"},
        {9, "abc1234", 0, "StartB a b c CodeC 12 34", "104 65 66 67 99 12 34 | 29", "four digits switch to C"},
        {9, "AB\x01" "cd", 0, "StartA A B 0x01 CodeB c d", "", "two set-B characters switch"},
        {9, "ab\x01" "c", 0, "StartB a b Shift 0x01 c", "104 65 66 98 65 67 | 57", "one set-A character shifts"},
        {9, "ab\x01\x02" "c", 0, "StartB a b CodeA 0x01 0x02 CodeB c", "", "two set-A characters switch"},
        {9, "a12345b", 0, "StartB a CodeC 12 34 CodeB 5 b", "", "odd run: last digit stays in B"},
        {9, "a1234567b", 0, "StartB a CodeC 12 34 56 CodeB 7 b", "", "odd run of seven"},
        {9, "1234\x01", 0, "StartC 12 34 CodeA 0x01", "", "control character after set C"},
        {9, "1234\x01\x02", 0, "StartC 12 34 CodeA 0x01 0x02", "", "two control characters after set C"},
        {9, "AB\x7F", 0, "StartB A B 0x7F", "104 33 34 95 | 78", "DEL is set B only"},
        {9, "A\xC5", 0, "StartB A DEL", "104 33 95 | 18", "the DEL control is set B only as well"},
        {62, "Abc", 0, "StartA A CodeB b c", "103 33 100 66 67 | 81", "subtype A keeps its start"},
        {62, "abc", 0, "StartA CodeB a b c", "", "first character after a given start is looked at"},
        {63, "\x01", 0, "StartB CodeA 0x01", "", "subtype B with a control character"},
        {63, "1234", 0, "StartB 1 2 3 4", "104 17 18 19 20 | 88", "subtype B: no set C for the first digits"},
        {63, "12345", 0, "StartB 1 CodeC 23 45", "104 17 99 23 45 | 53", "subtype B then set C"},
        {9, "AB 12 34", kEx1, "StartA A B CodeC 12 34", "", "ex1 removes the spaces"},
        {9, "AB 12", 0, "StartA A B   1 2", "", "spaces kept without ex1"},
        {9, "12345", kEx2, "StartC 12 34 CodeB 5", "105 12 34 100 21 | 54", "simple optimiser ends in set B"},
        {9, "ab123c", kEx2, "StartB a b 1 2 3 c", "", "three digits stay in set B"},
        {9, "abc12345def", kEx2, "StartB a b c CodeC 12 34 CodeB 5 d e f", "", "odd run in the simple optimiser"},
        {9, "a\x01" "b", kEx2, "StartB a Shift 0x01 b", "104 65 98 65 66 | 0", "set B lacks control characters"},
        {9, "ab\xC8\x01", kEx2, "a b Shift 0x01", "104 65 66 98 65 | 31", "manual mode: taken as written"},
        {9, "\xCF" "1234", kEx2, "StartC 12 34", "105 12 34 | 82", "manual mode with a start code"},
        {9, "\xC6" "AB", 0, "FNC3 A B", "104 96 33 34 | 59", "leading control: no optimisation"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string prepared = Prepare(c.code, c.data, c.flags);
        EXPECT_EQ(Tokens(prepared), c.prepared);
        // Rows with an empty values column are compared by their tokens alone.
        if (*c.values) {
            int32_t err = 0;
            EXPECT_EQ(ValueDump(Code128Values(prepared, false, err)), c.values);
            EXPECT_EQ(err, 0);
        }
    }
}

// The steps build on each other: slot 7 is set once and used until the flag is cleared, so the
// order of the blocks matters.
TEST_F(Code128Prepare, CustomControlSlots) {
    ASSERT_EQ(set128Controls(7, '~'), -1);  // FNC1, and sets the custom-controls flag
    EXPECT_EQ(get128Controls(-1), -1);
    EXPECT_EQ(get128Controls(7), '~');
    // Two digits on either side of the FNC1 are too few for set C, whereas the next line has four
    // on each side and stays in set C across the FNC1.
    EXPECT_EQ(Tokens(Prepare(9, "12~34", 0)), "StartA 1 2 FNC1 3 4");
    EXPECT_EQ(Tokens(Prepare(9, "1234~5678", 0)), "StartC 12 34 FNC1 56 78");
    // The character after an FNC1 must belong to the current set.
    EXPECT_EQ(Tokens(Prepare(9, "\x01~b", 0)), "StartA 0x01 FNC1 CodeB b");
    EXPECT_EQ(Tokens(Prepare(9, "b~\x01", 0)), "StartB b FNC1 CodeA 0x01");

    // Slot 8 read back as Start A for code 62 while the flag is set.
    ASSERT_EQ(set128Controls(8, '{'), -1);
    EXPECT_EQ(Tokens(Prepare(62, "Abc", 0)), "StartA A CodeB b c");

    // A negative index addresses the flag instead of a slot.
    ASSERT_EQ(set128Controls(-5, 0), -1);  // clears the flag, the slots stay
    EXPECT_EQ(get128Controls(-1), 0);
    EXPECT_EQ(get128Controls(7), '~');
    // With the flag off '~' is plain data again although slot 7 still holds it. Set A has no '~',
    // so the start moves from A to B.
    EXPECT_EQ(Tokens(Prepare(9, "12~34", 0)), "StartB 1 2 ~ 3 4");
}

// Valid slots are 0 to 11, and a refused write returns 0 without touching slots or flag. The test
// relies on the slots holding their defaults when it begins.
TEST_F(Code128Prepare, ControlSlotExportsOutOfRange) {
    EXPECT_EQ(set128Controls(12, '~'), 0);
    EXPECT_EQ(get128Controls(12), 0);
    EXPECT_EQ(get128Controls(-1), 0);  // index 12 did not set the flag
    // The defaults equal the internal codes used in the tables: slot 0 is 0xC5 (DEL), slot 3 is
    // 0xC8 (Shift), slot 7 is 0xCC (FNC1) and slot 10 is 0xCF (Start C).
    for (int k = 0; k < 12; ++k) EXPECT_EQ(get128Controls(k), 197 + k) << "slot " << k;
    EXPECT_EQ(set128Controls(11, 0xFF), -1);
    EXPECT_EQ(get128Controls(11), 255);  // unsigned
}

TEST_F(Code128Prepare, TranslateAndEmbeddedControls) {
    std::string empty;
    EXPECT_EQ(TranslateControls(empty, Code128SlotsSnapshot()), 0);
    set128Controls(7, '~');
    // Slot 3 is assigned after slot 7 yet wins, so the match goes by slot index and not by the
    // order of the calls: "a~b" gets the Shift of slot 3, not FNC1.
    set128Controls(3, '~');  // a later slot with the same character never matches
    std::string s = "a~b";
    EXPECT_EQ(TranslateControls(s, Code128SlotsSnapshot()), -1);
    EXPECT_EQ(Tokens(s), "a Shift b");
    // Empty data stays empty; no start code is put in front of it.
    std::string none;
    PrepareCode128(none, 0, 0, Code128SlotsSnapshot());
    EXPECT_TRUE(none.empty());

    EXPECT_EQ(HasEmbeddedControls(""), 0);
    EXPECT_EQ(HasEmbeddedControls("\xC8"), 0);    // the first character is not looked at
    EXPECT_EQ(HasEmbeddedControls("ab~"), 0);     // 0x7E is data
    EXPECT_EQ(HasEmbeddedControls("ab\x7F"), 1);
    EXPECT_EQ(HasEmbeddedControls("a\xCC" "1"), 1);
}

struct ErrorCase {
    int32_t code;
    const char* data;
    int32_t flags;
    int32_t errcode;
    const char* why;
};

TEST_F(Code128Prepare, RefusedData) {
    // Most rows use ex2 with a leading start code or a subtype, which keeps the data as written so
    // that a bad sequence reaches the value stage. In set C the two errors differ by position:
    // "1A" fails inside a pair begun by a digit and gives 4, while "12AB" meets a letter where a
    // pair should begin and gives 5.
    const ErrorCase cases[] = {
        {9, "AB\xD0", 0, 4, "the NUL control has no symbol value"},
        {9, "AB\xE0", 0, 4, "byte above the internal codes"},
        {9, "\xCF" "1A", kEx2, 4, "set C pair with a non-digit second character"},
        {9, "\xCF" "123", kEx2, 4, "lone digit before the end in set C"},
        {9, "\xCF" "12AB", kEx2, 5, "letter met in set C"},
        {9, "\xCF" "12\x01", kEx2, 4, "control character met in set C"},
        {62, "abc", kEx2, 4, "set A has no lower case (subtype data is not optimised with ex2)"},
        {63, "a\x01", kEx2, 4, "set B has no control characters"},
        {9, "A\xC5", kEx2, 0, "a leading common character and DEL in set B"},
        {9, "\xCD" "A\xC5", kEx2, 4, "DEL in set A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        int32_t err = 0;
        const std::string modules = EncodeCode128(c.code, c.data, c.flags, Code128SlotsSnapshot(), err);
        // The prepared tokens are printed on a mismatch, since they show which set the refused
        // character was met in.
        EXPECT_EQ(err, c.errcode) << Tokens(Prepare(c.code, c.data, c.flags));
    }
}

TEST_F(Code128Prepare, ModuleStringOfOneCharacter) {
    int32_t err = 0;
    const std::string m = EncodeCode128(9, "A", 0, Code128SlotsSnapshot(), err);
    EXPECT_EQ(err, 0);
    // The pattern of 'A' appears twice because the check value is (103 + 33) mod 103 = 33, the
    // value of 'A' itself. The length is 1 + 3*11 + 13 + 1 = 48.
    EXPECT_EQ(m, std::string("0") + "11010000100" + "10100011000" + "10100011000" + "1100011101011" + "0");
    EXPECT_EQ(m.size(), 48u);
}

// The module string is the value patterns in order, with the stop pattern and light ends.
TEST_F(Code128Prepare, ModuleStringFollowsValues) {
    for (const char* data : {"1234abc", "ab\x01" "c", "Hello, World 2026!", "a1234567b"}) {
        SCOPED_TRACE(data);
        int32_t err = 0;
        const std::string prepared = Prepare(9, data, 0);
        const std::vector<int> values = Code128Values(prepared, false, err);
        const std::string m = BuildCode128Symbol(prepared, false, err);
        ASSERT_EQ(err, 0);
        std::string expected = "0";
        for (int v : values) expected += PublishedPattern(v);
        expected += PublishedStop() + "0";
        EXPECT_EQ(m, expected);
    }
}

TEST(Code128Width, BarInfoCountsPreparedCharacters) {
    struct Case {
        int32_t code;
        const char* data;
        int32_t flags;
        int32_t width;
        const char* why;
    } cases[] = {
        // n counts the bytes of the prepared string (a digit pair counts two), plus 1 for code 10
        {10, "(01)12345678901231", 0, (11 * (17 + 1) + 24) * 50, "Start C and sixteen digits, plus FNC1"},
        {10, "12345", 0, (11 * (7 + 1) + 24) * 50, "Start C, 1 2 3 4, CodeA, 5, plus FNC1"},
        {10, "12 34 56 78", kEx1, (11 * (9 + 1) + 24) * 50, "ex1 removes the spaces"},
        {10, "(10)AB(21)CD", 0, (11 * (10 + 1) + 24) * 50, "FNC1 separator counted, parentheses not"},
        {45, "1234567890123", 0, (11 * 15 + 24) * 50, "EAN-14 data prepared in plain mode"},
        {10, "1", 0, (11 * 1 + 24) * 50, "one character is not prepared"},
        {10, "(10)ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ", 0, 16500, "capped"},
        {9, "ABCDEF", 0, 0, "no width unit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        BarParams p{};
        std::strcpy(p.data, c.data);
        p.flags = c.flags;
        ASSERT_EQ(BarInfo(nullptr, c.code, &p), c.code);
        EXPECT_EQ(p.width, c.width);
        EXPECT_STREQ(p.data, c.data);  // prepared on a copy
    }
}

// Random byte strings of 1 to 80 characters: every one is encoded or refused with its code,
// and ASCII data in the automatic modes reads back exactly.
TEST_F(Code128Prepare, RandomDataEncodesOrIsRefused) {
    // The fixed seed makes each run produce the same strings, so a failing round can be repeated.
    std::mt19937 rng(128);
    const char alphabetAscii[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz !~\x01\x02\x1F\x7F";
    for (int round = 0; round < 20000; ++round) {
        const size_t length = 1 + rng() % 80;
        const int kind = static_cast<int>(rng() % 4);
        std::string data;
        for (size_t i = 0; i < length; ++i) {
            // Adding 1 keeps NUL out of the data, here and in the next kind.
            if (kind == 0) data += static_cast<char>(1 + rng() % 255);  // any byte
            else if (kind == 1) data += static_cast<char>(1 + rng() % 127);
            else if (kind == 2) data += static_cast<char>('0' + rng() % 10);
            else data += alphabetAscii[rng() % (sizeof alphabetAscii - 1)];
        }
        const int32_t code = round % 4 == 0 ? 9 : round % 4 == 1 ? 62 : round % 4 == 2 ? 63 : 10;
        const bool gs1 = code == 10;
        const int32_t flags = (rng() % 2 ? kEx1 : 0) | (rng() % 3 == 0 ? kEx2 : 0);
        // Cycles of 4 and 7 share no factor, so within 28 rounds each code meets both flag states.
        // The other branch clears only the flag; a '~' left in slot 7 then has no effect.
        if (round % 7 == 0) set128Controls(7, '~');
        else set128Controls(-1, 0);

        SCOPED_TRACE(Tokens(data));
        std::string prepared = Code128BranchData(code, data, Code128SlotsSnapshot());
        PrepareCode128(prepared, gs1 ? 1 : 0, flags, Code128SlotsSnapshot());
        int32_t err = 0;
        const std::vector<int> values = Code128Values(prepared, gs1, err);
        int32_t buildErr = 0;
        const std::string modules = BuildCode128Symbol(prepared, gs1, buildErr);
        ASSERT_EQ(err, buildErr);
        ASSERT_TRUE(err == 0 || err == 4 || err == 5) << err;
        // ASCII data through either optimiser is never refused and reads back as the data.
        const bool custom = get128Controls(-1) != 0;
        // Under ex2 only code 9 is optimised, and only if no control is embedded.
        // HasEmbeddedControls skips the first character, hence the separate test of data[0].
        const bool optimised = (flags & kEx2) == 0 ||
                               (code == 9 && !HasEmbeddedControls(data) && static_cast<unsigned char>(data[0]) <= 0x7E);
        // Kind 0 may hold bytes above 127, and custom slots turn '~' into FNC1, so neither can be
        // expected to read back as the input.
        const bool roundTrip = kind != 0 && !custom && optimised && !gs1;
        if (roundTrip) ASSERT_EQ(err, 0) << Tokens(prepared);
        if (err != 0) continue;
        // Eleven modules for each value, 13 for the stop pattern and a light module at both ends.
        ASSERT_EQ(modules.size(), 11 * values.size() + 13 + 2);
        const std::optional<std::string> read = ReadValues(values);
        ASSERT_TRUE(read.has_value()) << ValueDump(values);
        if (roundTrip) {
            std::string expected = data;
            // ex1 drops the spaces during preparation, so they must be missing from the expected
            // text as well.
            if (flags & kEx1) std::erase(expected, ' ');
            EXPECT_EQ(*read, expected) << Tokens(prepared);
        }
    }
}

// Prepared strings longer than 96 bytes (80 characters with many inserted codes) are encoded whole.
TEST_F(Code128Prepare, LongPreparedStringsAreEncodedWhole) {
    // Each length is one start code, 80 data bytes and the inserted codes. In the second row 20
    // groups need 20 switches to set A but only 19 back to B, as Start B already covers the first
    // group: 39. The third row likewise has 16 CodeC and 15 CodeB.
    const struct {
        std::string data;
        size_t preparedLength;
        const char* why;
    } cases[] = {
        {[] { std::string s; for (int i = 0; i < 40; ++i) s += "a\x01"; return s; }(), 1 + 80 + 40, "a Shift per pair"},
        {[] { std::string s; for (int i = 0; i < 20; ++i) s += "ab\x01\x02"; return s; }(), 1 + 80 + 39, "a switch per pair"},
        {[] { std::string s; for (int i = 0; i < 16; ++i) s += "a1234"; return s; }(), 1 + 80 + 31, "CodeC and CodeB by turns"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_EQ(c.data.size(), 80u);
        const std::string prepared = Prepare(9, c.data, 0);
        EXPECT_EQ(prepared.size(), c.preparedLength) << Tokens(prepared);
        int32_t err = 0;
        const std::vector<int> values = Code128Values(prepared, false, err);
        EXPECT_EQ(err, 0);
        // ReadValues returns an optional, and an empty one never equals a string, so unreadable
        // values fail here too.
        EXPECT_EQ(ReadValues(values), c.data);
    }
}

// Every ASCII character (1..127) survives every optimiser, subtype and position.
TEST_F(Code128Prepare, EveryAsciiCharacterReadsBack) {
    for (int32_t code : {9, 62, 63}) {
        for (int32_t flags : {0, kEx2}) {
            for (int c = 1; c < 128; ++c) {
                // The surroundings put the character alone, in set B, among characters common to A
                // and B, next to set C digits and among set A controls. A digit inside "1234" on
                // both sides also makes an odd run of nine.
                for (const std::string& around : {std::string(""), std::string("ab"), std::string("AB"),
                                                  std::string("1234"), std::string("\x01\x02")}) {
                    const std::string data = around + static_cast<char>(c) + around;
                    // With ex2, DEL counts as an embedded control and the subtypes bring their own
                    // start code. Both are then encoded as written, where a character missing from
                    // the current set is refused.
                    if (flags == kEx2 && (c == 0x7F || code != 9)) continue;  // manual data
                    SCOPED_TRACE(Tokens(data));
                    const std::string prepared = Prepare(code, data, flags);
                    int32_t err = 0;
                    const std::vector<int> values = Code128Values(prepared, false, err);
                    ASSERT_EQ(err, 0) << Tokens(prepared);
                    EXPECT_EQ(ReadValues(values), data) << Tokens(prepared) << " / " << ValueDump(values);
                }
            }
        }
    }
}

}  // namespace
}  // namespace kvx
