#include "symbologies/linear/sici.h"

#include <algorithm>
#include <cstdio>

#include "symbologies/common/check_digits.h"

namespace kvx {
namespace {

constexpr std::array<std::string_view, 50> kChronology{
    "000000", "400000", "400400", "410000", "410010", "410020", "410410", "410420", "411000", "411001",
    "411002", "411011", "411012", "411021", "411022", "411411", "411412", "411421", "411422", "412000",
    "412002", "412011", "412012", "412021", "412022", "412411", "412412", "412421", "412422", "420000",
    "420020", "420410", "420420", "421000", "421001", "421002", "421021", "421022", "421411", "421412",
    "421421", "421422", "422000", "422002", "422021", "422022", "422411", "422412", "422421", "422422"};

// Highest length of each of the four enumeration fields.
constexpr std::array<int, 4> kFieldMax{6, 5, 3, 2};

// Second halves allowed after a first half: "0000", or zeros up to some k below the number of
// non-zero fields, then each field's length or one more, then zeros.
void AddSecondHalves(const std::array<int, 4>& first, std::vector<std::string>& out) {
    int n = 0;
    while (n < 4 && first[static_cast<size_t>(n)] != 0) ++n;
    std::string prefix;
    for (int d : first) prefix.push_back(static_cast<char>('0' + d));
    out.push_back(prefix + "0000");
    for (int k = 0; k < n; ++k) {
        const int free = n - k;
        for (int bits = 0; bits < (1 << free); ++bits) {
            std::string second(4, '0');
            bool valid = true;
            for (int j = k; j < n; ++j) {
                const int d = first[static_cast<size_t>(j)] + ((bits >> (j - k)) & 1);
                if (d > kFieldMax[static_cast<size_t>(j)]) valid = false;
                second[static_cast<size_t>(j)] = static_cast<char>('0' + d);
            }
            if (valid) out.push_back(prefix + second);
        }
    }
}

std::vector<std::string> GenerateEnumeration() {
    std::vector<std::string> patterns;
    std::array<int, 4> f{};
    for (f[0] = 1; f[0] <= 6; ++f[0])
        for (f[1] = 0; f[1] <= 5; ++f[1])
            for (f[2] = 0; f[2] <= 3; ++f[2])
                for (f[3] = 0; f[3] <= 2; ++f[3]) {
                    // no non-zero length after a zero one
                    if ((f[1] == 0 && f[2] != 0) || (f[2] == 0 && f[3] != 0) || (f[1] == 0 && f[3] != 0)) continue;
                    AddSecondHalves(f, patterns);
                }
    std::sort(patterns.begin(), patterns.end());
    return patterns;
}

int CharValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c == 'a' || c == 'b') return c - 'a' + 10;
    return 36;
}

// Month (or day) digits: one digit when the first of the two is '0', else both.
void AddPart(std::string_view two, char one, char both, std::string& pattern, std::string& digits) {
    if (two[0] == '0') {
        pattern.push_back(one);
        digits.push_back(two[1]);
    } else {
        pattern.push_back(both);
        digits.append(two);
    }
}

}  // namespace

const std::array<std::string_view, 50>& SiciChronologyPatterns() { return kChronology; }

const std::vector<std::string>& SiciEnumerationPatterns() {
    static const std::vector<std::string> patterns = GenerateEnumeration();
    return patterns;
}

int SiciEnumerationEntry(std::string_view pattern) {
    const auto& all = SiciEnumerationPatterns();
    const auto it = std::lower_bound(all.begin(), all.end(), pattern);
    if (it == all.end() || *it != pattern) return 0;
    return static_cast<int>(it - all.begin()) + 1;
}

bool ConvertSiciChronology(std::string_view c, std::string& pattern, std::string& digits) {
    pattern.clear();
    digits.clear();
    if (c.size() < 4) {
        pattern = "000000";
        return true;
    }
    const size_t slash = c.find('/');
    const std::string_view first = c.substr(0, slash);
    const std::string_view second = slash == std::string_view::npos ? std::string_view() : c.substr(slash + 1);
    digits.append(c.substr(0, 4));  // the year
    switch (first.size()) {
        case 4:
            pattern = "400";
            break;
        case 6:
        case 8:
            pattern.push_back('4');  // pattern is empty here
            AddPart(first.substr(4, 2), '1', '2', pattern, digits);
            if (first.size() == 6) pattern.push_back('0');
            else AddPart(first.substr(6, 2), '1', '2', pattern, digits);
            break;
        default:
            return false;
    }
    switch (second.size()) {
        case 0:
            pattern.append("000");
            break;
        case 2:  // a month after a year and month, otherwise a day
            pattern.append(first.size() == 6 ? "0" : "00");
            AddPart(second, '1', '2', pattern, digits);
            if (first.size() == 6) pattern.push_back('0');
            break;
        case 4:
            if (first.size() == 4) {  // a second year
                pattern.append("400");
                digits.append(second);
            } else {  // a month and a day
                pattern.push_back('0');
                AddPart(second.substr(0, 2), '1', '2', pattern, digits);
                AddPart(second.substr(2, 2), '1', '2', pattern, digits);
            }
            break;
        case 6:
        case 8:
            pattern.push_back('4');
            digits.append(second.substr(0, 4));
            AddPart(second.substr(4, 2), '1', '2', pattern, digits);
            if (second.size() == 6) pattern.push_back('0');
            else AddPart(second.substr(6, 2), '1', '2', pattern, digits);
            break;
        default:
            return false;
    }
    return true;
}

void ConvertSiciEnumeration(std::string_view e, std::string& pattern, std::string& digits) {
    digits.clear();
    for (char ch : e)
        if (ch != ':' && ch != '/') digits.push_back(ch);
    if (e.size() < 2) {
        pattern = "10000000";
        return;
    }
    pattern.assign(8, '0');
    auto lengthChar = [](size_t n) { return static_cast<char>('0' + n); };  // above 9: not a digit
    const size_t slash = e.find('/');
    const std::string_view before = e.substr(0, slash);
    size_t colons = 0;
    size_t pos = 0;
    for (size_t field = 0; field < 4; ++field) {
        const size_t end = before.find(':', pos);
        const std::string_view f = before.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        pattern[field] = lengthChar(f.size());
        if (end == std::string_view::npos) break;
        pos = end + 1;
    }
    colons = static_cast<size_t>(std::count(before.begin(), before.end(), ':'));
    if (slash == std::string_view::npos) return;
    const std::string_view after = e.substr(slash + 1);
    pos = 0;
    for (size_t digit = 4 + colons; digit < 8; ++digit) {
        const size_t end = after.find(':', pos);
        const std::string_view f = after.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        pattern[digit] = lengthChar(f.size());
        if (end == std::string_view::npos) break;
        pos = end + 1;
    }
}

void SiciCheckCharacter(std::string& text) {
    if (text.size() < 12 || text.back() != '-') return;
    std::vector<int> values;
    values.reserve(text.size());
    for (char c : text) values.push_back(CharValue(c));
    // The last, third-last ... characters count three times.
    constexpr int kWeights[] = {3, 1};
    int check = 37 - WeightedModulo(values, kWeights, 37, WeightsFrom::kRight);
    if (check == 37) check = 0;
    text.push_back(check < 10 ? static_cast<char>('0' + check)
                   : check < 36 ? static_cast<char>('A' + check - 10) : '#');
}

int32_t ConvertSici(std::string_view text, std::string& out) {
    std::string s;
    for (char ch : text)
        if (static_cast<unsigned char>(ch) > 0x20) s.push_back(ch);
    if (s.size() < 10 || s[4] != '-' || s[9] != '(') return 0;
    const std::string issn = s.substr(0, 4) + s.substr(5, 4);

    const size_t open = s.find('(');
    const size_t close = s.find(')');
    if (close == std::string::npos || close < open) return 0;
    const std::string_view rest = std::string_view(s).substr(close + 1);
    const std::string_view chronology = std::string_view(s).substr(open + 1, close - open - 1);

    const size_t enumEnd = rest.find_first_of(";*+");
    const std::string_view enumeration = enumEnd == std::string_view::npos ? std::string_view() : rest.substr(0, enumEnd);

    const size_t semicolon = rest.find(';');
    if (semicolon == std::string_view::npos) return 0;
    const size_t dash = rest.find('-', semicolon + 1);
    if (dash == std::string_view::npos) return 0;
    const std::string_view version = rest.substr(semicolon + 1, dash - semicolon - 1);
    auto supplementPart = [&](char mark) {
        const size_t at = rest.find(mark);
        if (at == std::string_view::npos || at > semicolon) return std::string_view();
        return rest.substr(at, semicolon - at);
    };
    const std::string_view star = supplementPart('*');
    const std::string_view plus = supplementPart('+');

    std::string chronPattern, chronDigits;
    if (!ConvertSiciChronology(chronology, chronPattern, chronDigits)) return 0;
    const auto& table = SiciChronologyPatterns();
    const auto found = std::find(table.begin(), table.end(), chronPattern);
    if (found == table.end()) return 0;
    const int index = static_cast<int>(found - table.begin());

    std::string result = issn;
    result += std::to_string((enumeration.empty() ? 950 : 900) + index);
    result += chronDigits;
    if (!enumeration.empty()) {
        std::string enumPattern, enumDigits;
        ConvertSiciEnumeration(enumeration, enumPattern, enumDigits);
        const int entry = SiciEnumerationEntry(enumPattern);
        if (entry == 0) return 0;
        char code[8];
        std::snprintf(code, sizeof code, "%04d", entry);
        result += code;
        result += enumDigits;
    }
    if (star.empty() && plus.empty()) {
        result += '0';
    } else if (star.size() >= 1 && star.size() <= 4) {
        result += std::to_string(star.size() + 4);
        result += star.substr(1);
    } else if (plus.size() >= 1 && plus.size() <= 4) {
        result += std::to_string(plus.size());
        result += plus.substr(1);
    }
    result += version;
    if (result.size() > 4 && result.size() % 2 == 1) result += '0';
    out = std::move(result);
    return 1;
}

}  // namespace kvx
