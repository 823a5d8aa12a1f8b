// The GS1 Application Identifiers: each AI (or range of AIs) with the components of its value,
// their character sets, lengths and content checks, and whether an FNC1 must follow the value.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kvx::gs1 {

// The character set of a component: digits, GS1's set of 82 characters, its set of 39
// characters, or the URI-safe base64 alphabet.
enum class CharSet : uint8_t { kNumeric, kCset82, kCset39, kBase64Url };

// A content check of a component, named as the GS1 syntax dictionary names it.
enum class Linter : uint8_t {
    kNone,
    kCheckDigit,       // csum: the GS1 modulo 10 check digit is the last digit
    kDateDay00,        // yymmd0: YYMMDD, day 00 allowed (no day given)
    kDate,             // yymmdd
    kDate8,            // yyyymmdd
    kHour,             // hh
    kMinute,           // mi
    kSecond,           // ss
    kHourMinute,       // hhmi
    kZero,             // zero: the digit 0
    kNonZero,          // nonzero: not all zeros
    kYesNo,            // yesno: 0 or 1
    kWinding,          // winding: 0, 1 or 9
    kPieceOfTotal,     // pieceoftotal: piece number and total of equal width, 1 <= piece <= total
    kHyphen,           // hyphen: the character '-'
    kNoZeroPrefix,     // nozeroprefix: no leading zero (except the number 0 itself)
    kHasNonDigit,      // hasnondigit: at least one character that is not a digit
    kSex,              // iso5218: 0, 1, 2 or 9
    kLatitude,         // latitude: at most 1800000000
    kLongitude,        // longitude: at most 3600000000
    kPercentEncoding,  // pcenc: '%' only as the start of %XX with two hexadecimal digits
};

constexpr size_t kMaxLinters = 3;
constexpr size_t kMaxComponents = 5;

struct Component {
    CharSet set = CharSet::kNumeric;
    uint8_t min = 0, max = 0;  // length: equal for a fixed-length component
    bool optional = false;     // may be left out when the value ends before it
    std::array<Linter, kMaxLinters> linters{};
};

struct AiEntry {
    std::string_view first, last;  // one AI (last == first) or a range, e.g. "3100" to "3105"
    bool predefinedLength;         // no FNC1 follows the value
    std::array<Component, kMaxComponents> components{};
    uint8_t componentCount = 0;
    std::string_view title;

    uint32_t MinLength() const;
    uint32_t MaxLength() const;
    bool Numeric() const;  // every component digits only
};

// Every entry, in the order of the AIs.
std::span<const AiEntry> AllAis();

// The entry of an AI given by its digits (2 to 4 of them); nullopt for an AI GS1 has not defined.
std::optional<AiEntry> FindAi(std::string_view digits);

// For an undefined four-digit AI whose first three digits name a family of AIs with a decimal
// point position in the fourth ("310n": 3100 to 3105), the family's last position; else -1.
int DecimalFamilyLast(std::string_view digits);

// True when an AI beginning with these two digits has a predefined length (GS1 General
// Specifications), so that GS1-128 puts no FNC1 after its value. Not 23: its one AI, (235), is
// of variable length (the prefix once held fixed-length AIs).
constexpr bool PredefinedLengthPrefix(std::string_view prefix) {
    if (prefix.size() < 2 || prefix[0] < '0' || prefix[0] > '9' || prefix[1] < '0' || prefix[1] > '9') return false;
    const int n = (prefix[0] - '0') * 10 + (prefix[1] - '0');
    return n <= 4 || (n >= 11 && n <= 20) || (n >= 31 && n <= 36) || n == 41;
}

}  // namespace kvx::gs1
