// The GS1 syntax check of element strings: GS1's published examples, each rule's message, the
// data forms of the symbologies, and the AI table against the encoder's FNC1 rule.
#include <gtest/gtest.h>

#include <string>

#include "korvexa.h"
#include "symbologies/gs1/ai_dictionary.h"
#include "symbologies/gs1/element_strings.h"
#include "symbologies/linear/gs1_128.h"

namespace kvx::gs1 {
namespace {

const DataForm kGs1128{"\xCC", false};  // the FNC1 control may stand before an AI

TEST(Gs1Syntax, PublishedExamplesPass) {
    const char* examples[] = {
        "(01)06291041500213",                       // gs1.org check digit calculator: 629104150021 -> 3
        "(00)106141411234567897",                   // GS1's sample SSCC (logistic label guideline)
        "(01)98898765432106(3202)012345(15)991231",  // ISO/IEC 24724's DataBar Expanded example
        "(01)90012345678908(3103)001750",           // ISO/IEC 24724: net weight 1.750 kg
        "(01)09501101530003(17)250101(10)AB12",     // the GTIN of GS1's sample labels, with expiry and lot
        "(15)250100",                               // best before with day 00: only year and month given
        "(01)12345678901231(10)ABC123(21)XYZ",      // GS1-128 example of the encoder's description
    };
    for (const char* e : examples) {
        const DataFault f = CheckElementStrings(e, kGs1128);
        EXPECT_EQ(f.errcode, 0) << e << ": " << f.message;
    }
}

TEST(Gs1Syntax, EachRuleNamesTheAiThePositionAndTheRule) {
    const struct {
        const char* data;
        int32_t errcode;
        const char* message;
    } cases[] = {
        // check digits by the GS1 modulo 10 (GTIN, SSCC, GLN, GDTI, GRAI, GSRN, GSIN)
        {"(01)12345678901234", KVX_ERR_DATA, "(01): check digit is 1, not 4"},
        {"(00)106141411234567890", KVX_ERR_DATA, "(00): check digit is 7, not 0"},
        {"(414)0614141000015", KVX_ERR_DATA, "(414): check digit is 2, not 5"},
        {"(253)0614141000015ABC", KVX_ERR_DATA, "(253): check digit is 2, not 5"},
        {"(8003)00614141123457AB", KVX_ERR_DATA, "(8003): check digit is 2, not 7"},
        {"(8017)106141411234567890", KVX_ERR_DATA, "(8017): check digit is 7, not 0"},
        {"(402)06141411234567891", KVX_ERR_DATA, "(402): check digit is 0, not 1"},
        // lengths, before any content rule
        {"(01)1234567890123", KVX_ERR_LENGTH, "(01): 13 digits; (01) takes 14 digits"},
        {"(01)123456789012345", KVX_ERR_LENGTH, "(01): 15 digits; (01) takes 14 digits"},
        {"(10)ABCDEFGHIJKLMNOPQRSTU", KVX_ERR_LENGTH, "(10): 21 characters; (10) takes 1 to 20 characters"},
        {"(10)", KVX_ERR_LENGTH, "(10): no data; (10) takes 1 to 20 characters"},
        {"(253)061414100001", KVX_ERR_LENGTH, "(253): 12 characters; (253) takes 13 to 30 characters"},
        {"(8001)1234567890123", KVX_ERR_LENGTH, "(8001): 13 digits; (8001) takes 14 digits"},
        // character sets
        {"(01)1234567890123A", KVX_ERR_CHAR, "(01): 'A' at position 14 is not a digit"},
        {"(10)AB~", KVX_ERR_CHAR, "(10): '~' at position 3 is not in GS1 character set 82"},
        {"(21)A B", KVX_ERR_CHAR, "(21): ' ' at position 2 is not in GS1 character set 82"},
        {"(10)\xE9t\xE9", KVX_ERR_CHAR, "(10): '\\xE9' at position 1 is not in GS1 character set 82"},
        {"(8010)AB-c", KVX_ERR_CHAR, "(8010): 'c' at position 4 is not in GS1 character set 39 (0-9 A-Z # - /)"},
        {"(8030)AB+C", KVX_ERR_CHAR, "(8030): '+' at position 3 is not a URI-safe base64 character"},
        {"(10)AB)C", KVX_ERR_CHAR, "(10): ')' at position 3 is left out of the symbol (parentheses only mark AIs)"},
        // dates: day 00 where the AI allows a date without its day
        {"(17)251301", KVX_ERR_DATA, "(17): month 13 at position 3"},
        {"(11)250001", KVX_ERR_DATA, "(11): month 00 at position 3"},
        {"(17)250132", KVX_ERR_DATA, "(17): day 32 at position 5"},
        {"(17)250431", KVX_ERR_DATA, "(17): day 31 in month 04, which has 30 days"},
        {"(17)230229", KVX_ERR_DATA, "(17): day 29 in month 02 of year 23, which has 28 days"},
        {"(7006)250100", KVX_ERR_DATA, "(7006): day 00 at position 5 (this date needs its day)"},
        {"(7250)21000229", KVX_ERR_DATA, "(7250): day 29 in month 02 of year 2100, which has 28 days"},
        {"(7007)250101251301", KVX_ERR_DATA, "(7007): month 13 at position 9"},
        // times
        {"(4324)2501012400", KVX_ERR_DATA, "(4324): hour 24 at position 7"},
        {"(8008)25010112" "60", KVX_ERR_DATA, "(8008): minute 60 at position 9"},
        {"(8008)2501011230" "60", KVX_ERR_DATA, "(8008): second 60 at position 11"},
        // an optional part is given whole or not at all, whatever the value's length allows
        {"(7011)2501011", KVX_ERR_LENGTH,
         "(7011): 1 digits from position 7; that part takes 4 or none; (7011) takes 6 to 10 digits"},
        {"(7011)25010112", KVX_ERR_LENGTH,
         "(7011): 2 digits from position 7; that part takes 4 or none; (7011) takes 6 to 10 digits"},
        {"(7007)25010125", KVX_ERR_LENGTH,
         "(7007): 2 digits from position 7; that part takes 6 or none; (7007) takes 6 to 12 digits"},
        {"(8008)250101121", KVX_ERR_LENGTH,
         "(8008): 1 digits from position 9; that part takes 2 or none; (8008) takes 8 to 12 digits"},
        // decimal point positions and unknown AIs
        {"(3106)001750", KVX_ERR_DATA, "(3106): decimal point position 6; (310n) takes n from 0 to 5"},
        {"(3944)0010", KVX_ERR_DATA, "(3944): decimal point position 4; (394n) takes n from 0 to 3"},
        {"(23)1", KVX_ERR_DATA, "(23): unknown AI"},
        {"(12345)1", KVX_ERR_DATA, "(12345): unknown AI"},
        {"(1A)1", KVX_ERR_DATA, "(1A): unknown AI"},
        {"(0123456789ABCDEF)1", KVX_ERR_DATA, "(01234567...): unknown AI"},  // a message stays short
        {"(\x01\x02)1", KVX_ERR_DATA, "(\\x01\\x02): unknown AI"},
        // the other content rules
        {"(8003)106141411234525", KVX_ERR_DATA, "(8003): '1' at position 1 must be 0"},
        {"(8001)00001234512310", KVX_ERR_DATA, "(8001): '0000' at position 1 must not be zero"},
        {"(8001)01231234512321", KVX_ERR_DATA, "(8001): '2' at position 13 is not 0, 1 or 9"},
        {"(8006)123456789012310302", KVX_ERR_DATA, "(8006): piece 03 of 02 at position 15"},
        {"(8006)123456789012310002", KVX_ERR_DATA, "(8006): piece number 00 at position 15 is zero"},
        {"(4330)001234+", KVX_ERR_DATA, "(4330): '+' at position 7 is not '-'"},
        {"(4321)2", KVX_ERR_DATA, "(4321): '2' at position 1 is not 0 (no) or 1 (yes)"},
        {"(7252)3", KVX_ERR_DATA, "(7252): '3' at position 1 is not 0, 1, 2 or 9"},
        {"(4309)18000000013600000000", KVX_ERR_DATA, "(4309): latitude 1800000001 at position 1 is above 1800000000"},
        {"(4309)18000000003600000001", KVX_ERR_DATA, "(4309): longitude 3600000001 at position 11 is above 3600000000"},
        {"(8011)0123", KVX_ERR_DATA, "(8011): '0123' at position 1 begins with 0"},
        {"(8014)123456", KVX_ERR_DATA, "(8014): '123456' at position 1 needs a character that is not a digit"},
        {"(4300)AB%2", KVX_ERR_DATA, "(4300): '%' at position 3 is not followed by two hexadecimal digits"},
        // the first fault wins, in the order of the element strings
        {"(01)12345678901231(17)251301(10)AB~", KVX_ERR_DATA, "(17): month 13 at position 3"},
        // the parentheses and the separators
        {"0112345678901231", KVX_ERR_DATA,
         "GS1 data begins with an AI in parentheses, such as (01)09501101530003; this begins with '0'"},
        {"", KVX_ERR_DATA, "no data: GS1 data is element strings such as (01)09501101530003"},
        {"(01", KVX_ERR_DATA, "(01: no ')' after the AI"},
        {"(10)1(21", KVX_ERR_DATA, "(21: no ')' after the AI"},
        {"()1", KVX_ERR_DATA, "(): no AI between the parentheses"},
        {"(10)AB\xCC" "CD", KVX_ERR_DATA, "(10): FNC1 '\\xCC' at position 3 inside the value (an FNC1 goes only before the next AI)"},
    };
    for (const auto& c : cases) {
        const DataFault f = CheckElementStrings(c.data, kGs1128);
        EXPECT_EQ(f.errcode, c.errcode) << c.data;
        EXPECT_EQ(f.message, c.message) << c.data;
    }
}

TEST(Gs1Syntax, DataFormsOfTheSymbologies) {
    const struct {
        const char* data;
        DataForm form;
        bool valid;
        const char* why;
    } cases[] = {
        {"(10)AB\xCC(21)CD", kGs1128, true, "GS1-128: an FNC1 control written before an AI"},
        {"(10)AB#(21)CD", kGs1128, false, "GS1-128: '#' is data, outside set 82"},
        {"(10)AB#(21)CD", {"#", false}, true, "DataBar Expanded: '#' is its FNC1"},
        {"(10)A#B", {"#", false}, false, "DataBar Expanded: an FNC1 in a value cuts it"},
        {"(8010)AB#(21)CD", {"#", false}, true, "a '#' before an AI is the separator even in a set-39 value"},
        {"(01) 09501101530003 (10) AB12", {"\xCC", true}, true, "GS1-128 with ex1: spaces are dropped"},
        {"(01) 09501101530003", kGs1128, false, "without ex1 a space is data"},
        {"(10)AB~(21)CD", {"~\xCC", false}, true, "a custom FNC1 character"},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckElementStrings(c.data, c.form).errcode == 0, c.valid) << c.why;
}

// Every AI of predefined length must be one the GS1-128 encoder puts no FNC1 after, and every
// other one one it does: a variable-length field without its FNC1 runs into the next.
TEST(Gs1Table, PredefinedLengthAgreesWithTheEncodersFnc1Rule) {
    for (const AiEntry& e : AllAis())
        EXPECT_EQ(IsPredefinedLengthPrefix(e.first), e.predefinedLength) << "(" << e.first << ") " << e.title;
}

TEST(Gs1Table, FindsAisAndRanges) {
    const struct {
        const char* ai;
        const char* first;  // of the entry found; empty for none
    } cases[] = {
        {"00", "00"}, {"3100", "3100"}, {"3105", "3100"}, {"3106", ""}, {"91", "91"}, {"95", "91"},
        {"99", "91"}, {"310", ""}, {"31", ""}, {"0", ""}, {"01A", ""}, {"8200", "8200"}, {"8201", ""},
    };
    for (const auto& c : cases) {
        const auto e = FindAi(c.ai);
        EXPECT_EQ(e ? std::string(e->first) : std::string(), c.first) << c.ai;
    }
}

}  // namespace
}  // namespace kvx::gs1
