// Every AI of the table at the edges of its length and character set, each verdict compared
// with libzint's GS1 check, which works from a table of its own: a wrong length, character
// set or check in our transcription shows up as a disagreement.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "symbologies/gs1/ai_dictionary.h"
#include "symbologies/gs1/element_strings.h"

#ifdef KVX_HAVE_ZINT
#include <zint.h>
#endif

namespace kvx::gs1 {
namespace {

#ifdef KVX_HAVE_ZINT

// The GS1 modulo 10 check digit, from the standard's rule (weights 3, 1 from the right).
char CheckDigitOf(const std::string& digits) {
    int sum = 0;
    for (size_t i = 0; i < digits.size(); ++i) sum += (digits[digits.size() - 1 - i] - '0') * (i % 2 == 0 ? 3 : 1);
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

// A value of `length` characters that every content rule of the component accepts; the
// fillers are chosen so that libzint's checks we do not make (country and currency codes,
// the company prefix of a key) pass as well.
std::string Filler(const Component& c, size_t length, const std::string& ai) {
    std::string v;
    switch (c.linters[0]) {
        case Linter::kCheckDigit: {
            const std::string body = std::string("0614141123456789012").substr(0, length - 1);
            return body + CheckDigitOf(body);
        }
        case Linter::kDateDay00:
        case Linter::kDate: return "250101";
        case Linter::kDate8: return "20250101";
        case Linter::kHour: return "12";
        case Linter::kMinute:
        case Linter::kSecond: return "30";
        case Linter::kHourMinute: return "1230";
        case Linter::kZero: return "0";
        case Linter::kYesNo:
        case Linter::kWinding:
        case Linter::kSex: return "1";
        case Linter::kPieceOfTotal: return std::string(length / 2 - 1, '0') + "1" + std::string(length / 2 - 1, '0') + "2";
        case Linter::kHyphen: return "-";
        case Linter::kLatitude:
        case Linter::kLongitude: return "1000000000";
        default: break;
    }
    if (c.set == CharSet::kNumeric) {
        // A currency code (978 euro) or a country code (276 Germany) where three digits may be one.
        if (length == 3) return ai.starts_with("39") ? "978" : "276";
        return std::string(length, '1');
    }
    if (length == 2 && (ai == "4307" || ai == "4317")) return "DE";
    // Digits first, as a key's company prefix; then letters.
    for (size_t i = 0; i < length; ++i) v += i < 7 ? "0614141"[i] : 'A';
    if (c.linters[0] == Linter::kHasNonDigit) v.back() = 'A';
    return v;
}

char BadCharacter(CharSet set) {
    switch (set) {
        case CharSet::kNumeric: return 'A';
        case CharSet::kCset82: return '~';
        case CharSet::kCset39: return 'a';
        case CharSet::kBase64Url: return '!';
    }
    return '~';
}

struct Case {
    std::string ai, value, what;
    bool valid;  // by the edge the case stands on
};

// The values at the edges of an AI: every component at its shortest and at its longest, one
// character too many and one too few, and a character outside each component's set.
std::vector<Case> Edges(const AiEntry& e, const std::string& ai) {
    std::vector<Case> cases;
    std::string shortest, longest;
    std::vector<size_t> starts;
    for (uint8_t i = 0; i < e.componentCount; ++i) {
        const Component& c = e.components[i];
        if (!c.optional) shortest += Filler(c, c.min, ai);
        starts.push_back(longest.size());
        longest += Filler(c, c.max, ai);
    }
    cases.push_back({ai, shortest, "shortest", true});
    cases.push_back({ai, longest, "longest", true});
    cases.push_back({ai, longest + longest.substr(longest.size() - 1), "one too long", false});
    cases.push_back({ai, shortest.substr(0, shortest.size() - 1), "one too short", false});
    for (uint8_t i = 0; i < e.componentCount; ++i) {
        std::string bad = longest;
        bad[starts[i]] = BadCharacter(e.components[i].set);
        cases.push_back({ai, bad, "bad character in component " + std::to_string(i + 1), false});
    }
    return cases;
}

// libzint's verdict through GS1 Data Matrix, which holds the longest values: true when it
// encodes without a warning.
bool ZintAccepts(const std::string& data, std::string& why) {
    zint_symbol* symbol = ZBarcode_Create();
    symbol->symbology = BARCODE_DATAMATRIX;
    symbol->input_mode = GS1_MODE | GS1PARENS_MODE;
    const int result = ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(data.data()),
                                       static_cast<int>(data.size()));
    why = symbol->errtxt;
    ZBarcode_Delete(symbol);
    return result == 0;
}

// The known differences, each with its reason.
// AIs that libzint 2.11 (Debian 12) does not know: allocated after its table was made.
const std::set<std::string> kNewerThanZint = {
    "03",   "4330", "4331", "4332", "4333", "7041", "716",  "7241", "7242", "7250", "7251", "7252", "7253",
    "7254", "7255", "7256", "7257", "7258", "7259", "8014", "8030", "7011",
};
// Content rules libzint makes and we do not (see kNotApplied in the table): its verdict on
// a value at an edge differs only in these.
const std::set<std::string> kZintChecksMore = {
    "8013",  // the check character pair of a GMN (csumalpha)
    "8007",  // an IBAN's country code and check digits
    "8110", "8112",  // the structure of coupon codes
    "7040",  // the importer index character
    "401", "7023", "8004", "8010",  // a key begins with a company prefix of at least 4 digits
};

TEST(Gs1Table, EveryAiAtItsEdgesAgreesWithZint) {
    int compared = 0;
    for (const AiEntry& e : AllAis()) {
        // A range's first and last AIs: its decimal point positions or internal AIs.
        std::set<std::string> ais{std::string(e.first), std::string(e.last)};
        for (const std::string& ai : ais) {
            for (const Case& c : Edges(e, ai)) {
                const std::string data = "(" + ai + ")" + c.value;
                const DataFault f = CheckValue(ai, c.value);
                EXPECT_EQ(f.errcode == 0, c.valid) << data << " (" << c.what << "): " << f.message;
                if (kNewerThanZint.count(ai) != 0) continue;
                if (kZintChecksMore.count(ai) != 0 && f.errcode == 0) continue;
                std::string why;
                EXPECT_EQ(ZintAccepts(data, why), f.errcode == 0)
                    << data << " (" << c.what << "): ours \"" << f.message << "\", libzint \"" << why << "\"";
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 1000);  // the table's entries were all reached
}

// The AIs we do not know are unknown to libzint as well, where it has no newer table.
TEST(Gs1Table, UnknownAisAgreeWithZint) {
    for (const char* ai : {"04", "05", "14", "18", "19", "23", "24", "26", "27", "28", "29", "32", "38", "3106",
                           "3375", "3696", "3944", "3956", "404", "418", "428", "4334", "7012", "717", "7243",
                           "8015", "8113", "8201", "89"}) {
        std::string why;
        EXPECT_NE(CheckValue(ai, "1").errcode, 0) << ai;
        EXPECT_FALSE(ZintAccepts("(" + std::string(ai) + ")1", why)) << ai;
    }
}

#else

TEST(Gs1Table, EveryAiAtItsEdgesAgreesWithZint) { GTEST_SKIP() << "libzint-dev is not installed"; }

#endif

}  // namespace
}  // namespace kvx::gs1
