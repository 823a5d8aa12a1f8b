// The tool refuses data a standard or a scanner would reject (GS1 rules, check digits typed)
// with the library's message and exit status 1, draws it with --gs1-nocheck, and says why a
// drawing failed in terms of the data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "cli_fixture.h"

namespace {

class DataChecksCli : public kvxtest::CliFolder {};

constexpr const char* kNoCheck = " (--gs1-nocheck draws it anyway)";

TEST_F(DataChecksCli, DrawRefusesDataItsStandardRejects) {
    const struct {
        const char* arguments;
        std::string message;
    } cases[] = {
        {"GS1-128 '(01)12345678901234'", "(01): check digit is 1, not 4" + std::string(kNoCheck)},
        {"GS1-128 '(01)1234567890123'", "(01): 13 digits; (01) takes 14 digits" + std::string(kNoCheck)},
        {"GS1-128 '(17)251301'", "(17): month 13 at position 3" + std::string(kNoCheck)},
        {"GS1-128 0109501101530003",
         "GS1 data begins with an AI in parentheses, such as (01)09501101530003; this begins with '0'" +
             std::string(kNoCheck)},
        {"'Databar Expanded' '(01)98898765432107(3202)012345'", "(01): check digit is 6, not 7" + std::string(kNoCheck)},
        {"SSCC 106141411234567890", "SSCC check digit is 7, not 0" + std::string(kNoCheck)},
        {"EAN-14 12345678901234", "EAN-14 check digit is 1, not 4" + std::string(kNoCheck)},
        {"ISBN 0-306-40615-3", "ISBN check digit is 2, not 3"},
        {"ISSN 0317-8479", "ISSN check digit is 1, not 9"},
        {"ITF-14 12345678901234", "ITF-14 check digit is 1, not 4"},
        {"EAN-13 5901234123458", "EAN-13 check digit is 7, not 8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const auto r = Shell(std::string("$K draw ") + c.arguments + " -o x.png");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "korvexa: " + c.message + "\n");
        EXPECT_FALSE(Exists("x.png"));
        const auto p = Shell(std::string("$K pattern ") + c.arguments);
        EXPECT_EQ(p.status, 1);
        EXPECT_EQ(p.err, "korvexa: " + c.message + "\n");
        EXPECT_EQ(p.out, "");
    }
}

// --gs1-nocheck draws GS1 data as typed: a scanner reads the wrong check digit back.
TEST_F(DataChecksCli, Gs1NoCheckDrawsTheDataAsTyped) {
    const auto drawn = Shell("$K draw GS1-128 '(01)12345678901234' --gs1-nocheck --dpi 300 -o x.png");
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    EXPECT_EQ(drawn.err, "");
    EXPECT_EQ(ReadsBack("x.png", drawn.out), "");
    for (const char* data : {"'(01)1234567890123'", "'(17)251301'"})
        EXPECT_EQ(Shell(std::string("$K pattern GS1-128 ") + data + " --gs1-nocheck").status, 0) << data;
    if (std::system("command -v zbarimg >/dev/null 2>&1") != 0) GTEST_SKIP() << "zbarimg not installed";
    EXPECT_EQ(Shell("zbarimg -q --raw x.png").out, "0112345678901234\n");
    // The check digits typed are no GS1 rule: the option does not pass them.
    EXPECT_EQ(Shell("$K draw ISBN 0-306-40615-3 --gs1-nocheck -o i.png").status, 1);
}

TEST_F(DataChecksCli, ValidDataDrawsAndScans) {
    const auto r = Shell("$K draw GS1-128 '(01)09501101530003(17)250101(10)AB12' --whole-pixels --dpi 203 -o g.png"
                         " && $K draw ISBN 0-306-40615-2 --whole-pixels --dpi 203 -o i.png");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadsBack("g.png", r.out.substr(0, r.out.find('\n'))), "");
    EXPECT_EQ(ReadsBack("i.png", r.out.substr(r.out.find('\n') + 1)), "");
    if (std::system("command -v zbarimg >/dev/null 2>&1") != 0) GTEST_SKIP() << "zbarimg not installed";
    EXPECT_EQ(Shell("zbarimg -q --raw g.png").out, "01095011015300031725010110AB12\n");
    EXPECT_EQ(Shell("zbarimg -q --raw i.png").out, "9780306406157\n");
}

TEST_F(DataChecksCli, BatchNamesEachRowsFault) {
    Write("rows.csv",
          "(01)09501101530003,a.png\n"
          "(01)12345678901234,b.png\n"
          "0-306-40615-3,c.png,ISBN\n"
          "(17)250101,d.png\n");
    const auto r = Shell("$K batch rows.csv --code GS1-128");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "korvexa: line 2: (01): check digit is 1, not 4" + std::string(kNoCheck) + "\n"
              "korvexa: line 3: ISBN check digit is 2, not 3\n");
    EXPECT_EQ(r.out, "2 symbols written, 2 failed\n");
    EXPECT_EQ(ReadsBack("a.png"), "");
    EXPECT_EQ(ReadsBack("d.png"), "");
    EXPECT_FALSE(Exists("b.png"));
    const auto nocheck = Shell("$K batch rows.csv --code GS1-128 --gs1-nocheck");
    EXPECT_EQ(nocheck.err, "korvexa: line 3: ISBN check digit is 2, not 3\n");
    EXPECT_EQ(ReadsBack("b.png"), "");
}

// A failed drawing is told in terms of the data.
TEST_F(DataChecksCli, FailuresSayHowToMendTheData) {
    const struct {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"EAN-13 59012341234512", "EAN-13 takes 12 digits with --achk, 13 without; this has 14"},
        {"'Code 39' abc", "Code 39 cannot encode 'a' at position 1; it takes 0-9, A-Z, space and - . $ / + % (Ext Code 39 takes all of ASCII)"},
        {"UPC-E0 112345678902", "UPC-E0 takes a UPC-A number of number system 0 (its first digit)"},
    };
    for (const auto& c : cases) {
        const auto r = Shell(std::string("$K pattern ") + c.arguments);
        EXPECT_EQ(r.status, 1) << c.arguments;
        EXPECT_EQ(r.err, std::string("korvexa: ") + c.message + "\n");
    }
}

}  // namespace
