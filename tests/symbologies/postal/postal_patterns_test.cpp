// Element strings of the postal codes through BarCodep, against the published examples of
// USPS-B-3200, Australia Post, Royal Mail and the other postal definitions, bar for bar; and
// every refusal with its errcode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "support/symbol_image.h"

namespace {

using kvxtest::Block;

constexpr int32_t kEx1 = KVX_FLAG_EX1;
constexpr int32_t kEx2 = KVX_FLAG_EX2;

struct Drawn {
    int32_t length;
    int32_t errcode;
    std::string elements;
};

Drawn Pattern(int32_t code, const std::string& data, int32_t achk = 0, int32_t flags = 0) {
    BarParams p = Block(code, data);
    p.achk = achk;
    p.flags = flags;
    std::string out(16384, '\0');
    const int32_t n = BarCodep(out.data(), &p);
    out.resize(std::strlen(out.c_str()));
    return {n, p.errcode, out};
}

// POSTNET as published: two of five bars tall, weighted 7 4 2 1 0, "7 + 4" standing for 0;
// a framing bar at each end and a digit-sum check digit.
std::string Postnet(const std::string& digits) {
    static const int kWeights[] = {7, 4, 2, 1, 0};
    std::string all = digits;
    int sum = 0;
    for (char c : digits) sum += c - '0';
    all += static_cast<char>('0' + (10 - sum % 10) % 10);
    std::string bars = "1";
    for (char c : all) {
        const int d = c == '0' ? 11 : c - '0';
        std::string group;
        for (int i = 0; i < 5; ++i)
            for (int j = i + 1; j < 5; ++j)
                if (kWeights[i] + kWeights[j] == d && group.empty()) {
                    group = "00000";
                    group[static_cast<size_t>(i)] = group[static_cast<size_t>(j)] = '1';
                }
        bars += group;
    }
    return bars + "1";
}

// PLANET: the POSTNET digit groups inverted (three tall bars), framing bars tall.
std::string Planet(const std::string& digits) {
    std::string bars = Postnet(digits);
    for (size_t i = 1; i + 1 < bars.size(); ++i) bars[i] = bars[i] == '1' ? '0' : '1';
    return bars;
}

// Royal Mail 4-state characters: the matrix row picks which two of the four bars have an
// ascender, the column which two have a descender ('0' to '9' then 'A' to 'Z' row by row).
std::string Royal(const std::string& characters) {
    static const char* kPairs[] = {"0011", "0101", "0110", "1001", "1010", "1100"};
    std::string bars;
    for (char c : characters) {
        const int v = c <= '9' ? c - '0' : c - 'A' + 10;
        for (int k = 0; k < 4; ++k)
            bars += static_cast<char>('0' + 2 * (kPairs[v / 6][k] - '0') + (kPairs[v % 6][k] - '0'));
    }
    return bars;
}

// Japan Post character bars: digits, then the control codes 1 to 8 as values 11 to 18.
std::string Japan(std::initializer_list<int> values) {
    static const char* kBars[] = {"300", "330", "312", "132", "321", "303", "123", "231", "213", "033",
                                  "030", "120", "102", "210", "012", "201", "021", "003", "333"};
    std::string bars;
    for (int v : values) bars += kBars[v];
    return bars;
}

// Korean digit patterns ('1' a bar), as published.
std::string Korean(const std::string& digits) {
    static const char* kPatterns[] = {"111001", "001111", "010111", "100111", "011011",
                                      "101011", "110011", "011101", "101101", "110101"};
    std::string positions;
    for (char c : digits) positions += kPatterns[c - '0'];
    std::reverse(positions.begin(), positions.end());  // the element string runs last digit first
    return positions;
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

struct Example {
    const char* why;
    int32_t code;
    const char* data;
    int32_t achk;
    int32_t flags;
    std::string elements;
};

const Example kExamples[] = {
    // PostNet and Planet: the check digit is always appended.
    {"PostNet-A 12345: check 5, 32 bars", 28, "12345", 0, 0,
     "1" "00011" "00101" "00110" "01001" "01010" "01010" "1"},
    {"PostNet-A drops the hyphen", 28, "123-45", 0, 0, Postnet("12345")},
    {"PostNet-A with achk is the same", 28, "12345", 1, 0, Postnet("12345")},
    {"PostNet-C ZIP+4, 52 bars", 29, "55555-1237", 0, 0, Postnet("555551237")},
    {"PostNet-Cp delivery point, 62 bars", 30, "55555-1237-12", 0, 0, Postnet("55555123712")},
    {"Planet 12: sum 45, check 5", 46, "01234567890", 0, 0, Planet("01234567890")},
    {"Planet 14, 72 bars", 47, "0123456789012", 0, 0, Planet("0123456789012")},
    // The marks read no data.
    {"FIM A with empty data", 31, "", 0, 0, "0101000001000001010"},
    {"FIM B", 32, "ignored", 0, 0, "0100010100010100010"},
    {"FIM C", 33, "", 0, 0, "0101000100010001010"},
    {"Swiss", 42, "", 0, 0, "01010100010101000101010"},
    {"Swiss with ex1: the second pattern, eight bars", 42, "", 0, kEx1, "01010100010001000101010"},
    // Korean: check digit 9 after the reversed data, patterns left to right 6 5 4 3 2 1 9.
    {"Korean 123456 with its check digit", 51, "123456", 1, 0, Korean("6543219")},
    {"Korean without achk: the seventh digit first", 51, "1234567", 0, 0, Korean("7654321")},
    {"Korean drops non-digits", 51, "123-456", 1, 0, Korean("6543219")},
    // RM4SCC: start ascender, characters, check character, stop bar.
    {"RM4SCC SN34RD1A: check K, 38 bars", 34, "SN34RD1A", 1, 0, "2" + Royal("SN34RD1AK") + "3"},
    {"RM4SCC upper-cases the data", 34, "sn34rd1a", 1, 0, "2" + Royal("SN34RD1AK") + "3"},
    // A (2, 5) B (2, 6) 1 (1, 2) 2 (1, 3) C (3, 1): sums 9 and 17, row 3, column 5: 'G'.
    {"RM4SCC skips spaces in the bars and the check", 34, "AB1 2C", 1, 0, "2" + Royal("AB12CG") + "3"},
    {"RM4SCC without achk: no check character", 34, "AB12C", 0, 0, "2" + Royal("AB12C") + "3"},
    {"RM4SCC '#' is encoded and counted as X", 34, "A#B", 1, 0, "2" + Royal("AXBK") + "3"},
    {"4-State: four bars a character, no start or stop", 35, "AB12C", 0, 0, Royal("AB12C")},
    // Japan Post: the postcode hyphen is dropped, thirteen control codes 4 pad to 20; sum 210,
    // check value 18.
    {"Japan Post 123-4567", 58, "123-4567", 0, 0,
     "31" + Japan({1, 2, 3, 4, 5, 6, 7}) + Repeat(Japan({14}), 13) + Japan({18}) + "13"},
    // A hyphen past the postcode stays; 'A' is control code 1 and 0. Sum 184, check value 6.
    {"Japan Post letters and a later hyphen", 58, "1234567-a-9", 0, 0,
     "31" + Japan({1, 2, 3, 4, 5, 6, 7, 11, 0, 10, 9}) + Repeat(Japan({14}), 9) + Japan({6}) + "13"},
    // Australia Post: FCC 11, parity 50 25 52 50.
    {"Australia Post 39987520", 41, "39987520", 0, 0, "2032322303031112213133003121202303120"},
    {"Australia Post delivery point 0: FCC 00", 41, "00000000", 0, 0, "2033333333333333333333013112003023020"},
    {"Australia Post both flags: the FCC from the data", 41, "1139987520", 0, kEx1 | kEx2,
     "2032322303031112213133003121202303120"},
    // USPS-B-3200 examples.
    {"One Code, no routing code", 61, "01234567094987654321", 0, 0,
     "20032001002102200101020012311321313033333020322220133012213031010"},
    {"One Code, 5-digit routing code", 61, "0123456709498765432101234", 0, 0,
     "10023211003010303101121212321320113022231002132220131013211101330"},
    {"One Code, 9-digit routing code", 61, "01234567094987654321012345678", 0, 0,
     "21300231000032002102220303020122231121202010100131012021210133032"},
    {"One Code, 11-digit routing code", 61, "0123456709498765432101234567891", 0, 0,
     "22103313012102212203101122211010012321211103331100021322213012212"},
    {"One Code drops the hyphens", 61, "01234-56709-49876-54321", 0, 0,
     "20032001002102200101020012311321313033333020322220133012213031010"},
    // InfoMail A.
    {"InfoMail all fields minimal: value 0", 66, "1,0,0,0101,0,0", 0, 0,
     "001002011002011002001022001002001002001002001002001"},
    {"InfoMail 15 June", 66, "123456,42,2,1506,7,123456", 0, 0,
     "133310110001113302023003222100331233020133302221221"},
    {"InfoMail fixed layout reads the same fields", 66, "123456422150607123456", 0, 0,
     "133310110001113302023003222100331233020133302221221"},
    {"InfoMail separated by a tab", 66, "123456\t42\t2\t1506\t7\t123456", 0, 0,
     "133310110001113302023003222100331233020133302221221"},
};

TEST(PostalPatterns, PublishedExamplesBarForBar) {
    for (const Example& e : kExamples) {
        const Drawn d = Pattern(e.code, e.data, e.achk, e.flags);
        EXPECT_EQ(d.errcode, 0) << e.why;
        EXPECT_EQ(d.elements, e.elements) << e.why;
        EXPECT_EQ(d.length, static_cast<int32_t>(e.elements.size())) << e.why;
    }
}

TEST(PostalPatterns, BarCounts) {
    struct Row {
        const char* why;
        int32_t code;
        const char* data;
        int32_t achk, flags;
        size_t bars;
    } rows[] = {
        {"Planet 12", 46, "01234567890", 0, 0, 62},
        {"Planet 14", 47, "0123456789012", 0, 0, 72},
        {"Australia Post ex1: ten N bars of customer information and six trackers", 41, "3998752012345", 0, kEx1,
         52},
        {"Australia Post ex2: letters are C-encoded, twelve bars padded to 31", 41, "39987520AB12", 0, kEx2, 67},
        {"Australia Post both flags, FCC 59 from the data", 41, "5939987520", 0, kEx1 | kEx2, 37},
        {"Australia Post ex1 takes 16 bars exactly", 41, "3998752012345678", 0, kEx1, 52},
        {"One Code: the third digit belongs to the service type, any digit", 61, "0153456709498765432101234", 0, 0,
         65},
        {"Japan Post: ten digits and five letters fill the 20 characters", 58, "1234567890ABCDE", 0, 0, 67},
    };
    for (const Row& r : rows) {
        const Drawn d = Pattern(r.code, r.data, r.achk, r.flags);
        EXPECT_EQ(d.errcode, 0) << r.why;
        EXPECT_EQ(d.elements.size(), r.bars) << r.why;
    }
    // Planet: the digit groups hold three tall bars each between two tall framing bars.
    const std::string planet = Pattern(46, "01234567890").elements;
    ASSERT_EQ(planet.size(), 62u);
    EXPECT_EQ(planet.front(), '1');
    EXPECT_EQ(planet.back(), '1');
    for (size_t g = 1; g + 1 < planet.size(); g += 5) EXPECT_EQ(std::count(planet.begin() + g, planet.begin() + g + 5, '1'), 3);
}

TEST(PostalPatterns, AustraliaPostCustomerInformation) {
    // The bars of the customer information sit between the 20 bars of FCC and identifier and
    // the 12 of the parity, in the drawn notation ('3' full, '2' ascender, '1' descender).
    const std::string n = Pattern(41, "3998752012345", 0, kEx1).elements;
    const std::string c = Pattern(41, "39987520AB12", 0, kEx2).elements;
    // N table: 1 "01", 2 "02", 3 "10", 4 "11", 5 "12"; C table: A "000", B "001", 1 "300", 2 "301".
    EXPECT_EQ(n.substr(22, 16), "3231232221" "000000");
    EXPECT_EQ(c.substr(22, 31), "333" "332" "033" "032" + std::string(19, '0'));
    EXPECT_EQ(Pattern(41, "5939987520", 0, kEx1 | kEx2).elements.substr(2, 4), "2103") << "FCC 59 as N bars";
}

TEST(PostalPatterns, Refusals) {
    struct Row {
        const char* why;
        int32_t code;
        const char* data;
        int32_t achk, flags, errcode;
    } rows[] = {
        {"PostNet-A with four digits", 28, "1234", 0, 0, KVX_ERR_LENGTH},
        {"PostNet-A with a check digit given", 28, "123455", 0, 0, KVX_ERR_LENGTH},
        {"PostNet-C with ten digits", 29, "1234567890", 0, 0, KVX_ERR_LENGTH},
        {"PostNet-Cp with ten digits", 30, "1234567890", 0, 0, KVX_ERR_LENGTH},
        {"PostNet without data", 28, "", 0, 0, KVX_ERR_DATA},
        {"PostNet without digits", 28, "ABCDE", 0, 0, KVX_ERR_LENGTH},
        {"Planet 12 with twelve digits", 46, "012345678901", 0, 0, KVX_ERR_LENGTH},
        {"Planet 14 with eleven digits", 47, "01234567890", 0, 0, KVX_ERR_LENGTH},
        {"Korean with six digits and no achk", 51, "123456", 0, 0, KVX_ERR_LENGTH},
        {"Korean with seven digits and achk", 51, "1234567", 1, 0, KVX_ERR_LENGTH},
        {"RM4SCC with two characters", 34, "AB", 0, 0, KVX_ERR_LENGTH},
        {"RM4SCC with a control character", 34, "AB\tC", 0, 0, KVX_ERR_CHAR},
        {"RM4SCC with a character above 127", 34, "AB\xE9", 0, 0, KVX_ERR_CHAR},
        {"4-State of spaces only leaves no bars", 35, "   ", 0, 0, KVX_ERR_LENGTH},
        {"Japan Post with two characters", 58, "12", 0, 0, KVX_ERR_LENGTH},
        {"Japan Post with 33 characters", 58, "123456789012345678901234567890123", 0, 0, KVX_ERR_LENGTH},
        {"Japan Post with 21 digits: the code has 20 characters", 58, "123456789012345678901", 0, 0, KVX_ERR_LENGTH},
        {"Japan Post with 19 digits and a letter, two characters", 58, "1234567890123456789A", 0, 0, KVX_ERR_LENGTH},
        {"Japan Post with 32 letters, 64 characters", 58, "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF", 0, 0, KVX_ERR_LENGTH},
        {"Australia Post with seven digits", 41, "3998752", 0, 0, KVX_ERR_LENGTH},
        {"Australia Post with a letter in the identifier", 41, "3998752A", 0, 0, KVX_ERR_CHAR},
        {"Australia Post both flags and no FCC", 41, "39987520", 0, kEx1 | kEx2, KVX_ERR_LENGTH},
        {"Australia Post customer information with '!'", 41, "39987520AB!", 0, kEx1, KVX_ERR_CHAR},
        {"Australia Post nine digits exceed the 16 bars of ex1", 41, "39987520123456789", 0, kEx1, KVX_ERR_LENGTH},
        {"Australia Post eleven letters exceed the 31 bars of ex2", 41, "39987520ABCDEFGHIJK", 0, kEx2, KVX_ERR_LENGTH},
        {"Australia Post six letters exceed the 16 bars of ex1", 41, "39987520ABCDEF", 0, kEx1, KVX_ERR_LENGTH},
        {"Australia Post ten digits over ex1 would leave a last group of one bar", 41, "399875201234567890", 0,
         kEx1, KVX_ERR_LENGTH},
        {"One Code second digit 5", 61, "0553456709498765432101234", 0, 0, KVX_ERR_CHAR},
        {"One Code second digit 9, no routing code", 61, "09234567094987654321", 0, 0, KVX_ERR_CHAR},
        {"One Code with 22 digits", 61, "0123456709498765432101", 0, 0, KVX_ERR_LENGTH},
        {"One Code with 19 digits", 61, "0123456709498765432", 0, 0, KVX_ERR_LENGTH},
        {"One Code without digits", 61, "", 0, 0, KVX_ERR_LENGTH},
        {"InfoMail month 13", 66, "1,0,0,0113,0,0", 0, 0, KVX_ERR_DATA},
        {"InfoMail day 0", 66, "1,0,0,0001,0,0", 0, 0, KVX_ERR_DATA},
        {"InfoMail fixed layout with a letter first reads 0", 66, "A23456422150607123456", 0, 0, KVX_ERR_DATA},
        {"InfoMail 20 characters without separator", 66, "12345642215060712345", 0, 0, KVX_ERR_LENGTH},
        {"InfoMail shorter than 12", 66, "1,0,0,0101,", 0, 0, KVX_ERR_LENGTH},
        {"InfoMail longer than 26", 66, "123456,42,2,1506,7,12345678", 0, 0, KVX_ERR_LENGTH},
        {"InfoMail with five fields", 66, "1,0,0,0101,00", 0, 0, KVX_ERR_DATA},
        {"InfoMail field 1 of seven characters", 66, "1234567,0,0,0101,0,0", 0, 0, KVX_ERR_DATA},
        {"InfoMail field 1 above 200000", 66, "200001,0,0,0101,0,0", 0, 0, KVX_ERR_DATA},
        {"InfoMail field 6 above 249999", 66, "1,0,0,0101,0,250000", 0, 0, KVX_ERR_DATA},
        {"InfoMail a long run of digits in field 6 does not overflow", 66, "1,0,0,0101,0,9999999999999",
         0, 0, KVX_ERR_DATA},
    };
    for (const Row& r : rows) {
        const Drawn d = Pattern(r.code, r.data, r.achk, r.flags);
        EXPECT_EQ(d.errcode, r.errcode) << r.why;
    }
}

TEST(PostalPatterns, InfoMailDatesAreNotTestedAgainstTheMonth) {
    // 31 February is day number 31 + 30 = 61, the same as 2 March (60 + 2 - 1).
    const Drawn february = Pattern(66, "1,0,0,3102,0,0");
    EXPECT_EQ(february.errcode, 0);
    EXPECT_EQ(february.elements, Pattern(66, "1,0,0,0203,0,0").elements);
    EXPECT_NE(february.elements, Pattern(66, "1,0,0,0103,0,0").elements);
}

}  // namespace
