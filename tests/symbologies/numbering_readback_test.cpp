// Public examples of ISBN, ISSN, ISMN and PZN numbers, drawn through the exports and read back by
// ZXing-C++: the symbol must state the number the numbering agency gives for each.
#include <gtest/gtest.h>

#include <string>

#include "korvexa.h"
#include "korvexa_platform.h"
#include "support/symbol_image.h"

namespace {

TEST(NumberingExamples, ReadBackAsTheNumberTheyStand) {
    if (!kvxtest::HaveDecoder()) GTEST_SKIP() << "ZXing-C++ not built in";
    struct Case {
        int32_t code;
        const char* data;
        const char* format;
        const char* read;
        const char* why;
    } cases[] = {
        {38, "0-306-40615-2", "EAN-13", "9780306406157", "ISBN-10 in the 978 prefix"},
        {38, "978-3-16-148410-0", "EAN-13", "9783161484100", "ISBN-13"},
        {38, "99921-58-10-7", "EAN-13", "9789992158104", "ISBN-10 of a five-digit group"},
        {38, "0-8044-2957-X", "EAN-13", "9780804429573", "ISBN-10 with the check character X"},
        {38, "9789758154", "EAN-13", "9789789758159", "ISBN-10 of group 978, which begins like the prefix"},
        {38, "979-0637659", "EAN-13", "9789790637658", "ISBN-10 of group 979"},
        {38, "979-10-90636-07-1", "EAN-13", "9791090636071", "ISBN-13 in the 979 prefix"},
        {48, "0317-8471", "EAN-13", "9770317847001", "ISSN"},
        {48, "2049-3630", "EAN-13", "9772049363002", "ISSN with the check digit 0"},
        {48, "9777-5940", "EAN-13", "9779777594005", "ISSN beginning 977, like the prefix"},
        {48, "9770317847001", "EAN-13", "9770317847001", "ISSN in its EAN-13 form"},
        {49, "M-2306-7118-7", "EAN-13", "9790230671187", "ISMN-10"},
        {49, "979-0-2600-0043-8", "EAN-13", "9790260000438", "ISMN-13"},
        {49, "M-9791-7475-8", "EAN-13", "9790979174758", "ISMN-10 whose digits begin 979"},
        {67, "123456", "Code39", "-1234562", "PZN: six digits get their check digit"},
        {67, "4908802", "Code39", "-4908802", "seven-digit PZN with its check digit"},
        {67, "04908802", "Code39", "-04908802", "eight-digit PZN, the same product since 2013"},
        {67, "12345678", "Code39", "-12345678", "eight-digit PZN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.data) + ": " + c.why);
        const int live = KvxLiveObjects();
        BarParams p = kvxtest::Block(c.code, c.data);
        LOGFONTA font = kvxtest::TestFont(8);
        const bool pzn = c.code == 67;
        const RECT rect = pzn ? RECT{0, 0, 3600, 1600} : RECT{0, 0, 3900, 2700};
        const kvxtest::GreyImage image = kvxtest::RenderSymbol(p, font, rect, rect.right / 5, rect.bottom / 5, 20);
        EXPECT_EQ(KvxLiveObjects(), live);
        ASSERT_EQ(p.errcode, 0);
        ASSERT_FALSE(image.empty());
        const kvxtest::Decoded d = kvxtest::DecodeLinear(image, c.format);
        EXPECT_TRUE(d.ok);
        EXPECT_EQ(d.text, c.read);
    }
}

}  // namespace
