#include "params/catalogue.h"

#include <array>
#include <cstring>
#include <string>
#include <strings.h>

#include "params/pattern_tables.h"
#include "symbologies/linear/code128.h"

namespace kvx {
namespace {

struct Row {
    const char* name;
    int32_t family, fixedLength, checkFlag, flag2, addon, widthUnit, heightUnit;
};

// code: name, family, fixed length, check flag, flag 2, add-on digits, width unit, height unit
constexpr std::array<Row, kSymbologyCount> kCatalogue{{
    {"EAN-13", 0, 13, 1, 0, 0, 1950, 1350},            // 0
    {"EAN-8", 0, 8, 1, 0, 0, 1450, 1100},              // 1
    {"EAN-13+2", 0, 13, 1, 0, 2, 2450, 1350},          // 2
    {"EAN-13+5", 0, 13, 1, 0, 5, 2900, 1350},          // 3
    {"UPC-A", 0, 12, 1, 0, 0, 1950, 1350},             // 4
    {"UPC-E", 0, 7, 1, 0, 0, 1200, 1350},              // 5
    {"ITF-14", 1, 14, 1, 0, 0, 7700, 2100},            // 6
    {"ITF-6", 1, 6, 0, 0, 0, 4400, 2100},              // 7
    {"Code 39", 2, 0, 1, 1, 0, 0, 0},                  // 8
    {"Code 128", 4, 0, 0, 1, 0, 0, 0},                 // 9
    {"GS1-128", 4, 0, 0, 1, 0, 50, 1590},              // 10
    {"2 of 5", 6, 0, 0, 0, 0, 0, 0},                   // 11
    {"I-2/5", 1, 0, 1, 0, 0, 0, 0},                    // 12
    {"3 of 9", 2, 0, 1, 1, 0, 0, 0},                   // 13
    {"Code B", 5, 0, 0, 0, 0, 0, 0},                   // 14
    {"Code 11", 7, 0, 1, 0, 0, 0, 0},                  // 15
    {"Codabar", 8, 0, 1, 0, 0, 0, 0},                  // 16
    {"MSI", 1, 0, 1, 0, 0, 0, 0},                      // 17
    {"Ext Code 39", 2, 0, 1, 1, 0, 0, 0},              // 18
    {"UPC-A+2", 0, 12, 1, 0, 2, 2450, 1350},           // 19
    {"UPC-A+5", 0, 12, 1, 0, 5, 2900, 1350},           // 20
    {"EAN-8+2", 0, 8, 1, 0, 2, 1900, 1100},            // 21
    {"EAN-8+5", 0, 8, 1, 0, 5, 2350, 1100},            // 22
    {"UPC-E+2", 0, 7, 1, 0, 2, 1700, 1350},            // 23
    {"UPC-E+5", 0, 7, 1, 0, 5, 2150, 1350},            // 24
    {"Telepen", 3, 0, 1, 0, 0, 0, 0},                  // 25
    {"Telepen A", 3, 0, 1, 1, 0, 0, 0},                // 26
    {"Telepen N", 3, 0, 1, 0, 0, 0, 0},                // 27
    {"PostNet-A", 10, 5, 0, 0, 0, 1857, 159},          // 28
    {"PostNet-C", 10, 9, 0, 0, 0, 3000, 159},          // 29
    {"PostNet-Cp", 10, 11, 0, 0, 0, 3550, 159},        // 30
    {"FIM A", 10, 0, 0, 0, 0, 636, 794},               // 31
    {"FIM B", 10, 0, 0, 0, 0, 636, 794},               // 32
    {"FIM C", 10, 0, 0, 0, 0, 636, 794},               // 33
    {"RM4SCC", 11, 0, 1, 1, 0, 58, 260},               // 34
    {"4-State", 11, 0, 1, 1, 0, 58, 260},              // 35
    {"Code 93", 12, 0, 1, 1, 0, 0, 0},                 // 36
    {"Ext Code 93", 12, 0, 1, 1, 0, 0, 0},             // 37
    {"ISBN", 0, 9, 0, 0, 0, 1950, 1350},               // 38
    {"Matrix 2/5", 1, 0, 1, 0, 0, 0, 0},               // 39
    {"Plessey", 1, 0, 1, 0, 0, 0, 0},                  // 40
    {"AustraliaP", 13, 0, 1, 1, 0, 58, 260},           // 41
    {"Swiss", 10, 0, 0, 0, 0, 940, 1000},              // 42
    {"DeutscheP", 1, 0, 1, 0, 0, 0, 0},                // 43
    {"SICI", 4, 0, 1, 1, 0, 0, 0},                     // 44
    {"EAN-14", 4, 14, 1, 1, 0, 50, 1590},              // 45
    {"Planet 12", 10, 11, 0, 0, 0, 3962, 159},         // 46
    {"Planet 14", 10, 13, 0, 0, 0, 4388, 159},         // 47
    {"ISSN", 0, 9, 0, 0, 0, 1950, 1350},               // 48
    {"ISMN", 0, 9, 0, 0, 0, 1950, 1350},               // 49
    {"SSCC", 4, 18, 1, 1, 0, 50, 1590},                // 50
    {"Korean PA", 10, 7, 1, 1, 0, 3486, 200},          // 51
    {"Poste Italiane 39", 2, 13, 1, 1, 0, 3400, 1000}, // 52
    {"Poste Italiane 25", 1, 12, 1, 0, 0, 1500, 1000}, // 53
    {"ISBN+2", 0, 0, 1, 0, 2, 2450, 1350},             // 54
    {"ISBN+5", 0, 0, 1, 0, 5, 2900, 1350},             // 55
    {"ISSN+2", 0, 0, 1, 0, 2, 2450, 1350},             // 56
    {"ISSN+5", 0, 0, 1, 0, 5, 2900, 1350},             // 57
    {"Japan Post", 11, 0, 1, 1, 0, 60, 176},           // 58
    {"IATA 2 of 5", 6, 0, 0, 0, 0, 0, 0},              // 59
    {"China Postal", 1, 0, 1, 0, 0, 0, 0},             // 60
    {"One Code", 11, 0, 1, 1, 0, 3750, 184},           // 61
    {"Code 128 Subtype A", 4, 0, 0, 1, 0, 0, 0},       // 62
    {"Code 128 Subtype B", 4, 0, 0, 1, 0, 0, 0},       // 63
    {"UPC-E0", 0, 12, 1, 0, 0, 1200, 1350},            // 64
    {"UPC-E1", 0, 12, 1, 0, 0, 1200, 1350},            // 65
    {"InfoMail A", 11, 0, 1, 1, 0, 2800, 260},         // 66
    {"PZN", 2, 6, 1, 0, 0, 1800, 800},                 // 67
    {"Databar Omnidir", 4, 0, 0, 1, 0, 1500, 500},     // 68
    {"Databar Truncated", 4, 0, 0, 1, 0, 1500, 200},   // 69
    {"Databar Limited", 4, 0, 0, 1, 0, 1300, 200},     // 70
    {"Databar Expanded", 4, 0, 0, 1, 0, 0, 0},         // 71
}};

bool IsCode128Rule(int32_t code) {
    return code == 9 || code == 10 || code == 44 || code == 45 || code == 50 || code == 62 || code == 63;
}

}  // namespace

bool LookupSymbology(HMODULE, int32_t code, SymbologyDescriptor* out) {
    if (code < 0 || code >= kSymbologyCount) return false;
    const Row& r = kCatalogue[static_cast<size_t>(code)];
    if (GetPatternTable(r.family) == nullptr) return false;
    std::memset(out, 0, sizeof *out);
    std::strncpy(out->name, r.name, sizeof out->name - 1);
    out->family = r.family;
    out->fixedLength = r.fixedLength;
    out->checkFlag = r.checkFlag;
    out->flag2 = r.flag2;
    out->widthUnit = r.widthUnit;
    out->heightUnit = r.heightUnit;
    out->addonDigits = r.addon;
    SelectPatternTable(r.family);
    return true;
}

int32_t NominalWidth(int32_t code, const SymbologyDescriptor& d, const BarParams& p) {
    const int32_t u = d.widthUnit;
    const bool ex1 = (p.flags & KVX_FLAG_EX1) != 0;
    const bool ex2 = (p.flags & KVX_FLAG_EX2) != 0;
    const size_t dataLength = strnlen(p.data, sizeof p.data);
    if (IsCode128Rule(code)) {
        // Symbol characters of the prepared data (on a copy), with the FNC1 of GS1-128.
        int32_t n = static_cast<int32_t>(dataLength);
        if (n > 1) {
            std::string prepared(p.data, dataLength);
            PrepareCode128(prepared, code == 10 ? 1 : 0, p.flags);
            n = static_cast<int32_t>(prepared.size());
            if (code == 10) n += 1;
        }
        const int64_t w = (11 * static_cast<int64_t>(n) + 24) * u;
        return static_cast<int32_t>(w > 16500 ? 16500 : w);
    }
    switch (code) {
        case 34:
        case 35: {
            int32_t n = 0;
            for (size_t i = 0; i < dataLength; ++i)
                if (p.data[i] != ' ') ++n;
            if (p.achk) ++n;
            return n * u * 8;
        }
        case 41: {
            const int32_t bars = (ex1 && !ex2) ? 52 : (ex2 && !ex1) ? 67 : 37;
            return u * bars;
        }
        case 58: {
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
    return (code == 69 || code == 70) ? 2 * d.heightUnit + 600 : 2 * d.heightUnit;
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

}  // namespace kvx
