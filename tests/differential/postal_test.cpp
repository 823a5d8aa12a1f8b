// The postal codes beside libzint: bar heights of PostNet and Planet, bar states of the
// four-state codes, the bar positions of Korea Post and the fixed FIM patterns.
#include <gtest/gtest.h>
#include <zint.h>

#include <string>

#include "differential/differential.h"

namespace kvx::test {
namespace {

constexpr std::string_view kDigits = "0123456789";

enum class Form {
    kHeights,    // PostNet and Planet: tall and short bars
    kFourState,  // tracker, descender, ascender, full
    kModules,    // FIM: modules from the first bar to the last
    kKorean,     // bar positions at a fixed pitch
};

struct Data {
    std::string ours, zint;
};
using Maker = Data (*)(std::mt19937&);

struct Case {
    std::string_view name;
    int32_t code, achk, flags;
    int zint;
    Form form;
    std::string_view difference;
    Maker make;
    int rounds = 150;
    bool refused = false;  // data that has no symbol: both must refuse it
};

// Korea Post in zint: a bar position every four modules, '1' where a bar stands, each distance
// from the bar before taken to the nearest whole pitch. Ours lists the positions from the last to
// the first.
std::string ZintKoreanPositions(const std::string& row, size_t count) {
    std::string positions(count, '0');
    long position = 0, last = 0;
    bool first = true;
    for (size_t x = 0; x < row.size(); ++x) {
        if (row[x] != '1' || (x > 0 && row[x - 1] == '1')) continue;
        const long at = static_cast<long>(x);
        position += (at - (first ? 0 : last) + 2) / 4;
        first = false;
        last = at;
        if (position >= static_cast<long>(count)) return "?beyond";
        positions[static_cast<size_t>(position)] = '1';
    }
    return positions;
}

void Compare(const Case& c) {
    SCOPED_TRACE(std::string(c.name));
    if (!c.difference.empty()) ASSERT_NE(FindDifference(c.difference), nullptr) << c.difference;
    std::mt19937 rng(static_cast<unsigned>(c.code * 1000 + c.zint));
    int reported = 0, compared = 0;
    for (int round = 0; round < c.rounds && reported < 3; ++round) {
        const Data data = c.make(rng);
        const Ours ours = OurElements(c.code, data.ours, c.achk, c.flags);
        const ZintSymbol z = ZintEncode(c.zint, data.zint);
        const auto report = [&](const std::string& what, const std::string& a, const std::string& b) {
            ADD_FAILURE() << what << " for \"" << data.ours << "\" (zint \"" << data.zint << "\")\n  ours " << a
                          << "\n  zint " << b;
            ++reported;
        };
        if (c.refused) {
            if (ours.errcode == 0 || z.ok()) report("not refused by both", "errcode " + std::to_string(ours.errcode), z.error);
            ++compared;
            continue;
        }
        if (ours.errcode != 0 || !z.ok()) {
            report("not encoded by both", "errcode " + std::to_string(ours.errcode), z.ok() ? "encoded" : z.error);
            continue;
        }
        ++compared;
        std::string a = ours.elements, b;
        switch (c.form) {
            case Form::kHeights: b = ZintHeights(z); break;
            case Form::kFourState: b = ZintFourState(z); break;
            case Form::kModules:
                a = Bars(a);
                b = Bars(z.rows.at(0));
                break;
            case Form::kKorean:
                a.assign(a.rbegin(), a.rend());
                b = ZintKoreanPositions(z.rows.at(0), a.size());
                break;
        }
        if (a != b) report("bars differ", a, b);
    }
    EXPECT_EQ(compared, c.rounds);
}

Data Digits(std::mt19937& rng, size_t n) {
    const std::string s = RandomFrom(rng, kDigits, n);
    return {s, s};
}

TEST(DifferentialPostal, HeightModulated) {
    const Case cases[] = {
        {"PostNet-A", 28, 0, 0, BARCODE_POSTNET, Form::kHeights, "", [](std::mt19937& r) { return Digits(r, 5); }},
        {"PostNet-C", 29, 0, 0, BARCODE_POSTNET, Form::kHeights, "", [](std::mt19937& r) { return Digits(r, 9); }},
        {"PostNet-Cp", 30, 0, 0, BARCODE_POSTNET, Form::kHeights, "", [](std::mt19937& r) { return Digits(r, 11); }},
        {"Planet 12", 46, 0, 0, BARCODE_PLANET, Form::kHeights, "", [](std::mt19937& r) { return Digits(r, 11); }},
        {"Planet 14", 47, 0, 0, BARCODE_PLANET, Form::kHeights, "", [](std::mt19937& r) { return Digits(r, 13); }},
        {"Korea Post", 51, 1, 0, BARCODE_KOREAPOST, Form::kKorean, "Korea Post digit 1",
         [](std::mt19937& r) { return Digits(r, 6); }},
        {"FIM A", 31, 0, 0, BARCODE_FIM, Form::kModules, "quiet zones", [](std::mt19937&) { return Data{"", "A"}; }, 1},
        {"FIM B", 32, 0, 0, BARCODE_FIM, Form::kModules, "quiet zones", [](std::mt19937&) { return Data{"", "B"}; }, 1},
        {"FIM C", 33, 0, 0, BARCODE_FIM, Form::kModules, "quiet zones", [](std::mt19937&) { return Data{"", "C"}; }, 1},
    };
    for (const Case& c : cases) Compare(c);
}

TEST(DifferentialPostal, FourState) {
    const Case cases[] = {
        {"RM4SCC", 34, 1, 0, BARCODE_RM4SCC, Form::kFourState, "check characters",
         [](std::mt19937& r) {
             const std::string s = RandomFrom(r, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", RandomLength(r, 3, 40));
             return Data{s, s};
         }},
        {"4-State as KIX", 35, 0, 0, BARCODE_KIX, Form::kFourState, "",
         [](std::mt19937& r) {
             const std::string s = RandomFrom(r, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", RandomLength(r, 3, 18));
             return Data{s, s};
         }},
        {"Japan Post", 58, 0, 0, BARCODE_JAPANPOST, Form::kFourState, "Japan Post postcode",
         [](std::mt19937& r) {
             // A postcode with its hyphen (zint without), then an address of digits, hyphens and
             // letters that starts with a digit.
             const std::string post = RandomFrom(r, kDigits, 7);
             std::string address = r() % 4 ? RandomFrom(r, kDigits, 1) : "";
             for (size_t room = address.empty() ? 0 : 12 - r() % 13; room > 0;) {
                 if (room >= 2 && r() % 3 == 0) {
                     address += RandomFrom(r, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 1);
                     room -= 2;
                 } else {
                     address += RandomFrom(r, "0123456789-", 1);
                     --room;
                 }
             }
             return Data{post.substr(0, 3) + "-" + post.substr(3) + address, post + address};
         }},
        {"Japan Post, more than 20 characters", 58, 0, 0, BARCODE_JAPANPOST, Form::kFourState, "",
         [](std::mt19937& r) {
             // 21 to 32 characters: digits, and letters that take two.
             std::string s = RandomFrom(r, kDigits, 7);
             for (size_t length = 7, target = 21 + r() % 12; length < target;) {
                 const bool letter = r() % 3 == 0;
                 s += RandomFrom(r, letter ? "ABCDEFGHIJKLMNOPQRSTUVWXYZ" : "0123456789", 1);
                 length += letter ? 2 : 1;
             }
             return Data{s, s};
         },
         150, true},
        {"One Code", 61, 0, 0, BARCODE_USPS_IMAIL, Form::kFourState, "",
         [](std::mt19937& r) {
             const size_t routing[] = {0, 5, 9, 11};
             const std::string tracking = RandomFrom(r, kDigits, 1) + RandomFrom(r, "01234", 1) + RandomFrom(r, kDigits, 18);
             const std::string route = RandomFrom(r, kDigits, routing[r() % 4]);
             // zint takes the routing code after a dash.
             return Data{tracking + route, route.empty() ? tracking : tracking + "-" + route};
         }},
        {"Australia Post", 41, 0, 0, BARCODE_AUSPOST, Form::kFourState, "",
         [](std::mt19937& r) { return Digits(r, 8); }},
        {"Australia Post, customer information in digits", 41, 0, KVX_FLAG_EX1, BARCODE_AUSPOST, Form::kFourState,
         "Australia Post customer information",
         [](std::mt19937& r) {
             const std::string s = RandomFrom(r, kDigits, 16);
             return Data{s, s};
         }},
        {"Australia Post, customer information in letters", 41, 0, KVX_FLAG_EX2, BARCODE_AUSPOST, Form::kFourState,
         "Australia Post customer information",
         [](std::mt19937& r) {
             const std::string s = RandomFrom(r, kDigits, 8) +
                                   RandomFrom(r, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 #", 10);
             return Data{s, s};
         }},
        {"Australia Post, reply paid (FCC 45 in the data)", 41, 0, KVX_FLAG_EX1 | KVX_FLAG_EX2, BARCODE_AUSREPLY,
         Form::kFourState, "",
         [](std::mt19937& r) {
             const std::string s = RandomFrom(r, kDigits, 8);
             return Data{"45" + s, s};
         }},
    };
    for (const Case& c : cases) Compare(c);
}

}  // namespace
}  // namespace kvx::test
