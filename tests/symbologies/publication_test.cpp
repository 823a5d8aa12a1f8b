// ISBN, ISSN and ISMN conversion to EAN-13 data and the publication number line.
#include <gtest/gtest.h>

#include "korvexa.h"
#include "symbologies/common/check_digits.h"
#include "symbologies/linear/ean_check.h"
#include "symbologies/linear/publication.h"

namespace kvx {
namespace {

TEST(FormatIssn, ComputesTheCheckCharacter) {
    struct Case {
        const char* text;
        const char* issn;
    } cases[] = {
        {"0317-8471", "0317-8471"},     // correct check character kept
        {"03178479", "0317-8471"},      // wrong check character replaced
        {"0317847", "0317-8471"},       // seven digits are enough
        {"0317-8471/05", "0317-8471"},  // cut at the slash
        {"0378-5955", "0378-5955"},     // check 5
        {"1050-124X", "1050-124X"},     // check 10 is X
        {"0000-0000", "0000-0000"},     // check 11 is 0
        {"2049-363", "2049-3630"},      // hyphenated: digits kept, 7 of them
        {"031-78", ""},                 // too few characters
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatIssn(c.text), c.issn) << c.text;
}

struct ConversionCase {
    int32_t code;
    const char* data;
    int32_t errcode;
    int32_t workingCode;
    int32_t dlen;
    const char* ean;   // EAN-13 data (12 digits) followed by the add-on
    const char* line;  // publication number line
};

TEST(ConvertPublication, ToEan13Data) {
    const ConversionCase cases[] = {
        {38, "0-306-40615-2", 0, 0, 12, "978030640615", "ISBN 978-0-306-40615-7"},      // ISBN-10 gets 978-
        {38, "9780306406157", 0, 0, 12, "978030640615", "ISBN 9780306406157"},          // already EAN form
        {38, "979-10-90636-07-1", 0, 0, 12, "979109063607", "ISBN 979-10-90636-07-1"},  // 979 kept
        {38, "0-8044-2957-X", 0, 0, 12, "978080442957", "ISBN 978-0-8044-2957-3"},      // X check replaced
        {38, "0-306-40615", 0, 0, 12, "978030640615", "ISBN 978-0-306-40615"},        // no check given: kept
        {38, "0-306-40615-2/12", 0, 2, 14, "97803064061512", "ISBN 978-0-306-40615-7"},  // two-digit add-on
        {38, "0-306-40615-2/51234", 0, 3, 17, "97803064061551234", "ISBN 978-0-306-40615-7"},
        {54, "0-306-40615-2 12", 0, 2, 14, "97803064061512", "ISBN 978-0-306-40615-7 "},  // last two
        {55, "978030640615751234", 0, 3, 17, "97803064061551234", "ISBN 9780306406157"},  // last five
        {48, "0317-8471", 0, 0, 12, "977031784700", "ISSN 0317-8471"},                  // issue 00
        {48, "03178479", 0, 0, 12, "977031784700", "ISSN 0317-8471"},                   // check replaced
        {48, "0317-8471 05", 0, 0, 12, "977031784705", "ISSN 0317-8471"},               // issue digits
        {48, "9770317847001", 0, 0, 12, "977031784700", "ISSN 0317-8471"},              // EAN form
        {48, "0317-8471/07", 0, 2, 14, "97703178470007", "ISSN 0317-8471"},             // add-on after '/'
        {56, "0317847103", 0, 2, 14, "97703178470003", "ISSN 0317-8471"},               // last two
        {48, "12345", KVX_ERR_LENGTH, 0, 12, "", ""},                                   // too short
        {49, "M-2306-7118-7", 0, 0, 12, "979023067118", "ISMN M-2306-7118-7"},          // M is 979-0
        {49, "979-0-2306-7118-7", 0, 0, 12, "979023067118", "ISMN 979-0-2306-7118-7"},  // new form
        {49, "M-2306-7118-7/12", 0, 0, 12, "979023067118", "ISMN M-2306-7118-7"},       // no add-on
        // Short forms that begin like an EAN prefix: the digit count tells them apart.
        {38, "9789758154", 0, 0, 12, "978978975815", "ISBN 978-9789758159"},           // ISBN-10, group 978
        {38, "979-0637659", 0, 0, 12, "978979063765", "ISBN 978-979-0637658"},         // ISBN-10, group 979
        {38, "979-0637659/12", 0, 2, 14, "97897906376512", "ISBN 978-979-0637658"},    // ... with an add-on
        {55, "979063765951234", 0, 3, 17, "97897906376551234", "ISBN 978-9790637658"}, // ... add-on by code
        {38, "978-975-815", 0, 0, 12, "978978975815", "ISBN 978-978-975-815"},         // ISBN-10 without check
        {48, "9777-5940", 0, 0, 12, "977977759400", "ISSN 9777-5940"},                 // ISSN beginning 977
        {48, "9777-5940 05", 0, 0, 12, "977977759405", "ISSN 9777-5940"},              // ... with issue digits
        {56, "9777594007", 0, 2, 14, "97797775940007", "ISSN 9777-5940"},              // ... and an add-on
        {48, "977977759400", 0, 0, 12, "977977759400", "ISSN 9777-5940"},              // its EAN form
        {49, "M-9791-7475-8", 0, 0, 12, "979097917475", "ISMN M-9791-7475-8"},         // ISMN-10 digits 979...
    };
    for (const ConversionCase& c : cases) {
        const PublicationResult r = ConvertPublication(c.code, c.data, 100);
        EXPECT_EQ(r.errcode, c.errcode) << c.data;
        EXPECT_EQ(r.dlen, c.dlen) << c.data;
        if (c.errcode != 0) continue;
        EXPECT_EQ(r.workingCode, c.workingCode) << c.data;
        EXPECT_EQ(r.data, c.ean) << c.data;
        EXPECT_EQ(r.line, c.line) << c.data;
    }
}

TEST(ConvertPublication, FullNumbersWithCheckDigit) {
    // The EAN check digit completes the converted data to the number printed on the product.
    struct Case {
        int32_t code;
        const char* data;
        const char* ean13;
    } cases[] = {
        {38, "0-306-40615-2", "9780306406157"},
        {48, "0317-8471", "9770317847001"},
        {49, "M-2306-7118-7", "9790230671187"},
    };
    for (const Case& c : cases) {
        const std::string d = ConvertPublication(c.code, c.data, 0).data;
        EXPECT_EQ(d + static_cast<char>('0' + Gs1CheckDigit(d)), c.ean13) << c.data;
    }
}

TEST(ConvertPublication, WidensOnlyForAnAddOnAfterSlashWithNominalSize) {
    EXPECT_EQ(ConvertPublication(38, "0-306-40615-2/12", 100).widenTo39ths, 49);
    EXPECT_EQ(ConvertPublication(38, "0-306-40615-2/51234", 100).widenTo39ths, 58);
    EXPECT_EQ(ConvertPublication(48, "0317-8471/12", 100).widenTo39ths, 49);
    EXPECT_EQ(ConvertPublication(38, "0-306-40615-2/12", 0).widenTo39ths, 0);     // stretched
    EXPECT_EQ(ConvertPublication(54, "0-306-40615-2/12", 100).widenTo39ths, 0);   // add-on code
    EXPECT_EQ(ConvertPublication(38, "0-306-40615-2", 100).widenTo39ths, 0);      // no add-on
    EXPECT_EQ(ConvertPublication(38, "0-306-40615-2/12", 100).nominalWidth, 2450);
    EXPECT_EQ(ConvertPublication(38, "0-306-40615-2/51234", 100).nominalWidth, 2900);
}

}  // namespace
}  // namespace kvx
