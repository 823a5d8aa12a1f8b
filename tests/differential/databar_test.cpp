// GS1 DataBar beside libzint: Omnidirectional and Truncated, Limited over its whole range of
// item numbers and past it, and Expanded, element for element.
#include <gtest/gtest.h>
#include <zint.h>

#include <cstdio>
#include <string>

#include "differential/differential.h"

namespace kvx::test {
namespace {

constexpr std::string_view kDigits = "0123456789";

std::string Digits13(uint64_t value) {
    char s[24];
    std::snprintf(s, sizeof s, "%013llu", static_cast<unsigned long long>(value));
    return s;
}

// Our symbol's modules from the first bar to the last against zint's, whose row starts with the
// left guard's space and may end in a light tail.
void ExpectSameBars(int32_t code, const std::string& ours, int zint, const std::string& theirs, const ZintOptions& o,
                    int& reported) {
    const Ours a = OurElements(code, ours);
    const ZintSymbol z = ZintEncode(zint, theirs, o);
    if (a.errcode == 0 && z.ok() && z.rows.size() == 1 && Bars(a.elements) == Bars(z.rows[0])) return;
    if (++reported > 3) return;
    ADD_FAILURE() << "for \"" << ours << "\": ours errcode " << a.errcode << "\n  " << Bars(a.elements) << "\nzint "
                  << z.error << "\n  " << (z.rows.empty() ? "" : Bars(z.rows[0]));
}

TEST(DifferentialDataBar, OmnidirectionalAndTruncated) {
    std::mt19937_64 rng(68);
    int reported = 0;
    for (int round = 0; round < 600; ++round) {
        const uint64_t value = round == 0 ? 0 : round == 1 ? 9999999999999 : rng() % 10000000000000;
        const std::string digits = Digits13(value);
        ExpectSameBars(round % 2 ? 68 : 69, digits, BARCODE_DBAR_OMN, digits, {}, reported);
    }
}

TEST(DifferentialDataBar, LimitedOverItsRange) {
    // Every indicator digit 0 and 1, the ends of the range, checksum 88 (1101599640431).
    std::mt19937_64 rng(70);
    int reported = 0;
    for (int round = 0; round < 6000; ++round) {
        const uint64_t fixed[] = {0, 1999999999999, 1101599640431, 999999999999, 1000000000000};
        const uint64_t value = round < 5 ? fixed[round] : rng() % 2000000000000;
        const std::string digits = Digits13(value);
        ExpectSameBars(70, digits, BARCODE_DBAR_LTD, digits, {}, reported);
    }
}

TEST(DifferentialDataBar, LimitedRefusesIndicatorDigitsFromTwo) {
    // The standard allows the indicator digits 0 and 1; zint refuses the rest too.
    std::mt19937_64 rng(2);
    for (int round = 0; round < 200; ++round) {
        const uint64_t value = round == 0 ? 2000000000000 : 2000000000000 + rng() % 8000000000000;
        const std::string digits = Digits13(value);
        EXPECT_EQ(OurElements(70, digits).errcode, KVX_ERR_LENGTH) << digits;
        EXPECT_FALSE(ZintEncode(BARCODE_DBAR_LTD, digits).ok()) << digits;
        if (HasFailure()) return;
    }
}

// GS1 element strings for Expanded: the item number, then dates, weights, prices, batch and serial
// numbers, so that every encodation method comes up.
std::string ExpandedData(std::mt19937& rng) {
    std::string s;
    const int form = static_cast<int>(rng() % 6);
    if (form != 5) s += "(01)" + WithGs1Check((form == 0 ? "" : "9") + RandomFrom(rng, kDigits, form == 0 ? 13 : 12));
    const auto date = [&] { return RandomFrom(rng, kDigits, 2) + "0" + RandomFrom(rng, "123456789", 1) + "1" + RandomFrom(rng, "0123456789", 1).substr(0, 1); };
    switch (form) {
        case 1: s += "(3103)" + RandomFrom(rng, "0", 1) + RandomFrom(rng, kDigits, 5); break;
        case 2: s += "(3202)" + RandomFrom(rng, "0", 1) + RandomFrom(rng, kDigits, 5); break;
        case 3:
            s += std::string(rng() % 2 ? "(3102)" : "(3201)") + "0" + RandomFrom(rng, kDigits, 5);
            s += std::string(rng() % 2 ? "(11)" : "(17)") + date();
            break;
        case 4: s += "(392" + RandomFrom(rng, "0123", 1) + ")" + RandomFrom(rng, kDigits, RandomLength(rng, 1, 10)); break;
        default: break;
    }
    if (form == 0 || form == 4 || form == 5) {
        // Without the item number at least two elements, so that the data fills three characters.
        for (int i = static_cast<int>(rng() % 3) + (form == 5); i >= 0; --i) {
            switch (rng() % 4) {
                case 0: s += "(10)" + RandomFrom(rng, "0123456789ABCDEFabcdef-./", RandomLength(rng, 1, 10)); break;
                case 1: s += "(21)" + RandomFrom(rng, "0123456789", RandomLength(rng, 1, 12)); break;
                case 2: s += "(17)" + date(); break;
                default: s += "(11)" + date(); break;
            }
        }
    }
    return s.size() > 70 ? s.substr(0, 4) + s.substr(4, 14) : s;
}

// DataBar Expanded as ZXing reads it: its text with the identifiers in parentheses.
std::string ReadExpanded(const std::string& modules) {
    const kvxtest::Decoded d = ReadWithZxing(modules, "DataBarExpanded");
    return d.ok ? d.text : "<not read>";
}

// Where the bits differ (see "DataBar Expanded general-purpose field"), ZXing, which checks the
// check character, must read both as the data.
TEST(DifferentialDataBar, Expanded) {
    ASSERT_NE(FindDifference("DataBar Expanded general-purpose field"), nullptr);
    std::mt19937 rng(71);
    ZintOptions gs1;
    gs1.inputMode = GS1_MODE | GS1PARENS_MODE;
    int reported = 0, differ = 0, longer = 0, shorter = 0;
    for (int round = 0; round < 600 && reported < 5; ++round) {
        const std::string data = round == 0 ? "(01)98898765432106(3202)012345(15)991231" : ExpandedData(rng);
        const Ours a = OurElements(71, data);
        const ZintSymbol z = ZintEncode(BARCODE_DBAR_EXP, data, gs1);
        if (a.errcode != 0 && !z.ok()) continue;  // too long for both
        if (a.errcode != 0 || !z.ok()) {
            ADD_FAILURE() << data << ": errcode " << a.errcode << ", zint " << z.error;
            ++reported;
            continue;
        }
        const std::string ours = Bars(a.elements), theirs = Bars(z.rows.at(0));
        if (ours == theirs) continue;
        ++differ;
        longer += ours.size() > theirs.size();
        shorter += ours.size() < theirs.size();
        const std::string ra = ReadExpanded(ours), rb = ReadExpanded(theirs);
        if (ra != data || rb != data) {
            ADD_FAILURE() << data << "\n  ours read as " << ra << ", " << ours.size() << " modules\n  zint read as " << rb << ", "
                          << theirs.size() << " modules";
            ++reported;
        }
    }
    std::printf("DataBar Expanded: %d of 600 differ (ours longer %d, shorter %d), each read as its data\n", differ, longer, shorter);
}

}  // namespace
}  // namespace kvx::test
