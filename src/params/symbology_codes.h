// Named identities: the symbology codes of the catalogue and the pattern-table families.
// Error codes are the KVX_ERR_* values of korvexa.h.
#pragma once

#include <cstdint>

namespace kvx {

// Symbology codes, named after their catalogue entries.
enum SymbologyCode : int32_t {
    kEan13 = 0,
    kEan8 = 1,
    kEan13Plus2 = 2,
    kEan13Plus5 = 3,
    kUpcA = 4,
    kUpcE = 5,
    kItf14 = 6,
    kItf6 = 7,
    kCode39 = 8,
    kCode128 = 9,
    kGs1128 = 10,
    kTwoOfFive = 11,
    kInterleaved25 = 12,
    kThreeOfNine = 13,
    kCodeB = 14,
    kCode11 = 15,
    kCodabar = 16,
    kMsi = 17,
    kExtCode39 = 18,
    kUpcAPlus2 = 19,
    kUpcAPlus5 = 20,
    kEan8Plus2 = 21,
    kEan8Plus5 = 22,
    kUpcEPlus2 = 23,
    kUpcEPlus5 = 24,
    kTelepen = 25,
    kTelepenA = 26,
    kTelepenN = 27,
    kPostNetA = 28,
    kPostNetC = 29,
    kPostNetCp = 30,
    kFimA = 31,
    kFimB = 32,
    kFimC = 33,
    kRm4scc = 34,
    kFourState = 35,
    kCode93 = 36,
    kExtCode93 = 37,
    kIsbn = 38,
    kMatrix25 = 39,
    kPlessey = 40,
    kAustraliaPost = 41,
    kSwiss = 42,
    kDeutschePost = 43,
    kSici = 44,
    kEan14 = 45,
    kPlanet12 = 46,
    kPlanet14 = 47,
    kIssn = 48,
    kIsmn = 49,
    kSscc = 50,
    kKoreanPost = 51,
    kPosteItaliane39 = 52,
    kPosteItaliane25 = 53,
    kIsbnPlus2 = 54,
    kIsbnPlus5 = 55,
    kIssnPlus2 = 56,
    kIssnPlus5 = 57,
    kJapanPost = 58,
    kIata25 = 59,
    kChinaPostal = 60,
    kOneCode = 61,
    kCode128A = 62,
    kCode128B = 63,
    kUpcE0 = 64,
    kUpcE1 = 65,
    kInfoMailA = 66,
    kPzn = 67,
    kDataBarOmni = 68,
    kDataBarTruncated = 69,
    kDataBarLimited = 70,
    kDataBarExpanded = 71,
};

constexpr int kSymbologyCount = 72;

// The codes up to the first mark (FIM A) need data; the marks and the codes after them may
// be drawn from empty data.
constexpr int32_t kFirstCodeWithoutData = kFimA;

// Pattern-table families: which table a symbology's encoder reads.
enum TableFamily : int32_t {
    kFamilyEan = 0,
    kFamilyTwoOfFive = 1,
    kFamilyCode39 = 2,
    kFamilyTelepen = 3,
    kFamilyCode128 = 4,
    kFamilyCodeB = 5,
    kFamilyIndustrial25 = 6,
    kFamilyCode11 = 7,
    kFamilyCodabar = 8,
    kFamilyCode39Alias = 9,  // a second name for the Code 39 table; no code uses it
    kFamilyPostNet = 10,
    kFamilyRm4scc = 11,
    kFamilyCode93 = 12,
    kFamilyAusPost = 13,
};

constexpr int kTableFamilyCount = 14;

}  // namespace kvx
