#include "symbologies/gs1/ai_dictionary.h"

#include <algorithm>

namespace kvx::gs1 {
namespace {

// One line of the GS1 Barcode Syntax Dictionary: the AI or range, whether its length is
// predefined (flag "*": no FNC1 after the value), the value's format in the dictionary's
// own notation (components "Type[,linter...]": N digits, X set 82, Y set 39, Z base64url; "N6"
// fixed, "X..20" 1 to 20, "[...]" optional) and the title.
struct Row {
    std::string_view ai;
    bool predefined;
    std::string_view format;
    std::string_view title;
};

constexpr bool kFixed = true;  // predefined length
constexpr bool kVar = false;

// Transcribed from the GS1 Barcode Syntax Dictionary (repository gs1/gs1-syntax-dictionary,
// file gs1-syntax-dictionary.txt at commit f7e477f17d48, the state after its release of
// 2024-06-10), which says of itself:
//
//   Copyright (c) 2020-2021 BWIPP project. https://bwipp.terryburton.co.uk/
//   Copyright (c) 2020-2021 Zint Project. https://zint.org.uk/
//   Copyright (c) 2021-2025 GS1 AISBL
//
//   Licensed under the Apache License, Version 2.0 (the "License");
//   you may not use this file except in compliance with the License.
//   You may obtain a copy of the License at http://www.apache.org/licenses/LICENSE-2.0
//   Unless required by applicable law or agreed to in writing, software distributed under the
//   License is distributed on an "AS IS" BASIS, WITHOUT WARRANTIES OR CONDITIONS OF ANY KIND,
//   either express or implied. See the License for the specific language governing
//   permissions and limitations under the License.
//
// The attributes (req=, ex=, dlpkey) are left out: the checks here are those of each element
// string on its own.
constexpr Row kRows[] = {
    {"00", kFixed, "N18,csum,keyoff1", "SSCC"},
    {"01", kFixed, "N14,csum,keyoff1", "GTIN"},
    {"02", kFixed, "N14,csum,keyoff1", "CONTENT"},
    {"03", kFixed, "N14,csum,keyoff1", "MTO GTIN"},
    {"10", kVar, "X..20", "BATCH/LOT"},
    {"11", kFixed, "N6,yymmd0", "PROD DATE"},
    {"12", kFixed, "N6,yymmd0", "DUE DATE"},
    {"13", kFixed, "N6,yymmd0", "PACK DATE"},
    {"15", kFixed, "N6,yymmd0", "BEST BEFORE or BEST BY"},
    {"16", kFixed, "N6,yymmd0", "SELL BY"},
    {"17", kFixed, "N6,yymmd0", "USE BY or EXPIRY"},
    {"20", kFixed, "N2", "VARIANT"},
    {"21", kVar, "X..20", "SERIAL"},
    {"22", kVar, "X..20", "CPV"},
    {"235", kVar, "X..28", "TPX"},
    {"240", kVar, "X..30", "ADDITIONAL ID"},
    {"241", kVar, "X..30", "CUST. PART No."},
    {"242", kVar, "N..6", "MTO VARIANT"},
    {"243", kVar, "X..20", "PCN"},
    {"250", kVar, "X..30", "SECONDARY SERIAL"},
    {"251", kVar, "X..30", "REF. TO SOURCE"},
    {"253", kVar, "N13,csum,key [X..17]", "GDTI"},
    {"254", kVar, "X..20", "GLN EXTENSION COMPONENT"},
    {"255", kVar, "N13,csum,key [N..12]", "GCN"},
    {"30", kVar, "N..8", "VAR. COUNT"},
    {"3100-3105", kFixed, "N6", "NET WEIGHT (kg)"},
    {"3110-3115", kFixed, "N6", "LENGTH (m)"},
    {"3120-3125", kFixed, "N6", "WIDTH (m)"},
    {"3130-3135", kFixed, "N6", "HEIGHT (m)"},
    {"3140-3145", kFixed, "N6", "AREA (m\xB2)"},
    {"3150-3155", kFixed, "N6", "NET VOLUME (l)"},
    {"3160-3165", kFixed, "N6", "NET VOLUME (m\xB3)"},
    {"3200-3205", kFixed, "N6", "NET WEIGHT (lb)"},
    {"3210-3215", kFixed, "N6", "LENGTH (in)"},
    {"3220-3225", kFixed, "N6", "LENGTH (ft)"},
    {"3230-3235", kFixed, "N6", "LENGTH (yd)"},
    {"3240-3245", kFixed, "N6", "WIDTH (in)"},
    {"3250-3255", kFixed, "N6", "WIDTH (ft)"},
    {"3260-3265", kFixed, "N6", "WIDTH (yd)"},
    {"3270-3275", kFixed, "N6", "HEIGHT (in)"},
    {"3280-3285", kFixed, "N6", "HEIGHT (ft)"},
    {"3290-3295", kFixed, "N6", "HEIGHT (yd)"},
    {"3300-3305", kFixed, "N6", "GROSS WEIGHT (kg)"},
    {"3310-3315", kFixed, "N6", "LENGTH (m), log"},
    {"3320-3325", kFixed, "N6", "WIDTH (m), log"},
    {"3330-3335", kFixed, "N6", "HEIGHT (m), log"},
    {"3340-3345", kFixed, "N6", "AREA (m\xB2), log"},
    {"3350-3355", kFixed, "N6", "VOLUME (l), log"},
    {"3360-3365", kFixed, "N6", "VOLUME (m\xB3), log"},
    {"3370-3375", kFixed, "N6", "KG PER m\xB2"},
    {"3400-3405", kFixed, "N6", "GROSS WEIGHT (lb)"},
    {"3410-3415", kFixed, "N6", "LENGTH (in), log"},
    {"3420-3425", kFixed, "N6", "LENGTH (ft), log"},
    {"3430-3435", kFixed, "N6", "LENGTH (yd), log"},
    {"3440-3445", kFixed, "N6", "WIDTH (in), log"},
    {"3450-3455", kFixed, "N6", "WIDTH (ft), log"},
    {"3460-3465", kFixed, "N6", "WIDTH (yd), log"},
    {"3470-3475", kFixed, "N6", "HEIGHT (in), log"},
    {"3480-3485", kFixed, "N6", "HEIGHT (ft), log"},
    {"3490-3495", kFixed, "N6", "HEIGHT (yd), log"},
    {"3500-3505", kFixed, "N6", "AREA (in\xB2)"},
    {"3510-3515", kFixed, "N6", "AREA (ft\xB2)"},
    {"3520-3525", kFixed, "N6", "AREA (yd\xB2)"},
    {"3530-3535", kFixed, "N6", "AREA (in\xB2), log"},
    {"3540-3545", kFixed, "N6", "AREA (ft\xB2), log"},
    {"3550-3555", kFixed, "N6", "AREA (yd\xB2), log"},
    {"3560-3565", kFixed, "N6", "NET WEIGHT (t oz)"},
    {"3570-3575", kFixed, "N6", "NET VOLUME (oz)"},
    {"3600-3605", kFixed, "N6", "NET VOLUME (qt)"},
    {"3610-3615", kFixed, "N6", "NET VOLUME (gal.)"},
    {"3620-3625", kFixed, "N6", "VOLUME (qt), log"},
    {"3630-3635", kFixed, "N6", "VOLUME (gal.), log"},
    {"3640-3645", kFixed, "N6", "VOLUME (in\xB3)"},
    {"3650-3655", kFixed, "N6", "VOLUME (ft\xB3)"},
    {"3660-3665", kFixed, "N6", "VOLUME (yd\xB3)"},
    {"3670-3675", kFixed, "N6", "VOLUME (in\xB3), log"},
    {"3680-3685", kFixed, "N6", "VOLUME (ft\xB3), log"},
    {"3690-3695", kFixed, "N6", "VOLUME (yd\xB3), log"},
    {"37", kVar, "N..8", "COUNT"},
    {"3900-3909", kVar, "N..15", "AMOUNT"},
    {"3910-3919", kVar, "N3,iso4217 N..15", "AMOUNT"},
    {"3920-3929", kVar, "N..15", "PRICE"},
    {"3930-3939", kVar, "N3,iso4217 N..15", "PRICE"},
    {"3940-3943", kVar, "N4", "PRCNT OFF"},
    {"3950-3955", kVar, "N6", "PRICE/UoM"},
    {"400", kVar, "X..30", "ORDER NUMBER"},
    {"401", kVar, "X..30,key", "GINC"},
    {"402", kVar, "N17,csum,key", "GSIN"},
    {"403", kVar, "X..30", "ROUTE"},
    {"410", kFixed, "N13,csum,key", "SHIP TO LOC"},
    {"411", kFixed, "N13,csum,key", "BILL TO"},
    {"412", kFixed, "N13,csum,key", "PURCHASE FROM"},
    {"413", kFixed, "N13,csum,key", "SHIP FOR LOC"},
    {"414", kFixed, "N13,csum,key", "LOC No."},
    {"415", kFixed, "N13,csum,key", "PAY TO"},
    {"416", kFixed, "N13,csum,key", "PROD/SERV LOC"},
    {"417", kFixed, "N13,csum,key", "PARTY"},
    {"420", kVar, "X..20", "SHIP TO POST"},
    {"421", kVar, "N3,iso3166 X..9", "SHIP TO POST"},
    {"422", kVar, "N3,iso3166", "ORIGIN"},
    {"423", kVar, "N3,iso3166 [N3],iso3166 [N3],iso3166 [N3],iso3166 [N3],iso3166", "COUNTRY - INITIAL PROCESS"},
    {"424", kVar, "N3,iso3166", "COUNTRY - PROCESS"},
    {"425", kVar, "N3,iso3166 [N3],iso3166 [N3],iso3166 [N3],iso3166 [N3],iso3166", "COUNTRY - DISASSEMBLY"},
    {"426", kVar, "N3,iso3166", "COUNTRY - FULL PROCESS"},
    {"427", kVar, "X..3", "ORIGIN SUBDIVISION"},
    {"4300", kVar, "X..35,pcenc", "SHIP TO COMP"},
    {"4301", kVar, "X..35,pcenc", "SHIP TO NAME"},
    {"4302", kVar, "X..70,pcenc", "SHIP TO ADD1"},
    {"4303", kVar, "X..70,pcenc", "SHIP TO ADD2"},
    {"4304", kVar, "X..70,pcenc", "SHIP TO SUB"},
    {"4305", kVar, "X..70,pcenc", "SHIP TO LOC"},
    {"4306", kVar, "X..70,pcenc", "SHIP TO REG"},
    {"4307", kVar, "X2,iso3166alpha2", "SHIP TO COUNTRY"},
    {"4308", kVar, "X..30", "SHIP TO PHONE"},
    {"4309", kVar, "N10,latitude N10,longitude", "SHIP TO GEO"},
    {"4310", kVar, "X..35,pcenc", "RTN TO COMP"},
    {"4311", kVar, "X..35,pcenc", "RTN TO NAME"},
    {"4312", kVar, "X..70,pcenc", "RTN TO ADD1"},
    {"4313", kVar, "X..70,pcenc", "RTN TO ADD2"},
    {"4314", kVar, "X..70,pcenc", "RTN TO SUB"},
    {"4315", kVar, "X..70,pcenc", "RTN TO LOC"},
    {"4316", kVar, "X..70,pcenc", "RTN TO REG"},
    {"4317", kVar, "X2,iso3166alpha2", "RTN TO COUNTRY"},
    {"4318", kVar, "X..20", "RTN TO POST"},
    {"4319", kVar, "X..30", "RTN TO PHONE"},
    {"4320", kVar, "X..35,pcenc", "SRV DESCRIPTION"},
    {"4321", kVar, "N1,yesno", "DANGEROUS GOODS"},
    {"4322", kVar, "N1,yesno", "AUTH TO LEAVE"},
    {"4323", kVar, "N1,yesno", "SIG REQUIRED"},
    {"4324", kVar, "N6,yymmd0 N4,hhmi", "NOT BEF DEL DT"},
    {"4325", kVar, "N6,yymmd0 N4,hhmi", "NOT AFT DEL DT"},
    {"4326", kVar, "N6,yymmdd", "REL DATE"},
    {"4330", kVar, "N6 [X1],hyphen", "MAX TEMP F."},
    {"4331", kVar, "N6 [X1],hyphen", "MAX TEMP C."},
    {"4332", kVar, "N6 [X1],hyphen", "MIN TEMP F."},
    {"4333", kVar, "N6 [X1],hyphen", "MIN TEMP C."},
    {"7001", kVar, "N13", "NSN"},
    {"7002", kVar, "X..30", "MEAT CUT"},
    {"7003", kVar, "N6,yymmdd N4,hhmi", "EXPIRY TIME"},
    {"7004", kVar, "N..4", "ACTIVE POTENCY"},
    {"7005", kVar, "X..12", "CATCH AREA"},
    {"7006", kVar, "N6,yymmdd", "FIRST FREEZE DATE"},
    {"7007", kVar, "N6,yymmdd [N6],yymmdd", "HARVEST DATE"},
    {"7008", kVar, "X..3", "AQUATIC SPECIES"},
    {"7009", kVar, "X..10", "FISHING GEAR TYPE"},
    {"7010", kVar, "X..2", "PROD METHOD"},
    {"7011", kVar, "N6,yymmdd [N4],hhmi", "TEST BY DATE"},
    {"7020", kVar, "X..20", "REFURB LOT"},
    {"7021", kVar, "X..20", "FUNC STAT"},
    {"7022", kVar, "X..20", "REV STAT"},
    {"7023", kVar, "X..30,key", "GIAI - ASSEMBLY"},
    {"7030", kVar, "N3,iso3166999 X..27", "PROCESSOR # 0"},
    {"7031", kVar, "N3,iso3166999 X..27", "PROCESSOR # 1"},
    {"7032", kVar, "N3,iso3166999 X..27", "PROCESSOR # 2"},
    {"7033", kVar, "N3,iso3166999 X..27", "PROCESSOR # 3"},
    {"7034", kVar, "N3,iso3166999 X..27", "PROCESSOR # 4"},
    {"7035", kVar, "N3,iso3166999 X..27", "PROCESSOR # 5"},
    {"7036", kVar, "N3,iso3166999 X..27", "PROCESSOR # 6"},
    {"7037", kVar, "N3,iso3166999 X..27", "PROCESSOR # 7"},
    {"7038", kVar, "N3,iso3166999 X..27", "PROCESSOR # 8"},
    {"7039", kVar, "N3,iso3166999 X..27", "PROCESSOR # 9"},
    {"7040", kVar, "N1 X1 X1 X1,importeridx", "UIC+EXT"},
    {"7041", kVar, "X..4,packagetype", "UFRGT UNIT TYPE"},
    {"710", kVar, "X..20", "NHRN PZN"},
    {"711", kVar, "X..20", "NHRN CIP"},
    {"712", kVar, "X..20", "NHRN CN"},
    {"713", kVar, "X..20", "NHRN DRN"},
    {"714", kVar, "X..20", "NHRN AIM"},
    {"715", kVar, "X..20", "NHRN NDC"},
    {"716", kVar, "X..20", "NHRN AIC"},
    {"7230", kVar, "X2 X..28", "CERT # 1"},
    {"7231", kVar, "X2 X..28", "CERT # 2"},
    {"7232", kVar, "X2 X..28", "CERT # 3"},
    {"7233", kVar, "X2 X..28", "CERT # 4"},
    {"7234", kVar, "X2 X..28", "CERT # 5"},
    {"7235", kVar, "X2 X..28", "CERT # 6"},
    {"7236", kVar, "X2 X..28", "CERT # 7"},
    {"7237", kVar, "X2 X..28", "CERT # 8"},
    {"7238", kVar, "X2 X..28", "CERT # 9"},
    {"7239", kVar, "X2 X..28", "CERT # 10"},
    {"7240", kVar, "X..20", "PROTOCOL"},
    {"7241", kVar, "N2,mediatype", "AIDC MEDIA TYPE"},
    {"7242", kVar, "X..25", "VCN"},
    {"7250", kVar, "N8,yyyymmdd", "DOB"},
    {"7251", kVar, "N8,yyyymmdd N4,hhmi", "DOB TIME"},
    {"7252", kVar, "N1,iso5218", "BIO SEX"},
    {"7253", kVar, "X..40,pcenc", "FAMILY NAME"},
    {"7254", kVar, "X..40,pcenc", "GIVEN NAME"},
    {"7255", kVar, "X..10", "SUFFIX"},
    {"7256", kVar, "X..90,pcenc", "FULL NAME"},
    {"7257", kVar, "X..70,pcenc", "PERSON ADDR"},
    {"7258", kVar, "X3,posinseqslash", "BIRTH SEQUENCE"},
    {"7259", kVar, "X..40,pcenc", "BABY"},
    {"8001", kVar, "N4,nonzero N5,nonzero N3,nonzero N1,winding N1", "DIMENSIONS"},
    {"8002", kVar, "X..20", "CMT No."},
    {"8003", kVar, "N1,zero N13,csum,key [X..16]", "GRAI"},
    {"8004", kVar, "X..30,key", "GIAI"},
    {"8005", kVar, "N6", "PRICE PER UNIT"},
    {"8006", kVar, "N14,csum,keyoff1 N4,pieceoftotal", "ITIP"},
    {"8007", kVar, "X..34,iban", "IBAN"},
    {"8008", kVar, "N6,yymmdd N2,hh [N2],mi [N2],ss", "PROD TIME"},
    {"8009", kVar, "X..50", "OPTSEN"},
    {"8010", kVar, "Y..30,key", "CPID"},
    {"8011", kVar, "N..12,nozeroprefix", "CPID SERIAL"},
    {"8012", kVar, "X..20", "VERSION"},
    {"8013", kVar, "X..25,csumalpha,key", "GMN"},
    {"8014", kVar, "X..25,csumalpha,key,hasnondigit", "MUDI"},
    {"8017", kVar, "N18,csum,key", "GSRN - PROVIDER"},
    {"8018", kVar, "N18,csum,key", "GSRN - RECIPIENT"},
    {"8019", kVar, "N..10", "SRIN"},
    {"8020", kVar, "X..25", "REF No."},
    {"8026", kVar, "N14,csum,keyoff1 N4,pieceoftotal", "ITIP CONTENT"},
    {"8030", kVar, "Z..90", "DIGSIG"},
    {"8110", kVar, "X..70,couponcode", ""},
    {"8111", kVar, "N4", "POINTS"},
    {"8112", kVar, "X..70,couponposoffer", ""},
    {"8200", kVar, "X..70", "PRODUCT URL"},
    {"90", kVar, "X..30", "INTERNAL"},
    {"91-99", kVar, "X..90", "INTERNAL"},
};

// Linters of the dictionary that are not applied here, each for its reason: code lists that
// change with other standards (countries, currencies, package types, media types, importer
// indexes), the GS1 Company Prefix inside a key (allocated by GS1, not checkable offline), the
// structure of coupon codes and IBANs, the alphanumeric check pair of GMN and MUDI, and the
// birth-sequence form. Their components are still checked for length and character set.
constexpr std::string_view kNotApplied[] = {
    "iso3166",    "iso3166999", "iso3166alpha2",  "iso4217", "packagetype", "mediatype",     "importeridx",
    "key",        "keyoff1",    "couponcode",     "couponposoffer",         "iban",          "csumalpha",
    "posinseqslash",
};

struct NamedLinter {
    std::string_view name;
    Linter linter;
};

constexpr NamedLinter kApplied[] = {
    {"csum", Linter::kCheckDigit},       {"yymmd0", Linter::kDateDay00},   {"yymmdd", Linter::kDate},
    {"yyyymmdd", Linter::kDate8},        {"hh", Linter::kHour},            {"mi", Linter::kMinute},
    {"ss", Linter::kSecond},             {"hhmi", Linter::kHourMinute},    {"zero", Linter::kZero},
    {"nonzero", Linter::kNonZero},       {"yesno", Linter::kYesNo},        {"winding", Linter::kWinding},
    {"pieceoftotal", Linter::kPieceOfTotal}, {"hyphen", Linter::kHyphen},  {"nozeroprefix", Linter::kNoZeroPrefix},
    {"hasnondigit", Linter::kHasNonDigit},   {"iso5218", Linter::kSex},    {"latitude", Linter::kLatitude},
    {"longitude", Linter::kLongitude},   {"pcenc", Linter::kPercentEncoding},
};

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr bool AllDigits(std::string_view s) {
    for (char c : s)
        if (!IsDigit(c)) return false;
    return !s.empty();
}

constexpr uint32_t Number(std::string_view s) {
    uint32_t n = 0;
    for (char c : s) n = n * 10 + static_cast<uint32_t>(c - '0');
    return n;
}

struct Parsed {
    AiEntry entry;
    bool ok = false;
};

// One component "Type[,linter...]" or "[Type],linter..." in the dictionary's notation.
constexpr bool ParseComponent(std::string_view text, Component& c) {
    const size_t comma = text.find(',');
    std::string_view type = text.substr(0, comma);
    std::string_view linters = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    if (!type.empty() && type.front() == '[') {
        if (type.back() != ']') return false;
        c.optional = true;
        type = type.substr(1, type.size() - 2);
    }
    if (type.empty()) return false;
    switch (type.front()) {
        case 'N': c.set = CharSet::kNumeric; break;
        case 'X': c.set = CharSet::kCset82; break;
        case 'Y': c.set = CharSet::kCset39; break;
        case 'Z': c.set = CharSet::kBase64Url; break;
        default: return false;
    }
    type.remove_prefix(1);
    const bool variable = type.starts_with("..");
    if (variable) type.remove_prefix(2);
    if (!AllDigits(type) || Number(type) == 0 || Number(type) > 90) return false;
    c.max = static_cast<uint8_t>(Number(type));
    c.min = variable ? 1 : c.max;
    size_t count = 0;
    while (!linters.empty()) {
        const size_t next = linters.find(',');
        const std::string_view name = linters.substr(0, next);
        linters = next == std::string_view::npos ? std::string_view{} : linters.substr(next + 1);
        bool known = false;
        for (std::string_view skipped : kNotApplied) known = known || name == skipped;
        for (const NamedLinter& l : kApplied) {
            if (l.name != name) continue;
            if (count == kMaxLinters) return false;
            c.linters[count++] = l.linter;
            known = true;
        }
        if (!known) return false;
    }
    return true;
}

constexpr Parsed ParseRow(const Row& row) {
    Parsed p;
    AiEntry& e = p.entry;
    const size_t dash = row.ai.find('-');
    e.first = row.ai.substr(0, dash);
    e.last = dash == std::string_view::npos ? e.first : row.ai.substr(dash + 1);
    e.predefinedLength = row.predefined;
    e.title = row.title;
    if (!AllDigits(e.first) || !AllDigits(e.last) || e.first.size() != e.last.size() || e.first.size() < 2 ||
        e.first.size() > 4 || Number(e.first) > Number(e.last))
        return p;
    std::string_view format = row.format;
    bool optionalSeen = false;
    while (!format.empty()) {
        const size_t space = format.find(' ');
        const std::string_view part = format.substr(0, space);
        format = space == std::string_view::npos ? std::string_view{} : format.substr(space + 1);
        if (part.empty()) continue;
        if (e.componentCount == kMaxComponents) return p;
        Component& c = e.components[e.componentCount++];
        if (!ParseComponent(part, c)) return p;
        // Only the last component may vary in length, and no required one follows an optional one.
        if ((optionalSeen && !c.optional)) return p;
        optionalSeen = optionalSeen || c.optional;
    }
    for (uint8_t i = 0; i + 1 < e.componentCount; ++i)
        if (e.components[i].min != e.components[i].max) return p;
    p.ok = e.componentCount > 0;
    return p;
}

constexpr size_t kEntryCount = std::size(kRows);

constexpr std::array<AiEntry, kEntryCount> ParseAll(bool& ok) {
    std::array<AiEntry, kEntryCount> entries{};
    ok = true;
    for (size_t i = 0; i < kEntryCount; ++i) {
        const Parsed p = ParseRow(kRows[i]);
        ok = ok && p.ok;
        entries[i] = p.entry;
    }
    return entries;
}

constexpr bool ParsesWhole() {
    bool ok = false;
    ParseAll(ok);
    return ok;
}
static_assert(ParsesWhole(), "every row's AI and format must parse");

constexpr std::array<AiEntry, kEntryCount> kEntries = [] {
    bool ok = false;
    return ParseAll(ok);
}();

// Entries in lexical order without overlaps, one AI length per two-digit prefix, and a
// predefined length only where the prefix has one (and there always).
constexpr bool Consistent() {
    for (size_t i = 0; i < kEntryCount; ++i) {
        const AiEntry& e = kEntries[i];
        const uint32_t prefix = Number(e.first.substr(0, 2));
        // A variable-length AI under a predefined prefix would get no FNC1 after it in GS1-128.
        if (e.predefinedLength != PredefinedLengthPrefix(e.first.substr(0, 2))) return false;
        if (e.predefinedLength) {
            const Component& last = e.components[e.componentCount - 1];
            if (last.min != last.max || last.optional) return false;
        }
        for (size_t j = i + 1; j < kEntryCount; ++j) {
            const AiEntry& f = kEntries[j];
            if (Number(f.first.substr(0, 2)) == prefix && f.first.size() != e.first.size()) return false;
        }
        if (i == 0) continue;
        const AiEntry& before = kEntries[i - 1];
        if (!(before.last < e.first)) return false;
    }
    return true;
}
static_assert(Consistent(), "the AI table must be sorted, without overlaps, with one AI length per prefix");

}  // namespace

uint32_t AiEntry::MinLength() const {
    uint32_t n = 0;
    for (uint8_t i = 0; i < componentCount; ++i)
        if (!components[i].optional) n += components[i].min;
    return n;
}

uint32_t AiEntry::MaxLength() const {
    uint32_t n = 0;
    for (uint8_t i = 0; i < componentCount; ++i) n += components[i].max;
    return n;
}

bool AiEntry::Numeric() const {
    for (uint8_t i = 0; i < componentCount; ++i)
        if (components[i].set != CharSet::kNumeric) return false;
    return true;
}

std::span<const AiEntry> AllAis() { return kEntries; }

std::optional<AiEntry> FindAi(std::string_view digits) {
    if (digits.size() < 2 || digits.size() > 4 || !AllDigits(digits)) return std::nullopt;
    // The last entry whose first AI is not above the digits, if the digits fall in its range.
    const auto after = std::upper_bound(kEntries.begin(), kEntries.end(), digits,
                                        [](std::string_view d, const AiEntry& e) { return d < e.first; });
    if (after == kEntries.begin()) return std::nullopt;
    const AiEntry& e = *(after - 1);
    if (e.first.size() != digits.size() || digits > e.last) return std::nullopt;
    return e;
}

int DecimalFamilyLast(std::string_view digits) {
    if (digits.size() != 4 || !AllDigits(digits)) return -1;
    for (const AiEntry& e : kEntries)
        if (e.first.size() == 4 && e.first != e.last && e.first.substr(0, 3) == digits.substr(0, 3) &&
            e.first[3] == '0')
            return e.last[3] - '0';
    return -1;
}

}  // namespace kvx::gs1
