#include "symbologies/gs1/element_strings.h"

#include <cstdio>
#include <optional>

#include "korvexa.h"
#include "symbologies/common/check_digits.h"
#include "symbologies/gs1/ai_dictionary.h"

namespace kvx::gs1 {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// GS1's set of 82 characters (the invariant characters of ISO/IEC 646 less a few) and its set
// of 39.
bool InCset82(char c) {
    constexpr std::string_view kPunctuation = "!\"%&'()*+,-./:;<=>?_";
    return IsDigit(c) || IsUpper(c) || IsLower(c) || kPunctuation.find(c) != std::string_view::npos;
}
bool InCset39(char c) { return IsDigit(c) || IsUpper(c) || c == '#' || c == '-' || c == '/'; }
bool InBase64Url(char c) { return IsDigit(c) || IsUpper(c) || IsLower(c) || c == '-' || c == '_'; }

std::string Quoted(std::string_view s) {
    std::string out = "'";
    for (char c : s) out += ShowChar(c);
    return out + "'";
}

std::string At(size_t position) { return " at position " + std::to_string(position + 1); }

std::string Two(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

int Number(std::string_view digits) {
    int n = 0;
    for (char c : digits) n = n * 10 + (c - '0');
    return n;
}

bool LeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int month, int year) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && LeapYear(year) ? 29 : kDays[month - 1];
}

// A date of digits already checked: YYMMDD (yearDigits 2) or YYYYMMDD (4). A two-digit year is
// read in the GS1 window around this century: until 2050 it lies in 1951 to 2050, where every
// year divisible by 4 is a leap year, as 2000 was.
std::optional<std::string> LintDate(std::string_view v, size_t at, int yearDigits, bool day00) {
    const int yearNumber = Number(v.substr(0, yearDigits));
    const int year = yearDigits == 2 ? 2000 + yearNumber : yearNumber;
    const std::string yearText(v.substr(0, yearDigits));
    const int month = Number(v.substr(yearDigits, 2));
    const int day = Number(v.substr(yearDigits + 2, 2));
    if (month < 1 || month > 12) return "month " + Two(month) + At(at + yearDigits);
    if (day == 0) {
        if (day00) return std::nullopt;
        return "day 00" + At(at + yearDigits + 2) + " (this date needs its day)";
    }
    if (day > 31) return "day " + Two(day) + At(at + yearDigits + 2);
    const int days = DaysInMonth(month, year);
    if (day > days)
        return "day " + Two(day) + " in month " + Two(month) + (month == 2 ? " of year " + yearText : "") +
               ", which has " + std::to_string(days) + " days";
    return std::nullopt;
}

std::optional<std::string> LintBelow(std::string_view v, size_t at, int limit, const char* what) {
    const int n = Number(v);
    if (n < limit) return std::nullopt;
    return std::string(what) + " " + std::string(v) + At(at);
}

bool AllZeros(std::string_view v) { return v.find_first_not_of('0') == std::string_view::npos; }

std::optional<std::string> Lint(Linter linter, std::string_view v, size_t at) {
    switch (linter) {
        case Linter::kNone: return std::nullopt;
        case Linter::kCheckDigit: {
            const char expected = static_cast<char>('0' + Gs1CheckDigit(v.substr(0, v.size() - 1)));
            if (expected == v.back()) return std::nullopt;
            return std::string("check digit is ") + expected + ", not " + v.back();
        }
        case Linter::kDateDay00: return LintDate(v, at, 2, true);
        case Linter::kDate: return LintDate(v, at, 2, false);
        case Linter::kDate8: return LintDate(v, at, 4, false);
        case Linter::kHour: return LintBelow(v, at, 24, "hour");
        case Linter::kMinute: return LintBelow(v, at, 60, "minute");
        case Linter::kSecond: return LintBelow(v, at, 60, "second");
        case Linter::kHourMinute:
            if (auto hour = LintBelow(v.substr(0, 2), at, 24, "hour")) return hour;
            return LintBelow(v.substr(2, 2), at + 2, 60, "minute");
        case Linter::kZero:
            if (v == "0") return std::nullopt;
            return Quoted(v) + At(at) + " must be 0";
        case Linter::kNonZero:
            if (!AllZeros(v)) return std::nullopt;
            return Quoted(v) + At(at) + " must not be zero";
        case Linter::kYesNo:
            if (v == "0" || v == "1") return std::nullopt;
            return Quoted(v) + At(at) + " is not 0 (no) or 1 (yes)";
        case Linter::kWinding:
            if (v == "0" || v == "1" || v == "9") return std::nullopt;
            return Quoted(v) + At(at) + " is not 0, 1 or 9";
        case Linter::kSex:
            if (v == "0" || v == "1" || v == "2" || v == "9") return std::nullopt;
            return Quoted(v) + At(at) + " is not 0, 1, 2 or 9";
        case Linter::kPieceOfTotal: {
            if (v.size() % 2 != 0) return Quoted(v) + At(at) + ": the piece number and the total need as many digits each";
            const std::string_view piece = v.substr(0, v.size() / 2), total = v.substr(v.size() / 2);
            if (AllZeros(piece)) return "piece number " + std::string(piece) + At(at) + " is zero";
            if (AllZeros(total)) return "total " + std::string(total) + At(at + piece.size()) + " is zero";
            if (piece > total) return "piece " + std::string(piece) + " of " + std::string(total) + At(at);
            return std::nullopt;
        }
        case Linter::kHyphen:
            if (v == "-") return std::nullopt;
            return Quoted(v) + At(at) + " is not '-'";
        case Linter::kNoZeroPrefix:
            if (v.size() == 1 || v[0] != '0') return std::nullopt;
            return Quoted(v) + At(at) + " begins with 0";
        case Linter::kHasNonDigit:
            for (char c : v)
                if (!IsDigit(c)) return std::nullopt;
            return Quoted(v) + At(at) + " needs a character that is not a digit";
        case Linter::kLatitude:
            if (v <= std::string_view("1800000000")) return std::nullopt;
            return "latitude " + std::string(v) + At(at) + " is above 1800000000";
        case Linter::kLongitude:
            if (v <= std::string_view("3600000000")) return std::nullopt;
            return "longitude " + std::string(v) + At(at) + " is above 3600000000";
        case Linter::kPercentEncoding:
            for (size_t i = 0; i < v.size(); ++i)
                if (v[i] == '%' && (i + 2 >= v.size() || !IsHex(v[i + 1]) || !IsHex(v[i + 2])))
                    return "'%'" + At(at + i) + " is not followed by two hexadecimal digits";
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> LintSet(CharSet set, std::string_view v, size_t at) {
    for (size_t i = 0; i < v.size(); ++i) {
        const char c = v[i];
        switch (set) {
            case CharSet::kNumeric:
                if (!IsDigit(c)) return Quoted(v.substr(i, 1)) + At(at + i) + " is not a digit";
                break;
            case CharSet::kCset82:
                if (!InCset82(c)) return Quoted(v.substr(i, 1)) + At(at + i) + " is not in GS1 character set 82";
                break;
            case CharSet::kCset39:
                if (!InCset39(c))
                    return Quoted(v.substr(i, 1)) + At(at + i) + " is not in GS1 character set 39 (0-9 A-Z # - /)";
                break;
            case CharSet::kBase64Url:
                // Up to two '=' may pad the end.
                if (!InBase64Url(c) && !(c == '=' && v.size() - i <= 2 && v.substr(i).find_first_not_of('=') == std::string_view::npos))
                    return Quoted(v.substr(i, 1)) + At(at + i) + " is not a URI-safe base64 character";
                break;
        }
    }
    return std::nullopt;
}

// An AI as messages show it: at most a few characters, so that a message stays short whatever
// stands between the parentheses.
std::string ShownAi(std::string_view ai) {
    constexpr size_t kShown = 8;
    std::string out;
    for (char c : ai.substr(0, kShown)) out += ShowChar(c);
    return ai.size() > kShown ? out + "..." : out;
}

DataFault Make(int32_t errcode, std::string_view ai, const std::string& rule) {
    return {errcode, "(" + ShownAi(ai) + "): " + rule};
}

std::string Lengths(const AiEntry& e) {
    const uint32_t lo = e.MinLength(), hi = e.MaxLength();
    return lo == hi ? std::to_string(hi) : std::to_string(lo) + " to " + std::to_string(hi);
}

}  // namespace

std::string ShowChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) return std::string(1, c);
    char text[8];
    std::snprintf(text, sizeof text, "\\x%02X", u);
    return text;
}

DataFault CheckValue(std::string_view ai, std::string_view value) {
    const std::optional<AiEntry> found = FindAi(ai);
    if (!found) {
        const int last = DecimalFamilyLast(ai);
        if (last >= 0)
            return Make(KVX_ERR_DATA, ai,
                        "decimal point position " + std::string(1, ai[3]) + "; (" + std::string(ai.substr(0, 3)) +
                            "n) takes n from 0 to " + std::to_string(last));
        return Make(KVX_ERR_DATA, ai, "unknown AI");
    }
    const AiEntry& e = *found;
    const char* unit = e.Numeric() ? " digits" : " characters";
    const std::string rule = "(" + std::string(ai) + ") takes " + Lengths(e) + unit;
    if (value.empty()) return Make(KVX_ERR_LENGTH, ai, "no data; " + rule);
    // Length first: a check digit is no help in a value that is too long.
    if (value.size() < e.MinLength() || value.size() > e.MaxLength())
        return Make(KVX_ERR_LENGTH, ai, std::to_string(value.size()) + unit + "; " + rule);
    size_t at = 0;
    for (uint8_t i = 0; i < e.componentCount && at < value.size(); ++i) {
        const Component& c = e.components[i];
        const std::string_view part = value.substr(at, c.max);
        // A part is given whole or, when optional, not at all: the whole value's length does
        // not show a part cut short.
        if (part.size() < c.min)
            return Make(KVX_ERR_LENGTH, ai,
                        std::to_string(part.size()) + unit + " from position " + std::to_string(at + 1) + "; that part takes " +
                            (c.min == c.max ? std::to_string(c.max) : std::to_string(c.min) + " to " + std::to_string(c.max)) +
                            (c.optional ? " or none" : "") + "; " + rule);
        if (auto fault = LintSet(c.set, part, at)) return Make(KVX_ERR_CHAR, ai, *fault);
        for (Linter l : c.linters)
            if (auto fault = Lint(l, part, at)) return Make(KVX_ERR_DATA, ai, *fault);
        at += part.size();
    }
    return {};
}

DataFault CheckElementStrings(std::string_view data, const DataForm& form) {
    std::string kept;
    if (form.dropSpaces) {
        for (char c : data)
            if (c != ' ') kept += c;
        data = kept;
    }
    auto separator = [&](char c) { return form.separators.find(c) != std::string_view::npos; };
    if (data.empty()) return {KVX_ERR_DATA, "no data: GS1 data is element strings such as (01)09501101530003"};
    if (data[0] != '(')
        return {KVX_ERR_DATA, "GS1 data begins with an AI in parentheses, such as (01)09501101530003; this begins with " +
                                  Quoted(data.substr(0, 1))};
    size_t p = 0;
    while (p < data.size()) {
        // data[p] is '('.
        const size_t close = data.find(')', p + 1);
        const size_t nextOpen = data.find('(', p + 1);
        if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close))
            return {KVX_ERR_DATA, "(" + ShownAi(data.substr(p + 1, std::min(nextOpen, data.size()) - p - 1)) +
                                      ": no ')' after the AI"};
        const std::string_view ai = data.substr(p + 1, close - p - 1);
        if (ai.empty()) return {KVX_ERR_DATA, "(): no AI between the parentheses"};
        size_t end = nextOpen == std::string_view::npos ? data.size() : nextOpen;
        // An FNC1 written before the next AI is a separator, not part of the value.
        const bool separated = end < data.size() && end > close + 1 && separator(data[end - 1]);
        std::string_view value = data.substr(close + 1, end - close - 1 - (separated ? 1 : 0));
        for (size_t i = 0; i < value.size(); ++i) {
            // The library leaves every parenthesis out of the symbol: they only mark the AIs.
            if (value[i] == ')')
                return Make(KVX_ERR_CHAR, ai, "')'" + At(i) + " is left out of the symbol (parentheses only mark AIs)");
            if (separator(value[i]))
                return Make(KVX_ERR_DATA, ai, "FNC1 " + Quoted(value.substr(i, 1)) + At(i) +
                                                  " inside the value (an FNC1 goes only before the next AI)");
        }
        if (DataFault f = CheckValue(ai, value); f.errcode != 0) return f;
        p = end;
    }
    return {};
}

}  // namespace kvx::gs1
