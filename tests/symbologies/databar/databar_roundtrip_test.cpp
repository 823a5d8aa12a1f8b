// DataBar symbols drawn through BarCodem and read back by real readers: Omnidirectional,
// Truncated and Expanded by ZXing-C++ in-process and by zbarimg from PNG files the library
// wrote; Limited, which neither reader knows, by reading its element widths from the bitmap.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "databar_reading.h"
#include "korvexa.h"
#include "limited_reader.h"
#include "support/element_widths.h"
#include "support/image_readers.h"
#include "symbologies/common/check_digits.h"
#include "symbologies/databar/databar_expanded.h"
#include "symbologies/linear/gs1_128.h"

namespace kvx::test {
namespace {

std::string Digits(std::mt19937& rng, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += static_cast<char>('0' + rng() % 10);
    return s;
}

std::string WithCheckDigit(const std::string& digits13) {
    return digits13 + static_cast<char>('0' + Gs1CheckDigit(digits13));
}

// ---- Omnidirectional and Truncated ------------------------------------------------------------

class DataBarReaders : public kvxtest::LiveHandleTest {
protected:
    void SetUp() override {
        LiveHandleTest::SetUp();
        if (!kvxtest::HaveDecoder()) GTEST_SKIP() << "built without ZXing-C++";
    }
};

TEST_F(DataBarReaders, OmnidirectionalAndTruncatedReadAsTheirItemNumber) {
    std::mt19937 rng(68);
    for (int round = 0; round < 300; ++round) {
        const std::string item = WithCheckDigit(Digits(rng, 13));
        // The three forms of the data: 13 digits, 14 with the check digit, and under "(01)".
        const std::string data = round % 3 == 0 ? item.substr(0, 13) : round % 3 == 1 ? item : "(01)" + item;
        const int32_t code = round % 2 == 0 ? 68 : 69;
        const int32_t orien = round % 4;
        SCOPED_TRACE(::testing::Message()
                     << "round " << round << " code " << code << " " << data << " orien " << orien);
        const Symbol s = DrawDataBarSymbol(code, data, orien, round % 5 == 0 ? 2 : 4);
        ASSERT_EQ(s.errcode, 0);
        EXPECT_EQ(s.modules, 100);
        const Reading r = ReadWithZxing(s.image, "DataBar");
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.text, item);
        EXPECT_EQ(r.identifier, "]e0");
        if (HasFailure()) return;
    }
}

// ---- Expanded -----------------------------------------------------------------------------------

// GS1 element strings of every encodation method, with the text a reader gives back.
struct Generated {
    std::string data;      // as the host writes it
    std::string expected;  // as the element string reads: check digit in (01), no '#'
};

std::string Pick(std::mt19937& rng, const std::string& alphabet, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += alphabet[rng() % alphabet.size()];
    return s;
}

const std::string kCapitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const std::string kLower = "abcdefghijklmnopqrstuvwxyz";
// The GS1 character set without the parentheses, which the data uses around identifiers.
const std::string kPunctuation = "!\"%&'*+,-./:;<=>?_";

std::string Date(std::mt19937& rng) {
    char d[8];
    std::snprintf(d, sizeof d, "%02u%02u%02u", static_cast<unsigned>(rng() % 100),
                  static_cast<unsigned>(1 + rng() % 12), static_cast<unsigned>(rng() % 32));
    return d;
}

// A value for a variable-length identifier: digits, capitals, lower case and punctuation in runs.
std::string FreeText(std::mt19937& rng, size_t n) {
    std::string s;
    while (s.size() < n) {
        const size_t run = 1 + rng() % 6;
        switch (rng() % 4) {
            case 0: s += Digits(rng, run); break;
            case 1: s += Pick(rng, kCapitals, run); break;
            case 2: s += Pick(rng, kLower, run); break;
            default: s += Pick(rng, kPunctuation, run); break;
        }
    }
    return s.substr(0, n);
}

// Further element strings after the measure or the item number: fixed-length and variable ones.
std::string MoreElements(std::mt19937& rng, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) {
        switch (rng() % 5) {
            case 0: s += "(10)" + FreeText(rng, 1 + rng() % 8); break;
            case 1: s += "(21)" + FreeText(rng, 1 + rng() % 8); break;
            case 2: s += "(17)" + Date(rng); break;
            case 3: s += "(400)" + Digits(rng, 1 + rng() % 6); break;
            default: s += "(3103)" + Digits(rng, 6); break;
        }
    }
    return s;
}

Generated GenerateExpanded(std::mt19937& rng, int kind) {
    const std::string item = WithCheckDigit("9" + Digits(rng, 12));
    const std::string anyItem = WithCheckDigit(Digits(rng, 13));
    char weight[8];
    std::snprintf(weight, sizeof weight, "%06u", static_cast<unsigned>(rng() % 32768));
    Generated g;
    switch (kind) {
        case 0:  // (3103), weight in 15 bits
            g.data = "(01)" + item + "(3103)" + weight;
            break;
        case 1: {  // (3202) up to 9999, (3203) up to 22767
            const bool thousandths = rng() % 2;
            char w[8];
            std::snprintf(w, sizeof w, "%06u", static_cast<unsigned>(rng() % (thousandths ? 22768 : 10000)));
            g.data = "(01)" + item + (thousandths ? "(3203)" : "(3202)") + w;
            break;
        }
        case 2: {  // kilograms or pounds with any decimals, and one of the four dates
            static const char* kDates[] = {"11", "13", "15", "17"};
            char w[8];
            std::snprintf(w, sizeof w, "%06u", static_cast<unsigned>(rng() % 100000));
            g.data = "(01)" + item + (rng() % 2 ? "(310" : "(320") + std::to_string(rng() % 10) + ")" + w + "(" +
                     kDates[rng() % 4] + ")" + Date(rng);
            break;
        }
        case 3:  // a price with its decimals, maybe more element strings
            g.data = "(01)" + item + "(392" + std::to_string(rng() % 4) + ")" + Digits(rng, 1 + rng() % 8) +
                     MoreElements(rng, static_cast<int>(rng() % 3));
            break;
        case 4:  // a price with its currency, maybe more element strings
            g.data = "(01)" + item + "(393" + std::to_string(rng() % 4) + ")" + Digits(rng, 3) +
                     Digits(rng, 1 + rng() % 8) + MoreElements(rng, static_cast<int>(rng() % 3));
            break;
        case 5:  // any item number and further element strings (ZXing-C++ 1.4 reads no symbol of
                 // the item number alone; zbar does, below)
            g.data = "(01)" + anyItem + MoreElements(rng, 1 + static_cast<int>(rng() % 3));
            break;
        default:  // no item number; a batch of three characters or more makes the fewest data characters
            g.data = "(10)" + FreeText(rng, 3 + rng() % 6) + MoreElements(rng, static_cast<int>(rng() % 3));
            break;
    }
    g.expected = g.data;
    // The host may end a variable-length field with '#' itself.
    if (rng() % 4 == 0) {
        const size_t p = g.data.find("(21)");
        const size_t next = p == std::string::npos ? p : g.data.find('(', p + 1);
        if (next != std::string::npos) g.data.insert(next, "#");
    }
    return g;
}

// The method that the bit string carries (the bits after the linkage flag).
std::string MethodOf(const std::string& data) { return ExpandedBitString(data).method; }

TEST_F(DataBarReaders, ExpandedReadsAsItsElementStrings) {
    std::mt19937 rng(71);
    std::set<std::string> methods;
    for (int round = 0; round < 700; ++round) {
        const Generated g = GenerateExpanded(rng, round % 7);
        const int32_t orien = round % 4;
        SCOPED_TRACE(::testing::Message() << "round " << round << " " << g.data << " orien " << orien);
        ASSERT_LE(g.data.size(), 80u);
        const Symbol s = DrawDataBarSymbol(71, g.data, orien, round % 5 == 0 ? 2 : 3);
        ASSERT_EQ(s.errcode, 0);
        methods.insert(MethodOf(g.data));
        const Reading r = ReadWithZxing(s.image, "DataBarExpanded");
        ASSERT_TRUE(r.ok) << s.modules << " modules";
        EXPECT_EQ(r.text, g.expected);
        EXPECT_EQ(r.identifier, "]e0");
        if (HasFailure()) return;
    }
    const std::set<std::string> every = {"1",       "00",      "0100",    "0101",    "01100",   "01101",   "0111000",
                                         "0111001", "0111010", "0111011", "0111100", "0111101", "0111110", "0111111"};
    EXPECT_EQ(methods, every);
}

// Data the generator does not make: the longest symbols, data the compressed methods must not
// take, the modes' awkward corners.
const Generated kExpandedRows[] = {
    // 21 data characters, the most.
    {"(01)00012345678905(10)ABCDEFGHIJKLMNOPQRST(21)abcdefg", "(01)00012345678905(10)ABCDEFGHIJKLMNOPQRST(21)abcdefg"},
    {"(01)00012345678905(21)12345678901234567890(17)991231(3103)001750(11)010101",
     "(01)00012345678905(21)12345678901234567890(17)991231(3103)001750(11)010101"},
    {"(01)00012345678905(3103)001750", "(01)00012345678905(3103)001750"},  // indicator 0
    {"(01)90012345678908(3103)032768", "(01)90012345678908(3103)032768"},  // past 15 bits
    {"(01)90012345678908(3203)022767", "(01)90012345678908(3203)022767"},  // the largest 3203
    {"(01)90012345678908(3103)001750(10)LOT7", "(01)90012345678908(3103)001750(10)LOT7"},
    {"(01)90012345678908(3102)012345(17)991300", "(01)90012345678908(3102)012345(17)991300"},  // month 13
    {"(01)90012345678908(3922)795#(10)A#(21)B", "(01)90012345678908(3922)795(10)A(21)B"},      // the host's FNC1s
    {"(21)+AAAAAAAAA", "(21)+AAAAAAAAA"},
    {"(21)a+1+2+3+4+5", "(21)a+1+2+3+4+5"},
    {"(21)A!\"%&'*+,-./:;<=>?_z", "(21)A!\"%&'*+,-./:;<=>?_z"},
};

TEST_F(DataBarReaders, ExpandedAwkwardDataInEveryOrientation) {
    for (const Generated& row : kExpandedRows)
        for (int32_t orien = 0; orien < 4; ++orien) {
            SCOPED_TRACE(::testing::Message() << row.data << " orien " << orien);
            const Symbol s = DrawDataBarSymbol(71, row.data, orien, 3);
            ASSERT_EQ(s.errcode, 0);
            const Reading r = ReadWithZxing(s.image, "DataBarExpanded");
            ASSERT_TRUE(r.ok) << s.modules << " modules";
            EXPECT_EQ(r.text, row.expected);
        }
}

// ---- zbar, from the library's PNG files ---------------------------------------------------------

// zbarimg's text of an element string: no parentheses, GS after a variable-length field.
std::string ZbarText(const std::string& elementString) {
    std::string out;
    size_t p = 0;
    while (p < elementString.size()) {
        const size_t close = elementString.find(')', p);
        const size_t next = std::min(elementString.find('(', close), elementString.size());
        const std::string id = elementString.substr(p + 1, close - p - 1);
        out += id + elementString.substr(close + 1, next - close - 1);
        if (next < elementString.size() && !IsPredefinedLengthPrefix(id)) out += '\x1d';
        p = next;
    }
    return out;
}

// zbar 0.23 stays in alphanumeric mode after an FNC1 there, where the standard (and ZXing) go
// back to numeric: its rows keep text fields last or alone.
bool ZbarReadsAfterText(const std::string& data) {
    size_t p = 0;
    while ((p = data.find('(', p)) != std::string::npos) {
        const size_t close = data.find(')', p);
        const size_t next = data.find('(', close);
        const std::string value = data.substr(close + 1, (next == std::string::npos ? data.size() : next) - close - 1);
        const bool text =
            std::any_of(value.begin(), value.end(), [](char c) { return (c < '0' || c > '9') && c != '#'; });
        if (text && next != std::string::npos) return false;
        p = close;
    }
    return true;
}

class ZbarFiles : public kvxtest::LiveHandleTest {
protected:
    void SetUp() override {
        LiveHandleTest::SetUp();
        if (!HaveZbar()) GTEST_SKIP() << "zbarimg not installed";
        char dir[] = "/tmp/kvx-databar-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
    }
    void TearDown() override {
        for (const std::string& f : files_) std::remove(f.c_str());
        if (!dir_.empty()) rmdir(dir_.c_str());
        LiveHandleTest::TearDown();
    }
    // Writes the symbol as a PNG file through BarCodef; its name in files_.
    bool Write(int32_t code, const std::string& data, RECT rect) {
        BarParams p = kvxtest::Block(code, data);
        LOGFONTA font = kvxtest::TestFont(8);
        const std::string path = dir_ + "/" + std::to_string(files_.size()) + ".png";
        const kvxtest::FileDrawing drawing = kvxtest::BarCodefDrawing(rect, font, p);
        const bool written = BarCodef(nullptr, &rect, &font, &p, path.c_str()) == 1 && p.errcode == 0;
        if (written) files_.push_back(path);
        // zbarimg reads the symbol; libpng reads the file as the bitmap of the drawing.
        if (written) EXPECT_EQ(kvxtest::CheckDrawnFile(path, drawing), "") << data;
        return written;
    }
    std::string dir_;
    std::vector<std::string> files_;
};

TEST_F(ZbarFiles, ReadsTheSameSymbols) {
    std::mt19937 rng(600);
    std::vector<std::string> expected;
    for (int round = 0; round < 100; ++round) {
        const std::string item = WithCheckDigit(Digits(rng, 13));
        ASSERT_TRUE(
            Write(round % 2 ? 68 : 69, round % 3 ? item : "(01)" + item, RECT{0, 0, 4000, round % 2 ? 1500 : 1000}));
        expected.push_back("DataBar:01" + item);
    }
    std::vector<Generated> expanded(std::begin(kExpandedRows), std::end(kExpandedRows));
    expanded.push_back({"(01)00012345678905", "(01)00012345678905"});  // the item number alone
    for (int round = 0; expanded.size() < 150; ++round) expanded.push_back(GenerateExpanded(rng, round % 7));
    for (const Generated& g : expanded) {
        if (!ZbarReadsAfterText(g.expected)) continue;
        ASSERT_TRUE(Write(71, g.data, RECT{0, 0, 9000, 1500})) << g.data;
        expected.push_back("DataBar-Exp:" + ZbarText(g.expected));
    }
    ASSERT_GT(expected.size(), 200u);
    const std::vector<std::string> read = ReadWithZbar(files_);
    EXPECT_EQ(read.size(), expected.size());
    for (size_t i = 0; i < std::min(read.size(), expected.size()); ++i) {
        EXPECT_EQ(read[i], expected[i]) << files_[i];
        if (HasFailure()) return;
    }
}

// ---- Limited, from its element widths ------------------------------------------------------------

TEST_F(DataBarReaders, LimitedReadsBackFromTheBitmap) {
    std::mt19937_64 rng(70);
    for (int round = 0; round < 80; ++round) {
        const int64_t value = round == 0 ? 1999999999999 : static_cast<int64_t>(rng() % 2000000000000ull);
        char digits[16];
        std::snprintf(digits, sizeof digits, "%013lld", static_cast<long long>(value));
        const std::string item = WithCheckDigit(digits);
        const std::string data = round % 2 ? item : "(01)" + item;
        const int32_t orien = round % 4;
        SCOPED_TRACE(::testing::Message() << data << " orien " << orien);
        const Symbol s = DrawDataBarSymbol(70, data, orien, 3);
        ASSERT_EQ(s.errcode, 0);
        EXPECT_EQ(s.modules, 78);
        // From the first bar to the last: 73 modules, the left guard's space not among them.
        const bool vertical = orien == 1 || orien == 2;
        std::vector<int> pixels = vertical ? kvxtest::ColumnElementWidths(s.image, s.image.width / 2)
                                           : kvxtest::RowElementWidths(s.image, s.image.height / 2);
        if (orien >= 2) std::reverse(pixels.begin(), pixels.end());
        std::vector<int> widths = kvxtest::ToModules(pixels, 73);
        widths.insert(widths.begin(), 1);
        const LimitedReading r = ReadLimited(widths);
        ASSERT_TRUE(r.ok) << widths.size() << " elements";
        EXPECT_EQ(r.value, value);
        ExpectStandardCheckCharacter(r);
    }
}

}  // namespace
}  // namespace kvx::test
