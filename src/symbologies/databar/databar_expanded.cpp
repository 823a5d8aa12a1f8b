// GS1 DataBar Expanded, single row: encodation method, compressed fields, general-purpose
// field, data characters, check character and finder patterns.
#include "symbologies/databar/databar_expanded.h"

#include <algorithm>
#include <array>
#include <vector>

#include "korvexa.h"
#include "symbologies/databar/databar_widths.h"
#include "symbologies/linear/code128_controls.h"
#include "symbologies/linear/gs1_128.h"

namespace kvx {

namespace {

constexpr int kCharacterBits = 12;
constexpr int kMinDataCharacters = 3;
constexpr int kMaxDataCharacters = 21;
constexpr size_t kMaxBits = static_cast<size_t>(kMaxDataCharacters) * kCharacterBits;
constexpr size_t kMaxGeneralData = 74;  // of the general method, parentheses removed

constexpr std::string_view kItemIdentifier = "(01)";
constexpr size_t kItemDigits = 14;
constexpr size_t kItemFieldDigits = 13;  // the check digit is never encoded

constexpr std::string_view kLinkage = "0";
constexpr std::string_view kMethodItem = "1";
constexpr std::string_view kMethodGeneral = "00";
constexpr std::string_view kMethodWeight3103 = "0100";
constexpr std::string_view kMethodWeight320x = "0101";
constexpr std::string_view kMethodPrice = "01100";
constexpr std::string_view kMethodPriceCurrency = "01101";

// ---- data characters ----------------------------------------------------------------------

constexpr int32_t kCharacterModules = 17;
constexpr int kSetElements = 4;
constexpr int kCharacterElements = 2 * kSetElements;
constexpr int32_t kChecksumModulus = 211;
// 23 rows of eight weights; a data character's place beside its finder picks its row.
constexpr int kWeightRows = 23;
constexpr auto kWeights = ChecksumWeights<kWeightRows * kCharacterElements>(kChecksumModulus);
static_assert(kWeights[5] == 32 && kWeights[8] == 20 && kWeights[183] == 89);

constexpr CharacterGroup kGroups[] = {
    {0, 4, 12, 7}, {348, 20, 10, 5}, {1388, 52, 8, 4}, {2948, 104, 6, 3}, {3988, 204, 4, 1},
};

// Finder patterns A to F.
constexpr std::array<std::string_view, 6> kFinders = {"18411", "36411", "34611", "32811", "26511", "22911"};
constexpr int kFinderLetters = static_cast<int>(kFinders.size());

// Finder sequences by number of finders (2 to 11): 1 to 6 are A to F, 7 to 12 A to F reversed.
constexpr int kMaxFinders = 11;
constexpr int kMinFinders = 2;
constexpr std::array<std::array<int8_t, kMaxFinders>, kMaxFinders - kMinFinders + 1> kFinderSequences = {{
    {1, 7},
    {1, 8, 2},
    {1, 9, 2, 10},
    {1, 11, 2, 10, 3},
    {1, 11, 2, 10, 4, 12},
    {1, 11, 2, 10, 5, 12, 6},
    {1, 7, 2, 8, 3, 9, 4, 10},
    {1, 7, 2, 8, 3, 9, 4, 11, 5},
    {1, 7, 2, 8, 3, 9, 4, 11, 6, 12},
    {1, 7, 2, 8, 3, 10, 4, 11, 5, 12, 6},
}};

constexpr CharacterSet kCharacters = {kGroups, kCharacterModules, kSetElements, false, false};

CharacterWidths ExpandedCharacter(int32_t value) { return DataBarCharacter(kCharacters, value); }

int32_t Weighted(const CharacterWidths& c, int row) {
    int32_t sum = 0;
    for (int j = 0; j < kCharacterElements; ++j)
        sum += c[j] * kWeights[static_cast<size_t>(row * kCharacterElements + j)];
    return sum;
}

// ---- bits -----------------------------------------------------------------------------------

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool AllDigits(std::string_view s) { return std::all_of(s.begin(), s.end(), IsDigit); }

int32_t Number(std::string_view digits) {
    int32_t v = 0;
    for (char c : digits) v = v * 10 + (c - '0');
    return v;
}

void AppendBits(std::string& bits, uint32_t value, int width) {
    for (int i = width - 1; i >= 0; --i) bits += ((value >> i) & 1u) ? '1' : '0';
}

// ---- the data as element strings ------------------------------------------------------------

struct Element {
    std::string_view id;     // the application identifier's digits
    std::string_view value;  // without a closing '#'
    size_t end;              // where the element ends in the data
};

// "(id)value(id)value..." from the start of data; false when it is not of that form.
bool SplitElements(std::string_view data, std::vector<Element>& out) {
    out.clear();
    size_t p = 0;
    while (p < data.size()) {
        if (data[p] != '(') return false;
        const size_t close = data.find(')', p + 1);
        if (close == std::string_view::npos) return false;
        const std::string_view id = data.substr(p + 1, close - p - 1);
        if (id.empty() || !AllDigits(id)) return false;
        size_t end = data.find('(', close + 1);
        if (end == std::string_view::npos) end = data.size();
        std::string_view value = data.substr(close + 1, end - close - 1);
        if (!value.empty() && value.back() == '#') value.remove_suffix(1);
        out.push_back({id, value, end});
        p = end;
    }
    return true;
}

// A six-digit measure value.
bool MeasureValue(std::string_view value, int32_t& out) {
    if (value.size() != 6 || !AllDigits(value)) return false;
    out = Number(value);
    return true;
}

// The 12 digits after the indicator 9 of a 14-digit item number, or empty when it is another.
std::string_view VariableMeasureItem(const Element& item) {
    if (item.value.size() != kItemDigits || item.value[0] != '9' || !AllDigits(item.value)) return {};
    return item.value.substr(1, kItemDigits - 2);
}

// The measure identifiers with a date: 310x (kilograms) and 320x (pounds), each with one of
// the dates 11, 13, 15, 17; the method bits in the order they are tried.
struct DatedMethod {
    std::string_view measure;  // "310" or "320"
    std::string_view date;     // "11", "13", "15", "17"
    std::string_view bits;
};
constexpr DatedMethod kDatedMethods[] = {
    {"320", "17", "0111111"}, {"310", "17", "0111110"}, {"320", "15", "0111101"}, {"310", "15", "0111100"},
    {"320", "13", "0111011"}, {"310", "13", "0111010"}, {"320", "11", "0111001"}, {"310", "11", "0111000"},
};

constexpr int32_t kNoDate = 38400;
constexpr int32_t kDaysPerMonth = 32;
constexpr int32_t kDaysPerYear = 12 * kDaysPerMonth;

bool Contains(std::string_view data, std::string_view text) { return data.find(text) != std::string_view::npos; }

// The text "(" + first followed somewhere later by "(" + second + ")".
bool FollowedBy(std::string_view data, std::string_view first, std::string_view second) {
    const size_t p = data.find(first);
    if (p == std::string_view::npos) return false;
    const std::string date = "(" + std::string(second) + ")";
    return data.find(date, p + first.size()) != std::string_view::npos;
}

// What a method makes of the data.
enum class Fit { kNo, kYes, kShortDate };

// (01)(310x or 320x)(date): the weight with its decimals, and the date, in 20 + 16 bits.
Fit DatedFields(const std::vector<Element>& e, const DatedMethod& m, std::string& bits) {
    if (e.size() != 3 || e[1].id.size() != 4 || e[1].id.substr(0, 3) != m.measure || !IsDigit(e[1].id[3]) ||
        e[2].id != m.date)
        return Fit::kNo;
    const std::string_view item = VariableMeasureItem(e[0]);
    int32_t weight = 0;
    if (item.empty() || !MeasureValue(e[1].value, weight) || e[1].value[0] != '0') return Fit::kNo;
    int32_t date = kNoDate;
    const std::string_view d = e[2].value;
    if (!d.empty()) {
        if (d.size() < 6) return Fit::kShortDate;
        if (d.size() != 6 || !AllDigits(d)) return Fit::kNo;
        const int32_t month = Number(d.substr(2, 2));
        const int32_t day = Number(d.substr(4, 2));
        // Another month or day would be read as another date.
        if (month < 1 || month > 12 || day > 31) return Fit::kNo;
        date = Number(d.substr(0, 2)) * kDaysPerYear + (month - 1) * kDaysPerMonth + day;
    }
    ExpandedField(item, bits, 40);
    AppendBits(bits, static_cast<uint32_t>((e[1].id[3] - '0') * 100000 + weight), 20);
    AppendBits(bits, static_cast<uint32_t>(date), 16);
    return Fit::kYes;
}

// (01)(3103): a weight up to 32.767 kg in 15 bits.
bool Weight3103Fields(const std::vector<Element>& e, std::string& bits) {
    const std::string_view item = e.size() == 2 ? VariableMeasureItem(e[0]) : std::string_view();
    int32_t weight = 0;
    if (item.empty() || e[1].id != "3103" || !MeasureValue(e[1].value, weight) || weight > 32767) return false;
    ExpandedField(item, bits, 40);
    AppendBits(bits, static_cast<uint32_t>(weight), 15);
    return true;
}

// (01)(3202) up to 99.99 lb, or (01)(3203) up to 22.767 lb, in 15 bits.
bool Weight320xFields(const std::vector<Element>& e, std::string& bits) {
    const std::string_view item = e.size() == 2 ? VariableMeasureItem(e[0]) : std::string_view();
    int32_t weight = 0;
    if (item.empty() || !MeasureValue(e[1].value, weight)) return false;
    if (e[1].id == "3203") {
        if (weight > 22767) return false;
        weight += 10000;
    } else if (e[1].id != "3202" || weight > 9999) {
        return false;
    }
    ExpandedField(item, bits, 40);
    AppendBits(bits, static_cast<uint32_t>(weight), 15);
    return true;
}

// (01)(392x) or (01)(393x) and any identifiers after them: the decimals (x up to 3), the
// currency (393x), and the general-purpose data: the price, then the identifiers after it.
bool PriceFields(std::string_view data, const std::vector<Element>& e, bool currency, std::string& bits,
                 std::string& general) {
    if (e.size() < 2) return false;
    const std::string_view item = VariableMeasureItem(e[0]);
    const std::string_view id = e[1].id;
    const std::string_view price = e[1].value;
    if (item.empty() || id.size() != 4 || id.substr(0, 3) != (currency ? "393" : "392") || id[3] < '0' || id[3] > '3' ||
        !AllDigits(price) || price.size() < (currency ? 4u : 1u))
        return false;
    ExpandedField(item, bits, 40);
    AppendBits(bits, static_cast<uint32_t>(id[3] - '0'), 2);
    std::string_view rest = price;
    if (currency) {
        AppendBits(bits, static_cast<uint32_t>(Number(price.substr(0, 3))), 10);
        rest = price.substr(3);
    }
    general.assign(rest);
    // The price has no fixed length: an FNC1 ends it when more follows.
    if (e.size() > 2) general.append("#").append(data.substr(e[1].end));
    return true;
}

void AppendVariableLengthPlaceholder(std::string& bits) { bits += "00"; }

}  // namespace

int32_t ExpandedField(std::string_view digits, std::string& bits, int width) {
    if (!AllDigits(digits)) return 2;
    if (width == 40 || width == 44) {
        const size_t groups = width == 44 ? 13 : 12;
        if (digits.size() != groups) return 2;
        if (width == 44) {
            AppendBits(bits, static_cast<uint32_t>(digits[0] - '0'), 4);
            digits.remove_prefix(1);
        }
        for (size_t g = 0; g < 4; ++g) AppendBits(bits, static_cast<uint32_t>(Number(digits.substr(3 * g, 3))), 10);
        return 0;
    }
    if (digits.size() > 9) return 2;
    AppendBits(bits, static_cast<uint32_t>(Number(digits)), width);
    return 0;
}

namespace {

enum class Mode { kNumeric, kAlphanumeric, kIso646 };

constexpr char kFnc1 = '#';

bool IsNumeric(char c) { return IsDigit(c) || c == kFnc1; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
// The punctuation of the alphanumeric set.
bool IsAlphanumericMark(char c) { return c == '*' || c == ',' || c == '-' || c == '.' || c == '/'; }
bool IsAlphanumeric(char c) { return IsNumeric(c) || IsUpper(c) || IsAlphanumericMark(c); }
// The punctuation only ISO/IEC 646 mode has.
bool IsIso646Mark(char c) {
    return c == ' ' || c == '!' || c == '"' || (c >= '%' && c <= '/') || (c >= ':' && c <= '?') || c == '_';
}
bool Encodable(char c) { return IsAlphanumeric(c) || IsLower(c) || IsIso646Mark(c); }

int Value(char c) { return c == kFnc1 ? 10 : c - '0'; }

// The next count characters from i (all that remain when fewer) all satisfy test.
template <typename Test>
bool NextAre(std::string_view s, size_t i, size_t count, Test test) {
    const size_t end = std::min(s.size(), i + count);
    for (size_t k = i; k < end; ++k)
        if (!test(s[k])) return false;
    return true;
}

void AppendIso646(std::string& bits, char c) {
    if (IsDigit(c)) return AppendBits(bits, static_cast<uint32_t>(c - '0' + 5), 5);
    if (IsUpper(c)) return AppendBits(bits, static_cast<uint32_t>(c - 'A' + 64), 7);
    if (IsLower(c)) return AppendBits(bits, static_cast<uint32_t>(c - 'a' + 90), 7);
    const int code = static_cast<unsigned char>(c);
    int v = 0;
    if (c == ' ')
        v = 252;
    else if (c == '!' || c == '"')
        v = code + 199;
    else if (c >= '%' && c <= '/')
        v = code + 197;
    else if (c >= ':' && c <= '?')
        v = code + 187;
    else
        v = 251;  // '_'
    AppendBits(bits, static_cast<uint32_t>(v), 8);
}

void AppendAlphanumeric(std::string& bits, char c) {
    if (IsDigit(c)) return AppendBits(bits, static_cast<uint32_t>(c - '0' + 5), 5);
    if (IsUpper(c)) return AppendBits(bits, static_cast<uint32_t>(c - 'A' + 32), 6);
    constexpr std::string_view kMarks = "*,-./";
    AppendBits(bits, static_cast<uint32_t>(58 + kMarks.find(c)), 6);
}

// Bits missing to the next whole character.
size_t Missing(const std::string& bits) { return (kCharacterBits - bits.size() % kCharacterBits) % kCharacterBits; }

void Fill(std::string& bits, Mode mode) {
    size_t p = Missing(bits);
    if (p == 0) return;
    if (mode == Mode::kNumeric) {
        if (p <= 4) {
            bits.append(p, '0');
            return;
        }
        bits += "0000";
        p -= 4;
        if (p < 5) {
            bits.append(p, '0');
            return;
        }
    }
    constexpr std::string_view kPad = "00100";
    for (size_t i = 0; i < p; ++i) bits += kPad[i % kPad.size()];
}

}  // namespace

int32_t ExpandedGeneralPurpose(std::string_view data, std::string& bits) {
    for (char c : data)
        if (c != '(' && c != ')' && !Encodable(c)) return KVX_ERR_CHAR;
    // The separators go in as the FNC1 the GS1-128 step knows, then back to '#'.
    std::string marked(data);
    const char fnc1 = static_cast<char>(c128::kFnc1);
    std::replace(marked.begin(), marked.end(), kFnc1, fnc1);
    InsertFnc1Separators(marked);
    std::string s;
    for (char c : marked)
        if (c != '(' && c != ')') s += c == fnc1 ? kFnc1 : c;

    Mode mode = Mode::kNumeric;
    size_t i = 0;
    while (i < s.size()) {
        if (bits.size() > kMaxBits) return KVX_ERR_LENGTH;
        const char x = s[i];
        const size_t remain = s.size() - i;
        if (mode != Mode::kNumeric && x == kFnc1) {
            // An identifier follows: back to numeric mode.
            bits += "01111";
            ++i;
            mode = Mode::kNumeric;
            continue;
        }
        switch (mode) {
            case Mode::kNumeric:
                if (remain >= 2 && IsNumeric(x) && IsNumeric(s[i + 1])) {
                    AppendBits(bits, static_cast<uint32_t>(11 * Value(x) + Value(s[i + 1]) + 8), 7);
                    i += 2;
                } else if (remain == 1 && IsNumeric(x)) {
                    size_t r = Missing(bits);
                    if (r % 2 == 1) r += kCharacterBits;
                    if (r == 4 || r == 6)
                        AppendBits(bits, static_cast<uint32_t>(Value(x) + 1), 4);
                    else
                        AppendBits(bits, static_cast<uint32_t>(11 * Value(x) + 18), 7);  // x and FNC1
                    i += 1;
                } else {
                    bits += "0000";
                    mode = Mode::kAlphanumeric;
                }
                break;
            case Mode::kAlphanumeric:
                if ((remain >= 6 && NextAre(s, i, 6, IsNumeric)) ||
                    ((remain == 4 || remain == 5) && NextAre(s, i, 4, IsNumeric))) {
                    bits += "000";
                    mode = Mode::kNumeric;
                } else if (IsAlphanumeric(x)) {
                    AppendAlphanumeric(bits, x);
                    ++i;
                } else {
                    bits += "00100";
                    mode = Mode::kIso646;
                }
                break;
            case Mode::kIso646:
                if (NextAre(s, i, 10, IsAlphanumeric) && remain > 3 &&
                    !NextAre(s, i, 4, [](char c) { return !IsNumeric(c); })) {
                    bits += "000";
                    mode = Mode::kNumeric;
                } else if (NextAre(s, i, 10, IsAlphanumeric) && remain > 4) {
                    bits += "00100";
                    mode = Mode::kAlphanumeric;
                } else {
                    AppendIso646(bits, x);
                    ++i;
                }
                break;
        }
    }
    if (bits.size() > kMaxBits) return KVX_ERR_LENGTH;
    Fill(bits, mode);
    return 0;
}

namespace {

// The compressed method of data that begins with "(01)", its fields appended to fields and any
// general-purpose data in general; empty when none fits. errcode 1 for a date too short.
std::string_view CompressedMethod(std::string_view data, std::string& fields, std::string& general, int32_t& errcode) {
    std::vector<Element> e;
    if (!SplitElements(data, e)) return {};
    for (const DatedMethod& m : kDatedMethods) {
        if (!FollowedBy(data, "(" + std::string(m.measure), m.date)) continue;
        const Fit fit = DatedFields(e, m, fields);
        if (fit == Fit::kShortDate) errcode = KVX_ERR_LENGTH;
        if (fit != Fit::kNo) return m.bits;
    }
    if (Contains(data, "(393") && PriceFields(data, e, true, fields, general)) return kMethodPriceCurrency;
    if (Contains(data, "(392") && PriceFields(data, e, false, fields, general)) return kMethodPrice;
    if ((Contains(data, "(3202)") || Contains(data, "(3203)")) && Weight320xFields(e, fields)) return kMethodWeight320x;
    if (Contains(data, "(3103)") && Weight3103Fields(e, fields)) return kMethodWeight3103;
    return {};
}

// Parentheses do not count towards the general method's limit.
size_t WithoutParentheses(std::string_view data) {
    return static_cast<size_t>(std::count_if(data.begin(), data.end(), [](char c) { return c != '(' && c != ')'; }));
}

}  // namespace

ExpandedBits ExpandedBitString(std::string_view data) {
    ExpandedBits r;
    std::string& bits = r.bits;
    bits = kLinkage;
    std::string fields, general;
    bool hasGeneral = false;

    if (data.substr(0, kItemIdentifier.size()) != kItemIdentifier) {
        r.method = kMethodGeneral;
        if (WithoutParentheses(data) > kMaxGeneralData) {
            r.errcode = KVX_ERR_LENGTH;
            return r;
        }
        bits += r.method;
        AppendVariableLengthPlaceholder(bits);
        general.assign(data);
        hasGeneral = true;
    } else if (const std::string_view method = CompressedMethod(data, fields, general, r.errcode); !method.empty()) {
        if (r.errcode != 0) return r;
        r.method = method;
        bits += r.method;
        hasGeneral = r.method == kMethodPrice || r.method == kMethodPriceCurrency;
        if (hasGeneral) AppendVariableLengthPlaceholder(bits);
        bits += fields;
    } else {
        // The item number in 44 bits; the rest as it stands.
        r.method = kMethodItem;
        const std::string_view afterId = data.substr(kItemIdentifier.size());
        const size_t next = std::min(afterId.find('('), afterId.size());
        std::string_view item = afterId.substr(0, next);
        if (!item.empty() && item.back() == kFnc1) item.remove_suffix(1);
        if (item.size() < kItemFieldDigits || item.size() > kItemDigits) {
            r.errcode = KVX_ERR_LENGTH;
            return r;
        }
        if (!AllDigits(item)) {
            r.errcode = KVX_ERR_CHAR;
            return r;
        }
        bits += r.method;
        AppendVariableLengthPlaceholder(bits);
        ExpandedField(item.substr(0, kItemFieldDigits), bits, 44);
        hasGeneral = next < afterId.size();
        if (hasGeneral) general.assign(afterId.substr(next));
    }

    if (hasGeneral) {
        if (const int32_t error = ExpandedGeneralPurpose(general, bits)) {
            r.errcode = error;
            return r;
        }
    }
    const size_t n = bits.size() / kCharacterBits;
    if (bits.size() % kCharacterBits != 0 || n < kMinDataCharacters || n > kMaxDataCharacters) {
        r.errcode = KVX_ERR_LENGTH;
        return r;
    }
    // The variable-length field: an odd number of symbol characters, more than 14 of them.
    if (r.method == kMethodItem || r.method == kMethodGeneral || r.method == kMethodPrice ||
        r.method == kMethodPriceCurrency) {
        const size_t at = kLinkage.size() + r.method.size();
        bits[at] = n % 2 == 0 ? '1' : '0';
        bits[at + 1] = n > 13 ? '1' : '0';
    }
    return r;
}

int32_t EncodeDataBarExpanded(std::string_view data, std::string& widths) {
    const ExpandedBits b = ExpandedBitString(data);
    if (b.errcode != 0) return b.errcode;
    const int n = static_cast<int>(b.bits.size()) / kCharacterBits;
    std::vector<CharacterWidths> characters;  // check character, then the data characters
    characters.reserve(static_cast<size_t>(n) + 1);
    characters.emplace_back();
    for (int c = 0; c < n; ++c) {
        int32_t v = 0;
        for (int k = 0; k < kCharacterBits; ++k)
            v = v * 2 + (b.bits[static_cast<size_t>(c * kCharacterBits + k)] - '0');
        characters.push_back(ExpandedCharacter(v));
    }
    const int s = n + 1;
    const int finders = (n + 2) / 2;
    const auto& sequence = kFinderSequences[static_cast<size_t>(finders - kMinFinders)];

    // Each data character is weighted by its place beside its finder: the letter, its
    // direction and its side.
    int32_t sum = 0;
    for (int f = 0; f < finders; ++f) {
        const int e = sequence[static_cast<size_t>(f)];
        const int letter = e <= kFinderLetters ? e : e - kFinderLetters;
        const int offset = e > kFinderLetters ? 2 : 0;
        if (f >= 1) sum += Weighted(characters[static_cast<size_t>(2 * f)], 4 * letter - 5 + offset);
        if (2 * f < n) sum += Weighted(characters[static_cast<size_t>(2 * f + 1)], 4 * letter - 4 + offset);
    }
    characters[0] = ExpandedCharacter(kChecksumModulus * (s - 4) + sum % kChecksumModulus);

    widths.clear();
    widths += "11";
    for (int p = 0; p < s; p += 2) {
        AppendElements(widths, characters[static_cast<size_t>(p)], false);
        const int e = sequence[static_cast<size_t>(p / 2)];
        AppendElements(widths, kFinders[static_cast<size_t>((e - 1) % kFinderLetters)], e > kFinderLetters);
        if (p + 1 < s) AppendElements(widths, characters[static_cast<size_t>(p + 1)], true);
    }
    widths += "11";
    return 0;
}

}  // namespace kvx
