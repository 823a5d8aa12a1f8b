#include "engine/data_description.h"

#include <cstring>
#include <vector>

#include "engine/draw_context.h"
#include "engine/pipeline.h"
#include "params/catalogue.h"
#include "params/errors.h"
#include "params/params.h"
#include "params/symbology_codes.h"
#include "platform/kernel/output_file.h"
#include "symbologies/common/faithful_characters.h"
#include "symbologies/common/standard_checks.h"
#include "symbologies/databar/databar.h"
#include "symbologies/gs1/element_strings.h"

namespace kvx {
namespace {

// The symbology codes the catalogue holds, for a block naming none of them.
std::string InvalidCodeMessage(int32_t code) {
    return "Invalid code type: code " + std::to_string(code) + "; the symbology codes are 0 to " +
           std::to_string(kSymbologyCount - 1);
}

constexpr size_t kDataField = sizeof(BarParams{}.data);
constexpr size_t kMaxData = 80;
constexpr int kLongestProbe = 24;  // beyond the longest fixed length with its add-on

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// The characters a symbology takes wherever they stand, for those whose set does not depend
// on the characters around them; the codes not listed are described without a position.
struct CharacterSet {
    bool (*takes)(unsigned char c);
    const char* text;
};

bool Digit(unsigned char c) { return IsDigit(c); }
bool DigitOrSpace(unsigned char c) { return IsDigit(c) || c == ' '; }
bool Code39Character(unsigned char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'Z') || std::strchr(" -.$/+%*", c) != nullptr;
}
bool Code93Character(unsigned char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'Z') || std::strchr(" -.$/+%&'()", c) != nullptr;
}
bool FullAscii39(unsigned char c) { return (c >= 1 && c <= 0x7F) || c == 0xA3; }
bool FullAscii93(unsigned char c) { return c >= 1 && c <= 0x7F; }
bool Code11Character(unsigned char c) { return IsDigit(c) || c == '-'; }
bool HexDigit(unsigned char c) { return IsDigit(c) || (c >= 'A' && c <= 'F'); }
bool PlesseyCharacter(unsigned char c) { return HexDigit(c) || c == 'X' || c == ' '; }

constexpr CharacterSet kDigits{Digit, "the digits 0-9"};

bool CharacterSetOf(int32_t code, CharacterSet& set) {
    switch (code) {
        case kEan13: case kEan8: case kEan13Plus2: case kEan13Plus5: case kUpcA: case kUpcE:
        case kUpcAPlus2: case kUpcAPlus5: case kEan8Plus2: case kEan8Plus5: case kUpcEPlus2: case kUpcEPlus5:
        case kUpcE0: case kUpcE1: case kTwoOfFive: case kIata25: case kCodeB: case kMatrix25: case kChinaPostal:
        case kPostNetA: case kPostNetC: case kPostNetCp: case kPlanet12: case kPlanet14: case kKoreanPost:
        case kPosteItaliane25: case kEan14: case kSscc: case kPzn:
            set = kDigits;
            return true;
        case kItf14: case kItf6: set = {DigitOrSpace, "the digits 0-9 (a space skips a pair)"}; return true;
        case kCode39: case kThreeOfNine: case kPosteItaliane39:
            set = {Code39Character, "0-9, A-Z, space and - . $ / + %"};
            return true;
        case kCode93: set = {Code93Character, "0-9, A-Z, space and - . $ / + %"}; return true;
        case kExtCode39: set = {FullAscii39, "the ASCII characters 1 to 127 and \xA3"}; return true;
        case kExtCode93: set = {FullAscii93, "the ASCII characters 1 to 127"}; return true;
        case kCode11: set = {Code11Character, "the digits 0-9 and -"}; return true;
        case kMsi: set = {HexDigit, "the digits 0-9 (and A-F)"}; return true;
        case kPlessey: set = {PlesseyCharacter, "0-9, A-F, X (read as A) and space"}; return true;
        default: return false;
    }
}

// The error the drawing reports for the block's symbology and options with other data and
// achk (only the element string is worked out, at the defaults' size and quiet zone, so that
// the size options of the block do not hide what the data does).
int32_t ErrorFor(const BarParams& block, const std::string& data, int32_t achk) {
    BarParams probe;
    ApplyDefaults(&probe);
    probe.code = block.code;
    probe.flags = block.flags;
    std::memcpy(probe.data, data.c_str(), data.size() + 1);
    probe.achk = achk;
    probe.units = 0;
    LOGFONTA font;
    std::memset(&font, 0, sizeof font);
    std::strcpy(font.lfFaceName, "Arial");
    RECT r{0, 0, 10000, 5000};
    DrawContext ctx;
    ctx.elementsOnly = true;
    std::string elements;
    DrawSymbol(ctx, nullptr, nullptr, &r, &font, &probe, &elements);
    return probe.errcode;
}

std::vector<int> Lengths(const BarParams& block, int32_t achk) {
    std::vector<int> lengths;
    for (int n = 1; n <= kLongestProbe; ++n)
        if (ErrorFor(block, std::string(static_cast<size_t>(n), '0'), achk) == KVX_OK)
            lengths.push_back(n);  // zeros carry a check digit 0
    return lengths;
}

// "13", "6, 7 or 8", "at least 9"; empty for lengths too scattered to say.
std::string Join(const std::vector<int>& lengths) {
    if (lengths.empty()) return {};
    const bool run = lengths.back() == kLongestProbe && lengths.back() - lengths.front() + 1 == int(lengths.size());
    if (run && lengths.size() > 1) return "at least " + std::to_string(lengths.front());
    if (lengths.size() > 4) return {};
    std::string s;
    for (size_t i = 0; i < lengths.size(); ++i) {
        if (i > 0) s += i + 1 == lengths.size() ? " or " : ", ";
        s += std::to_string(lengths[i]);
    }
    return s;
}

// "EAN-13 takes 12 digits with achk, 13 without", found by asking the drawing; empty when the
// symbology's lengths are not a rule to state.
std::string LengthRule(const BarParams& block) {
    SymbologyDescriptor d;
    if (!LookupSymbology(nullptr, block.code, &d)) return {};
    const std::vector<int> checkedLengths = Lengths(block, 1), plainLengths = Lengths(block, 0);
    const std::string checked = Join(checkedLengths), plain = Join(plainLengths);
    if (checked.empty() && plain.empty()) return {};
    // Letters refused where as many zeros pass: a numeric symbology.
    const std::vector<int>& some = plainLengths.empty() ? checkedLengths : plainLengths;
    const bool digits =
        ErrorFor(block, std::string(static_cast<size_t>(some.front()), 'A'), plainLengths.empty() ? 1 : 0) != KVX_OK;
    const char* unit = digits ? " digits" : " characters";
    const std::string name = d.name;
    if (checked == plain || checked.empty()) return plain.empty() ? std::string() : name + " takes " + plain + unit;
    if (plain.empty()) return plainLengths.empty() ? name + " takes " + checked + unit + " with achk" : std::string();
    return name + " takes " + checked + unit + " with achk, " + plain + " without";
}

StandardCheckInput CheckInput(const BarParams& block, std::string_view data) {
    return {block.code, data, block.achk != 0, block.flags, TakeLibrarySnapshot().code128};
}

DataFault CheckCharacters(const BarParams& block, std::string_view data) {
    return CheckFaithfulCharacters({block.code, data, block.flags, TakeLibrarySnapshot().code128});
}

bool IsEanCode(int32_t code) {
    return (code >= kEan13 && code <= kUpcE) || (code >= kUpcAPlus2 && code <= kUpcEPlus5);
}

// Where the symbology has a full-ASCII form, the way to an ASCII character it lacks.
std::string FullAsciiHint(int32_t code, char c) {
    if (static_cast<unsigned char>(c) >= 0x80) return {};
    if (code == kCode39 || code == kThreeOfNine) return " (Ext Code 39 takes all of ASCII)";
    if (code == kCode93) return " (Ext Code 93 takes all of ASCII)";
    return {};
}

// The first character outside the symbology's set, as a message; empty when there is none
// (or the set depends on the characters around it).
std::string BadCharacter(const BarParams& block, std::string_view data) {
    CharacterSet set;
    if (!CharacterSetOf(block.code, set)) return {};
    for (size_t i = 0; i < data.size(); ++i)
        if (!set.takes(static_cast<unsigned char>(data[i])))
            return SymbologyLabel(block.code) + " cannot encode '" + gs1::ShowChar(data[i]) + "' at position " +
                   std::to_string(i + 1) + "; it takes " + set.text + FullAsciiHint(block.code, data[i]);
    return {};
}

std::string DescribeLength(const BarParams& block, std::string_view data) {
    if (data.size() > kMaxData)
        return "the data holds at most 80 characters; this has " + std::to_string(data.size());
    if (IsGs1DataCode(block.code))
        if (const DataFault f = CheckStandardData(CheckInput(block, data)); f.errcode == KVX_ERR_LENGTH) return f.message;
    if (int64_t value = 0; block.code == kDataBarLimited && DataBarItemValue(data, value) == 0)
        return "Databar Limited takes item numbers with the indicator digit 0 or 1 (below 2000000000000, "
               "13 digits without the check digit)";
    if (block.code == kJapanPost)
        return data.size() > 32 ? "Japan Post takes at most 32 characters; this has " + std::to_string(data.size())
                                : "Japan Post encodes at most 20 characters, a letter counting two (a control code and a "
                                  "digit) and a hyphen within the postcode none; this data needs more";
    const std::string rule = LengthRule(block);
    if (rule.empty()) return ErrorMessage(KVX_ERR_LENGTH);
    // The 8 digits printed under a UPC-E symbol begin with its number system, which UPC-E does not take.
    if ((block.code == kUpcE || block.code == kUpcEPlus2 || block.code == kUpcEPlus5) && data.size() == 8 &&
        data[0] == '0')
        return rule + "; this has 8 (the 8 digits printed under a UPC-E symbol begin with its number system 0: leave "
                      "it out, " + std::string(data.substr(1)) + ")";
    return rule + "; this has " + std::to_string(data.size());
}

std::string DescribeCharacter(const BarParams& block, std::string_view data) {
    if (IsGs1DataCode(block.code))
        if (const DataFault f = CheckStandardData(CheckInput(block, data)); f.errcode == KVX_ERR_CHAR) return f.message;
    if (std::string bad = BadCharacter(block, data); !bad.empty()) return bad;
    if (const DataFault f = CheckCharacters(block, data); f.errcode == KVX_ERR_CHAR) return f.message;
    return std::string(ErrorMessage(KVX_ERR_CHAR)) + " (" + SymbologyLabel(block.code) + ")";
}

std::string DescribeData9(const BarParams& block, std::string_view data) {
    if (data.empty()) return "no data: " + SymbologyLabel(block.code) + " needs at least one character";
    if (std::string bad = BadCharacter(block, data); !bad.empty()) return bad;
    // The EAN/UPC codes verify a check digit typed without achk.
    if (IsEanCode(block.code))
        if (const DataFault f = CheckStandardData(CheckInput(block, data)); f) return f.message;
    if (block.code == kUpcE0 || block.code == kUpcE1) {
        const char system = block.code == kUpcE0 ? '0' : '1';
        if (data[0] != system)
            return SymbologyLabel(block.code) + " takes a UPC-A number of number system " + system + " (its first digit)";
        return SymbologyLabel(block.code) + ": " + std::string(data) +
               " cannot be zero-suppressed into UPC-E (its zeros are not where UPC-E can drop them)";
    }
    return ErrorMessage(KVX_ERR_DATA);
}

std::string DescribeFailure(const BarParams& block, std::string_view data) {
    switch (block.errcode) {
        case KVX_ERR_LENGTH: return DescribeLength(block, data);
        case KVX_ERR_CODE:
            return InvalidCodeMessage(block.code);
        case KVX_ERR_PARAMS:
            return std::string(ErrorMessage(KVX_ERR_PARAMS)) + ": the add-on of " + SymbologyLabel(block.code) +
                   " must be its 2 or 5 digits";
        case KVX_ERR_CHAR: return DescribeCharacter(block, data);
        case KVX_ERR_EMBEDDED:
            return std::string(ErrorMessage(KVX_ERR_EMBEDDED)) +
                   ": a Code 128 control where it cannot stand (code set C takes only digit pairs, FNC1 and the "
                   "switches to sets A and B)";
        case KVX_ERR_LINEWIDTH:
            if (block.reduc >= 100 || block.reduc <= -100)
                return "reduc " + std::to_string(block.reduc) +
                       ": a bar width reduction of 100 percent or more leaves no bar; it takes -99 to 99";
            return std::string(ErrorMessage(KVX_ERR_LINEWIDTH)) +
                   ": the rectangle or the resolution leaves the modules too narrow to draw; draw larger";
        case KVX_ERR_FONT:
            return std::string(ErrorMessage(KVX_ERR_FONT)) +
                   ": the text font cannot be made (lfHeight and lfWidth at most 32767)";
        case KVX_ERR_IMAGE:
            return std::string(ErrorMessage(KVX_ERR_IMAGE)) +
                   ": no device context, or a bitmap beyond 32767 pixels a side or 33554432 pixels in all";
        case KVX_ERR_DATA: return DescribeData9(block, data);
        case KVX_ERR_FILE:
            // SICI reports a conversion it cannot make with this code: the element string tells.
            if (block.code == kSici && ErrorFor(block, std::string(data), block.achk) == KVX_ERR_FILE)
                return "SICI: the data does not convert (it needs the ISSN with '-' at position 5, the chronology "
                       "in parentheses from position 10 and a version between ';' and '-')";
            if (const int error = LastFileError(); error != 0)
                return std::string(ErrorMessage(KVX_ERR_FILE)) + " (" + std::strerror(error) + ")";
            return ErrorMessage(KVX_ERR_FILE);
        default: return ErrorMessage(block.errcode);
    }
}

constexpr const char* kUnended = "the data is not ended by a NUL within its 84 bytes";

}  // namespace

int32_t DescribeData(const BarParams& block, std::string& message) {
    const size_t length = strnlen(block.data, kDataField);
    if (length == kDataField) {
        message = kUnended;
        return block.errcode != 0 ? block.errcode : KVX_ERR_LENGTH;
    }
    const std::string_view data(block.data, length);
    if (block.errcode != 0) {
        message = DescribeFailure(block, data);
        return block.errcode;
    }
    // The standards' checks pass by data of other characters, which the character check names.
    DataFault f = CheckStandardData(CheckInput(block, data));
    if (!f) f = CheckCharacters(block, data);
    message = f.message;
    return f.errcode;
}

int32_t DescribeCharacters(const BarParams& block, std::string& message) {
    const size_t length = strnlen(block.data, kDataField);
    if (length == kDataField) {
        message = kUnended;
        return KVX_ERR_LENGTH;
    }
    if (block.code < 0 || block.code >= kSymbologyCount) {
        message = InvalidCodeMessage(block.code);
        return KVX_ERR_CODE;
    }
    const DataFault f = CheckCharacters(block, std::string_view(block.data, length));
    message = f ? f.message : CharactersTaken(block.code);
    return f.errcode;
}

}  // namespace kvx
