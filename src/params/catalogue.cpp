#include "params/catalogue.h"

#include <array>
#include <cstring>
#include <strings.h>


namespace kvx {
namespace {

// The Code 128 rule's widths stop at 165 mm.
constexpr int64_t kCode128WidthLimit = 16500;

struct Row {
    char name[sizeof SymbologyDescriptor::name];  // zeros after the name: copied whole
    int32_t family, fixedLength, checkFlag, flag2, addon, widthUnit, heightUnit;
};

// code: name, family, fixed length, check flag, flag 2, add-on digits, width unit, height unit
constexpr std::array<Row, kSymbologyCount> kCatalogue{{
    {"EAN-13", kFamilyEan, 13, 1, 0, 0, 1950, 1350},              // 0
    {"EAN-8", kFamilyEan, 8, 1, 0, 0, 1450, 1100},                // 1
    {"EAN-13+2", kFamilyEan, 13, 1, 0, 2, 2450, 1350},            // 2
    {"EAN-13+5", kFamilyEan, 13, 1, 0, 5, 2900, 1350},            // 3
    {"UPC-A", kFamilyEan, 12, 1, 0, 0, 1950, 1350},               // 4
    {"UPC-E", kFamilyEan, 7, 1, 0, 0, 1200, 1350},                // 5
    {"ITF-14", kFamilyTwoOfFive, 14, 1, 0, 0, 7700, 2100},        // 6
    {"ITF-6", kFamilyTwoOfFive, 6, 0, 0, 0, 4400, 2100},          // 7
    {"Code 39", kFamilyCode39, 0, 1, 1, 0, 0, 0},                 // 8
    {"Code 128", kFamilyCode128, 0, 0, 1, 0, 0, 0},               // 9
    {"GS1-128", kFamilyCode128, 0, 0, 1, 0, 50, 1590},            // 10
    {"2 of 5", kFamilyIndustrial25, 0, 0, 0, 0, 0, 0},            // 11
    {"I-2/5", kFamilyTwoOfFive, 0, 1, 0, 0, 0, 0},                // 12
    {"3 of 9", kFamilyCode39, 0, 1, 1, 0, 0, 0},                  // 13
    {"Code B", kFamilyCodeB, 0, 0, 0, 0, 0, 0},                   // 14
    {"Code 11", kFamilyCode11, 0, 1, 0, 0, 0, 0},                 // 15
    {"Codabar", kFamilyCodabar, 0, 1, 0, 0, 0, 0},                // 16
    {"MSI", kFamilyTwoOfFive, 0, 1, 0, 0, 0, 0},                  // 17
    {"Ext Code 39", kFamilyCode39, 0, 1, 1, 0, 0, 0},             // 18
    {"UPC-A+2", kFamilyEan, 12, 1, 0, 2, 2450, 1350},             // 19
    {"UPC-A+5", kFamilyEan, 12, 1, 0, 5, 2900, 1350},             // 20
    {"EAN-8+2", kFamilyEan, 8, 1, 0, 2, 1900, 1100},              // 21
    {"EAN-8+5", kFamilyEan, 8, 1, 0, 5, 2350, 1100},              // 22
    {"UPC-E+2", kFamilyEan, 7, 1, 0, 2, 1700, 1350},              // 23
    {"UPC-E+5", kFamilyEan, 7, 1, 0, 5, 2150, 1350},              // 24
    {"Telepen", kFamilyTelepen, 0, 1, 0, 0, 0, 0},                // 25
    {"Telepen A", kFamilyTelepen, 0, 1, 1, 0, 0, 0},              // 26
    {"Telepen N", kFamilyTelepen, 0, 1, 0, 0, 0, 0},              // 27
    {"PostNet-A", kFamilyPostNet, 5, 0, 0, 0, 1857, 159},         // 28
    {"PostNet-C", kFamilyPostNet, 9, 0, 0, 0, 3000, 159},         // 29
    {"PostNet-Cp", kFamilyPostNet, 11, 0, 0, 0, 3550, 159},       // 30
    {"FIM A", kFamilyPostNet, 0, 0, 0, 0, 636, 794},              // 31
    {"FIM B", kFamilyPostNet, 0, 0, 0, 0, 636, 794},              // 32
    {"FIM C", kFamilyPostNet, 0, 0, 0, 0, 636, 794},              // 33
    {"RM4SCC", kFamilyRm4scc, 0, 1, 1, 0, 58, 260},               // 34
    {"4-State", kFamilyRm4scc, 0, 1, 1, 0, 58, 260},              // 35
    {"Code 93", kFamilyCode93, 0, 1, 1, 0, 0, 0},                 // 36
    {"Ext Code 93", kFamilyCode93, 0, 1, 1, 0, 0, 0},             // 37
    {"ISBN", kFamilyEan, 9, 0, 0, 0, 1950, 1350},                 // 38
    {"Matrix 2/5", kFamilyTwoOfFive, 0, 1, 0, 0, 0, 0},           // 39
    {"Plessey", kFamilyTwoOfFive, 0, 1, 0, 0, 0, 0},              // 40
    {"AustraliaP", kFamilyAusPost, 0, 1, 1, 0, 58, 260},          // 41
    {"Swiss", kFamilyPostNet, 0, 0, 0, 0, 940, 1000},             // 42
    {"DeutscheP", kFamilyTwoOfFive, 0, 1, 0, 0, 0, 0},            // 43
    {"SICI", kFamilyCode128, 0, 1, 1, 0, 0, 0},                   // 44
    {"EAN-14", kFamilyCode128, 14, 1, 1, 0, 50, 1590},            // 45
    {"Planet 12", kFamilyPostNet, 11, 0, 0, 0, 3962, 159},        // 46
    {"Planet 14", kFamilyPostNet, 13, 0, 0, 0, 4388, 159},        // 47
    {"ISSN", kFamilyEan, 9, 0, 0, 0, 1950, 1350},                 // 48
    {"ISMN", kFamilyEan, 9, 0, 0, 0, 1950, 1350},                 // 49
    {"SSCC", kFamilyCode128, 18, 1, 1, 0, 50, 1590},              // 50
    {"Korean PA", kFamilyPostNet, 7, 1, 1, 0, 3486, 200},         // 51
    {"Poste Italiane 39", kFamilyCode39, 13, 1, 1, 0, 3400, 1000},// 52
    {"Poste Italiane 25", kFamilyTwoOfFive, 12, 1, 0, 0, 1500, 1000},// 53
    {"ISBN+2", kFamilyEan, 0, 1, 0, 2, 2450, 1350},               // 54
    {"ISBN+5", kFamilyEan, 0, 1, 0, 5, 2900, 1350},               // 55
    {"ISSN+2", kFamilyEan, 0, 1, 0, 2, 2450, 1350},               // 56
    {"ISSN+5", kFamilyEan, 0, 1, 0, 5, 2900, 1350},               // 57
    {"Japan Post", kFamilyRm4scc, 0, 1, 1, 0, 60, 176},           // 58
    {"IATA 2 of 5", kFamilyIndustrial25, 0, 0, 0, 0, 0, 0},       // 59
    {"China Postal", kFamilyTwoOfFive, 0, 1, 0, 0, 0, 0},         // 60
    {"One Code", kFamilyRm4scc, 0, 1, 1, 0, 3750, 184},           // 61
    {"Code 128 Subtype A", kFamilyCode128, 0, 0, 1, 0, 0, 0},     // 62
    {"Code 128 Subtype B", kFamilyCode128, 0, 0, 1, 0, 0, 0},     // 63
    {"UPC-E0", kFamilyEan, 12, 1, 0, 0, 1200, 1350},              // 64
    {"UPC-E1", kFamilyEan, 12, 1, 0, 0, 1200, 1350},              // 65
    {"InfoMail A", kFamilyRm4scc, 0, 1, 1, 0, 2800, 260},         // 66
    {"PZN", kFamilyCode39, 6, 1, 0, 0, 1800, 800},                // 67
    {"Databar Omnidir", kFamilyCode128, 0, 0, 1, 0, 1500, 500},   // 68
    {"Databar Truncated", kFamilyCode128, 0, 0, 1, 0, 1500, 200}, // 69
    {"Databar Limited", kFamilyCode128, 0, 0, 1, 0, 1300, 200},   // 70
    {"Databar Expanded", kFamilyCode128, 0, 0, 1, 0, 0, 0},       // 71
}};

}  // namespace

bool UsesCode128WidthRule(int32_t code) {
    switch (code) {
        case kCode128:
        case kGs1128:
        case kSici:
        case kEan14:
        case kSscc:
        case kCode128A:
        case kCode128B:
            return true;
        default:
            return false;
    }
}

bool LookupSymbology(HMODULE, int32_t code, SymbologyDescriptor* out, const PatternTable** table) {
    if (code < 0 || code >= kSymbologyCount) return false;
    const Row& r = kCatalogue[static_cast<size_t>(code)];
    const PatternTable* familyTable = GetPatternTable(r.family);
    if (familyTable == nullptr) return false;
    std::memcpy(out->name, r.name, sizeof out->name);
    out->family = r.family;
    out->fixedLength = r.fixedLength;
    out->checkFlag = r.checkFlag;
    out->flag2 = r.flag2;
    out->widthUnit = r.widthUnit;
    out->heightUnit = r.heightUnit;
    out->addonDigits = r.addon;
    if (table) *table = familyTable;
    return true;
}

int32_t NominalWidth(int32_t code, const SymbologyDescriptor& d, const BarParams& p, int32_t code128Characters) {
    const int32_t u = d.widthUnit;
    const bool ex1 = (p.flags & KVX_FLAG_EX1) != 0;
    const bool ex2 = (p.flags & KVX_FLAG_EX2) != 0;
    const size_t dataLength = strnlen(p.data, sizeof p.data);
    if (UsesCode128WidthRule(code)) {
        const int64_t w = (11 * static_cast<int64_t>(code128Characters) + 24) * u;
        return static_cast<int32_t>(w > kCode128WidthLimit ? kCode128WidthLimit : w);
    }
    switch (code) {
        case kRm4scc:
        case kFourState: {
            int32_t n = 0;
            for (size_t i = 0; i < dataLength; ++i)
                if (p.data[i] != ' ') ++n;
            if (p.achk) ++n;
            return n * u * 8;
        }
        case kAustraliaPost: {
            const int32_t bars = (ex1 && !ex2) ? 52 : (ex2 && !ex1) ? 67 : 37;
            return u * bars;
        }
        case kJapanPost: {
            int32_t count = 0;
            for (size_t i = 0; i < dataLength; ++i) {
                const char c = p.data[i];
                count += ((c >= '0' && c <= '9') || c == '-') ? 1 : 2;
            }
            if (dataLength >= 4 && p.data[3] == '-') --count;
            if (dataLength >= 9 && p.data[8] == '-') --count;
            if (count < 20) count = 20;
            return (6 * count + 2) * u;
        }
        default:
            return 2 * u;
    }
}

int32_t NominalHeight(int32_t code, const SymbologyDescriptor& d) {
    return (code == kDataBarTruncated || code == kDataBarLimited) ? 2 * d.heightUnit + 600 : 2 * d.heightUnit;
}

int32_t SymbologyByName(const char* name) {
    for (int32_t code = 0; code < kSymbologyCount; ++code)
        if (strcasecmp(kCatalogue[static_cast<size_t>(code)].name, name) == 0) return code;
    return -1;
}

const char* SymbologyName(int32_t code) {
    if (code < 0 || code >= kSymbologyCount) return nullptr;
    return kCatalogue[static_cast<size_t>(code)].name;
}

std::string SymbologyLabel(int32_t code) {
    const char* name = SymbologyName(code);
    return name != nullptr ? name : "code " + std::to_string(code);
}

}  // namespace kvx
