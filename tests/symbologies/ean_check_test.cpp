// EAN/UPC check digits, UPC-E expansion and zero suppression, add-on parity, check-digit step.
#include <gtest/gtest.h>

#include <string>

#include "korvexa.h"
#include "symbologies/linear/ean_check.h"

namespace kvx {
namespace {

TEST(VerifyEanCheckDigit, AcceptsOnlyTheMatchingLastDigit) {
    struct Case {
        const char* digits;
        int32_t result;
    } cases[] = {
        {"5901234123457", 0},              // correct
        {"5901234123458", KVX_ERR_DATA},   // wrong check digit
        {"96385074", 0},                   // EAN-8
        {"000000000000A", 0},              // a non-digit check reads as 0, which is right here
        {"590123412345A", KVX_ERR_DATA},   // ... and wrong here (7 expected)
        {"", KVX_ERR_DATA},                // nothing to verify
    };
    for (const Case& c : cases) EXPECT_EQ(VerifyEanCheckDigit(c.digits), c.result) << c.digits;
}

TEST(ExpandUpcE, BySixthDigit) {
    struct Case {
        const char* upcE;
        const char* upcA;
    } cases[] = {
        {"425261", "04210000526"},  // d6 0..2: manufacturer d1 d2 d6, product d3 d4 d5
        {"120450", "01200000045"},  // d6 0
        {"123453", "01230000045"},  // d6 3
        {"123414", "01234000001"},  // d6 4
        {"123455", "01234500005"},  // d6 5..9
        {"123459", "01234500009"},  // d6 9
        {"12345A", "012345"},       // any other sixth character: d1..d5 only
    };
    for (const Case& c : cases) EXPECT_EQ(ExpandUpcE(c.upcE), c.upcA) << c.upcE;
}

TEST(CompressUpcA, ZeroSuppressionRules) {
    struct Case {
        const char* upcA;
        int32_t result;
        const char* upcE;  // the rewritten string when result is 0
    } cases[] = {
        {"042100005264", 0, "4252614"},             // m3 in 0..2: m1 m2 p3 p4 p5 m3
        {"012300000451", 0, "1234531"},             // m3 above 2: m1 m2 m3 p4 p5 3
        {"012000000454", 0, "1204504"},             // m3 0
        {"012340000015", 0, "1234145"},             // m5 0, m4 not 0: m1..m4 p5 4
        {"012345000058", 0, "1234558"},             // p1..p4 0, p5 above 4: m1..m5 p5
        {"012345678905", KVX_ERR_DATA, nullptr},    // cannot be suppressed
        {"012345000048", KVX_ERR_DATA, nullptr},    // p5 4 is not enough for the first rule
        {"01230000045", KVX_ERR_LENGTH, nullptr},   // 11 characters
        {"0123000004510", KVX_ERR_LENGTH, nullptr}, // 13 characters
    };
    for (const Case& c : cases) {
        std::string s = c.upcA;
        EXPECT_EQ(CompressUpcA(s), c.result) << c.upcA;
        if (c.result == 0) {
            EXPECT_EQ(s, c.upcE) << c.upcA;
            // Suppression is undone by expansion (number system 0, check digit kept).
            EXPECT_EQ(ExpandUpcE(s.substr(0, 6)), std::string(c.upcA).substr(0, 11)) << c.upcA;
        } else {
            EXPECT_EQ(s, c.upcA) << "left unchanged";
        }
    }
}

TEST(IsZeroSuppression, OnlyTheFormCompressionGives) {
    struct Case {
        const char* upcE;
        bool valid;
    } cases[] = {
        {"425261", true},   // d6 0..2: always a suppression
        {"000000", true},
        {"123453", true},   // d6 3 needs d3 above 2
        {"121453", false},  // ... d3 1: 01210000045 is suppressed as 121045
        {"123414", true},   // d6 4 needs d4 not 0
        {"123004", false},  // ... 01230000000 is suppressed as 123000
        {"123455", true},   // d6 5..9 needs d5 not 0
        {"461406", false},  // ... 04614000006 is suppressed as 461464
        {"461464", true},
    };
    for (const Case& c : cases) EXPECT_EQ(IsZeroSuppression(c.upcE), c.valid) << c.upcE;
}

TEST(AddOnParityDigit, TwoAndFiveDigits) {
    EXPECT_EQ(AddOnParityDigit("12"), '0');     // 12 mod 4
    EXPECT_EQ(AddOnParityDigit("07"), '3');     // 7 mod 4
    EXPECT_EQ(AddOnParityDigit("86104"), '3');  // 3*4 + 9*0 + 3*1 + 9*6 + 3*8 = 93
    EXPECT_EQ(AddOnParityDigit("52495"), '1');  // 3*5 + 9*9 + 3*4 + 9*2 + 3*5 = 141
    EXPECT_EQ(AddOnParityDigit("00000"), '0');
}

TEST(EanCheckStep, SplitsAddOnAndAppendsCheckAndParity) {
    struct Case {
        EanCheckInput in;  // code, add-on digits, has check, achk, ex1, dlen
        const char* data;
        int32_t errcode;
        const char* main;
        const char* addOn;
    } cases[] = {
        {{0, 0, true, true, false, 12}, "590123412345", 0, "5901234123457", ""},        // EAN-13 check appended
        {{0, 0, true, true, false, 12}, "5901234123457", KVX_ERR_LENGTH, "", ""},        // 13 with achk set
        {{0, 0, true, false, false, 13}, "590123412345", 0, "590123412345", ""},         // achk clear: no test here
        {{5, 0, true, true, false, 6}, "425261", 0, "4252614", ""},                     // UPC-E over 04210000526
        {{5, 0, true, true, true, 6}, "425261", 0, "4252611", ""},                      // ex1: over 14210000526
        {{64, 0, true, true, false, 11}, "04210000526", 0, "042100005264", ""},         // UPC-E0: UPC-A check
        {{2, 2, true, true, false, 14}, "59012341234512", 0, "5901234123457", "120"},  // EAN-13+2
        {{3, 5, true, true, false, 17}, "59012341234586104", 0, "5901234123457", "861043"},  // EAN-13+5
        {{2, 2, true, false, false, 15}, "590123412345712", 0, "5901234123457", "120"},  // achk clear keeps
        {{23, 2, true, true, true, 8}, "42526107", 0, "4252611", "073"},               // UPC-E+2 with ex1
        {{2, 2, true, true, false, 14}, "5901234123451", KVX_ERR_LENGTH, "", ""},        // one short
        {{2, 2, true, true, false, 2}, "12", KVX_ERR_LENGTH, "", ""},                    // empty main part
        {{2, 2, false, true, false, 14}, "59012341234512", 0, "590123412345", "120"},   // no check flag
    };
    for (const Case& c : cases) {
        const EanCheckResult r = RunEanCheckStep(c.in, c.data);
        EXPECT_EQ(r.errcode, c.errcode) << c.data;
        if (c.errcode != 0) continue;
        EXPECT_EQ(r.main, c.main) << c.data;
        EXPECT_EQ(r.addOn, c.addOn) << c.data;
    }
}

}  // namespace
}  // namespace kvx
