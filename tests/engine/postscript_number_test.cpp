// The number form and the lines of the PostScript recording.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/postscript.h"

namespace {

struct NumberCase {
    double value;
    const char* text;
    const char* why;
};

TEST(PostScriptNumber, EightSignificantDigitsWithThePointKept) {
    const NumberCase cases[] = {
        {12.0, "12.", "whole number keeps its point"},
        {0.5, "0.5", "exponent -1 is still fixed"},
        {0.0, "0.", "zero"},
        {42.0, "42.", "whole number"},
        {-3.25, "-3.25", "negative"},
        {113.385826771653, "113.38583", "rounded to 8 significant digits"},
        {42.519685039370, "42.519685", "rounded to 8 significant digits"},
        {0.05, "5.e-002", "exponent -2 switches to the exponent form"},
        {12345678.0, "12345678.", "exponent 7 is fixed"},
        {123456789.0, "1.2345679e+008", "exponent 8 switches to the exponent form"},
        {0.0123, "1.23e-002", "mantissa zeros dropped"},
        {99999999.5, "1.e+008", "rounding carries into a new exponent"},
        {0.0999999999, "0.1", "rounding lifts the exponent back to -1"},
    };
    for (const NumberCase& c : cases) EXPECT_EQ(kvx::PsNumber(c.value), c.text) << c.why;
}

TEST(PostScriptRecording, StopsAtTheCapacityInsteadOfGrowingPastIt) {
    kvx::PostScriptRecording rec;
    rec.Reset();
    const std::string line(1000, 'x');
    for (int i = 0; i < 2100; ++i) rec.Append(line);
    EXPECT_TRUE(rec.overflowed);
    EXPECT_LT(rec.buffer.size(), kvx::kPostScriptCapacity);
    EXPECT_EQ(rec.buffer.size(), 1999000u);
    rec.Reset();
    EXPECT_FALSE(rec.overflowed);
    EXPECT_TRUE(rec.buffer.empty());
}

}  // namespace

// The face name is one PostScript name: a byte that would end it and let the rest of the name
// run as PostScript (a tab, a line end, a delimiter, a control byte) becomes '&' as a space does.
TEST(PostScriptRecording, FaceNameStaysOneNameToken) {
    struct Row {
        const char* face;
        const char* name;
    } rows[] = {
        {"Arial", "/Arial findfont"},
        {"Times New Roman", "/Times&New&Roman findfont"},
        {"X\tfindfont\t(pwned)=\t%", "/X&findfont&&pwned&=&& findfont"},
        {"A\r\nquit", "/A&&quit findfont"},
        {"a<b>[c]{d}/e", "/a&b&&c&&d&&e findfont"},
        {"\x01\x7f\x89\xc7" "a", "/&&&\xc7" "a findfont"},  // from 0xA0 bytes are name characters
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.face);
        kvx::PostScriptRecording rec;
        LOGFONTA font{};
        std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", row.face);
        rec.Font(font);
        EXPECT_EQ(rec.buffer.substr(0, rec.buffer.find(" [")), row.name);
        const std::string line = rec.buffer.substr(0, rec.buffer.size() - 2);
        EXPECT_EQ(rec.buffer.substr(line.size()), "\r\n");
        EXPECT_EQ(line.find_first_of("\t\r\n%"), std::string::npos) << "one line, no comment";
    }
}
