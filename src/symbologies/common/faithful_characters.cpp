#include "symbologies/common/faithful_characters.h"

#include <algorithm>
#include <bitset>
#include <cstdio>
#include <initializer_list>
#include <vector>

#include "korvexa.h"
#include "params/catalogue.h"
#include "params/symbology_codes.h"
#include "platform/user/cp1252.h"
#include "symbologies/linear/code128.h"

namespace kvx {
namespace {

using Bytes = std::bitset<256>;

// A set of bytes written as characters and ranges "a-z"; a '-' first or last is itself.
Bytes Chars(std::string_view ranges) {
    Bytes set;
    for (size_t i = 0; i < ranges.size(); ++i) {
        const auto c = static_cast<unsigned char>(ranges[i]);
        if (i + 2 < ranges.size() && ranges[i + 1] == '-') {
            for (unsigned v = c; v <= static_cast<unsigned char>(ranges[i + 2]); ++v) set.set(v);
            i += 2;
        } else {
            set.set(c);
        }
    }
    return set;
}

// What a symbology encodes as itself, from its standard, where the library would draw more
// (a character dropped, replaced, upper-cased, or read as a start, stop or shift character).
// Separators are left out by the encoder where the symbology's own notation writes them.
struct Taken {
    std::initializer_list<int32_t> codes;
    const char* encoded;
    const char* separators;
    const char* words;
};

const Taken kTaken[] = {
    {{kEan13, kEan8, kEan13Plus2, kEan13Plus5, kUpcA, kUpcE, kUpcAPlus2, kUpcAPlus5, kEan8Plus2, kEan8Plus5,
      kUpcEPlus2, kUpcEPlus5, kUpcE0, kUpcE1, kItf14, kItf6, kTwoOfFive, kInterleaved25, kCodeB, kMsi, kMatrix25,
      kEan14, kSscc, kIata25, kChinaPostal, kPzn},
     "0-9", "", "digits"},
    {{kCode39, kThreeOfNine}, "-0-9A-Z .$/+%", "", "0-9, A-Z, space and - . $ / + % (Ext Code 39 takes all of ASCII)"},
    {{kCode93}, "-0-9A-Z .$/+%", "", "0-9, A-Z, space and - . $ / + % (Ext Code 93 takes all of ASCII)"},
    {{kExtCode39, kExtCode93, kTelepen, kTelepenA}, "\x01-\x7F", "", "the ASCII characters 1 to 127"},
    {{kTelepenN}, "0-9X", "", "digits and X"},
    {{kDataBarExpanded}, "\x01-\x7F", "", "ASCII characters (GS1 data: its application identifiers and their values)"},
    {{kSici}, "\x20-\x7E", "", "ASCII characters"},
    {{kPosteItaliane39}, "0-9A-Z", " ",
     "two leading characters, the digits and capital letters at the end (spaces may separate them)"},
    {{kPosteItaliane25, kPostNetA, kPostNetC, kPostNetCp, kPlanet12, kPlanet14, kKoreanPost, kOneCode}, "0-9", " -",
     "digits (spaces and '-' may separate them)"},
    {{kDeutschePost}, "0-9", " .", "digits (spaces and '.' may separate them, as Deutsche Post prints its codes)"},
    {{kCode11}, "-0-9", "", "digits and '-'"},
    {{kCodabar}, "-0-9$:/.+", "", "digits and - $ : / . + (a start and stop letter A to D after a '^': ^ab...)"},
    {{kPlessey}, "0-9A-F", "", "the hexadecimal digits 0-9 and A-F"},
    {{kRm4scc, kFourState}, "0-9A-Z", " ", "0-9 and A-Z (spaces may separate them)"},
    {{kAustraliaPost}, "0-9A-Za-z #", "", "digits; in customer information (ex1 or ex2) also letters, spaces and '#'"},
    {{kJapanPost}, "-0-9A-Z", "", "digits, A-Z and '-'"},
    {{kInfoMailA}, "0-9,", "", "digits and ','"},
    {{kDataBarOmni, kDataBarTruncated, kDataBarLimited}, "0-9", "", "digits, after an optional (01) at the start"},
    {{kIsbn, kIsbnPlus2, kIsbnPlus5, kIssn, kIssnPlus2, kIssnPlus5}, "0-9", " /Xx-",
     "digits (with '-' or spaces between them, X as the check character, '/' before an add-on)"},
    {{kIsmn}, "0-9", " Mm-", "M and digits (with '-' or spaces between them)"},
    {{kFimA, kFimB, kFimC, kSwiss}, "", "", "no data: it draws a fixed pattern"},
};

constexpr const char* kCode128Words =
    "the ASCII characters from space to '~', control characters, and FNC1 to FNC4 through its control codes";
constexpr const char* kGs1128Words = "ASCII characters (GS1 data: its application identifiers and their values)";

bool IsCode128Family(int32_t code) {
    return code == kCode128 || code == kCode128A || code == kCode128B || code == kGs1128;
}

bool DrawsFixedPattern(int32_t code) { return (code >= kFimA && code <= kFimC) || code == kSwiss; }

const Taken* TakenBy(int32_t code) {
    for (const Taken& t : kTaken)
        if (std::find(t.codes.begin(), t.codes.end(), code) != t.codes.end()) return &t;
    return nullptr;
}

// A byte for a message: the Windows-1252 character it is, or an escape for a control
// character and a byte the code page leaves unassigned.
std::string Shown(unsigned char c) {
    if (c == 0) return "'\\0'";
    if (c == '\t') return "'\\t'";
    if (c == '\n') return "'\\n'";
    if (c == '\r') return "'\\r'";
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F && cp1252::ToUnicode(c) == c)) {
        char text[8];
        std::snprintf(text, sizeof text, "'\\x%02X'", c);
        return text;
    }
    return std::string("'") + static_cast<char>(c) + "'";
}

std::string Where(size_t index) { return " (position " + std::to_string(index + 1) + ")"; }

bool IsCapital(unsigned char c) { return c >= 'A' && c <= 'Z'; }

// The bytes at the start that a position rule has checked itself, and the first byte the
// rule refuses (npos for none).
struct Positions {
    size_t skipFirst = 0;
    size_t refused = std::string::npos;
};

Positions PositionRule(int32_t code, int32_t flags, std::string_view data) {
    Positions r;
    const bool ex1 = (flags & KVX_FLAG_EX1) != 0, ex2 = (flags & KVX_FLAG_EX2) != 0;
    if (code == kCodabar && !data.empty() && data[0] == '^') {
        // '^' names the start and stop characters; the encoder upper-cases the whole data.
        for (size_t i = 1; i < 3 && i < data.size(); ++i)
            if (std::string_view("ABCDabcd").find(data[i]) == std::string_view::npos) return {i, i};
        r.skipFirst = std::min<size_t>(3, data.size());
        for (size_t i = 3; i < data.size(); ++i)
            if (data[i] >= 'a' && data[i] <= 'z') return {r.skipFirst, i};
    } else if (code == kPosteItaliane39) {
        // The first two characters, the digits, and the capital letters that end the data.
        size_t tail = data.size();
        while (tail > 2 && IsCapital(static_cast<unsigned char>(data[tail - 1]))) --tail;
        for (size_t i = 2; i < tail; ++i)
            if (IsCapital(static_cast<unsigned char>(data[i]))) return {0, i};
    } else if (code >= kDataBarOmni && code <= kDataBarLimited) {
        if (data.starts_with("(01)")) r.skipFirst = 4;
    } else if (code == kAustraliaPost) {
        // Without customer information the encoder reads the delivery point identifier only.
        const size_t encoded = ex1 != ex2 ? data.size() : ex1 ? 10 : 8;
        const size_t digits = ex1 && ex2 ? 10 : 8;
        for (size_t i = 0; i < data.size(); ++i) {
            if (i >= encoded) return {0, i};
            if (i < digits && (data[i] < '0' || data[i] > '9')) return {0, i};
        }
    }
    return r;
}

DataFault CheckSet(const FaithfulInput& in, const Taken& t) {
    const std::string_view data = in.data;
    if (DrawsFixedPattern(in.code)) {
        if (data.empty()) return {};
        return {KVX_ERR_LENGTH, SymbologyLabel(in.code) + " draws a fixed pattern and encodes no data: leave the data empty"};
    }
    const Positions rule = PositionRule(in.code, in.flags, data);
    const Bytes encoded = Chars(t.encoded), separators = Chars(t.separators);
    for (size_t i = 0; i < data.size(); ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        const bool ok = i < rule.skipFirst || encoded.test(byte) || separators.test(byte);
        if (!ok || i == rule.refused)
            return {KVX_ERR_CHAR, SymbologyLabel(in.code) + " cannot encode " + Shown(byte) + Where(i) +
                                      " as itself: it takes " + t.words};
    }
    return {};
}

// Code 128: what a reader reads from the symbol values, compared with what the host wrote.
struct Item {
    enum Kind : uint8_t {
        kChar,      // a character 0x00 to 0x7F
        kFunction,  // FNC1 to FNC4: value 1 to 4
        kForeign,   // a host byte that no symbol character reads as (Windows-1252 from 0x80)
    } kind;
    unsigned char value;
    bool operator==(const Item&) const = default;
};

// One item of the host's data.
struct Wanted {
    Item item;
    size_t index;   // of the host's byte in the data
    bool optional;  // a CodeA or CodeB control in data taken as written: a switch, or FNC4
};

std::string ShownItem(const Item& item) {
    if (item.kind == Item::kFunction) return "FNC" + std::to_string(item.value);
    return Shown(item.value);
}

// The symbol values' characters and function characters as ISO/IEC 15417 reads them: the
// start value first, the check character already taken off.
std::vector<Item> ReadValues(const std::vector<int>& values, bool gs1) {
    enum Set { kA, kB, kC };
    std::vector<Item> items;
    if (values.empty()) return items;
    Set set = static_cast<Set>(values.front() - 103);
    bool shifted = false;
    for (size_t i = gs1 ? 2 : 1; i < values.size(); ++i) {
        const int v = values[i];
        const Set now = shifted ? (set == kA ? kB : kA) : set;
        shifted = false;
        if (now == kC) {
            if (v < 100) {
                items.push_back({Item::kChar, static_cast<unsigned char>('0' + v / 10)});
                items.push_back({Item::kChar, static_cast<unsigned char>('0' + v % 10)});
            } else if (v == 100 || v == 101) {
                set = v == 100 ? kB : kA;
            } else if (v == 102 && !gs1) {
                items.push_back({Item::kFunction, 1});
            }
            continue;
        }
        if (v < 64) {
            items.push_back({Item::kChar, static_cast<unsigned char>(v + 32)});
        } else if (v < 96) {
            items.push_back({Item::kChar, static_cast<unsigned char>(now == kA ? v - 64 : v + 32)});
        } else if (v == 96 || v == 97) {
            items.push_back({Item::kFunction, static_cast<unsigned char>(v == 96 ? 3 : 2)});
        } else if (v == 98) {
            shifted = true;
        } else if (v == 99) {
            set = kC;
        } else if (v == 100 || v == 101) {
            const Set own = v == 100 ? kB : kA;  // FNC4 in its own set, a switch to it in the other
            if (now == own) items.push_back({Item::kFunction, 4});
            else set = own;
        } else if (v == 102 && !gs1) {
            items.push_back({Item::kFunction, 1});
        }
    }
    return items;
}

// Whether the preparation takes the data as written (no code sets chosen): the host's
// controls are then its own plan.
bool TakenAsWritten(std::string_view data, bool gs1, int32_t flags) {
    if (data.empty()) return false;
    const auto first = static_cast<unsigned char>(data[0]);
    if ((flags & KVX_FLAG_EX2) != 0) return (!gs1 && HasEmbeddedControls(data) != 0) || first > 0x7E;
    return first > 0xC4 && (first < c128::kStartA || first > c128::kStartC);
}

std::vector<Wanted> WantedItems(std::string_view translated, bool gs1, int32_t flags, bool asWritten) {
    const bool ex1 = (flags & KVX_FLAG_EX1) != 0;
    std::vector<Wanted> wanted;
    for (size_t i = 0; i < translated.size(); ++i) {
        const auto b = static_cast<unsigned char>(translated[i]);
        if ((gs1 && (b == '(' || b == ')')) || (ex1 && b == ' ')) continue;  // left out by the preparation
        Item item{Item::kChar, b};
        bool optional = false;
        switch (b) {
            case c128::kDel: item = {Item::kChar, 0x7F}; break;
            case c128::kFnc1:
                if (gs1) continue;  // FNC1 placement is the GS1 syntax's matter
                item = {Item::kFunction, 1};
                break;
            case c128::kFnc2: item = {Item::kFunction, 2}; break;
            case c128::kFnc3: item = {Item::kFunction, 3}; break;
            case c128::kCodeA:
            case c128::kCodeB:
                item = {Item::kFunction, 4};
                optional = asWritten;
                break;
            case c128::kShift: case c128::kCodeC: case c128::kStartA: case c128::kStartB: case c128::kStartC:
                continue;  // they shape the symbol and stand for no character
            default:
                if (b >= 0x80) item = {Item::kForeign, b};
        }
        wanted.push_back({item, i, optional});
    }
    return wanted;
}

DataFault CheckCode128(const FaithfulInput& in) {
    const bool gs1 = in.code == kGs1128;
    const std::string name = SymbologyLabel(in.code);
    const std::string takes = std::string(": it takes ") + (gs1 ? kGs1128Words : kCode128Words);
    std::string translated(in.data);
    if (in.code128.custom) TranslateControls(translated, in.code128);
    // Bytes past the control codes have no symbol value: the drawing refuses them.
    for (size_t i = 0; i < translated.size(); ++i)
        if (static_cast<unsigned char>(translated[i]) >= c128::kNul)
            return {KVX_ERR_CHAR, name + " cannot encode " + Shown(static_cast<unsigned char>(in.data[i])) + Where(i) +
                                      takes};

    std::string prepared = gs1 ? std::string(in.data) : Code128BranchData(in.code, in.data, in.code128);
    std::string branch = prepared;
    if (in.code128.custom) TranslateControls(branch, in.code128);
    if ((in.flags & KVX_FLAG_EX1) != 0) std::erase(branch, ' ');
    if (gs1) std::erase_if(branch, [](char c) { return c == '(' || c == ')'; });
    const bool asWritten = TakenAsWritten(branch, gs1, in.flags);
    PrepareCode128(prepared, gs1 ? 1 : 0, in.flags, in.code128);
    int32_t errcode = 0;
    std::vector<int> values = Code128Values(prepared, gs1, errcode);
    if (errcode != 0 || values.size() < 2) return {};  // the drawing refuses the data and says why
    values.pop_back();  // the check character

    const std::vector<Item> got = ReadValues(values, gs1);
    const std::vector<Wanted> wanted = WantedItems(translated, gs1, in.flags, asWritten);
    size_t j = 0;
    for (const Wanted& w : wanted) {
        const bool match = j < got.size() && got[j] == w.item;
        if (w.optional) {
            j += match ? 1 : 0;
            continue;
        }
        if (match) {
            ++j;
            continue;
        }
        const auto byte = static_cast<unsigned char>(in.data[w.index]);
        if (w.item == Item{Item::kFunction, 4}) {
            const bool codeB = static_cast<unsigned char>(translated[w.index]) == c128::kCodeB;
            return {KVX_ERR_EMBEDDED,
                    name + " would read the " + (codeB ? "CodeB" : "CodeA") + " control" + Where(w.index) +
                        " as a switch to code set " + (codeB ? "B" : "A") +
                        ", not as FNC4: FNC4 is CodeB in set B and CodeA in set A"};
        }
        const std::string shown = w.item.kind == Item::kFunction ? ShownItem(w.item) : Shown(byte);
        if (j >= got.size()) return {KVX_ERR_CHAR, name + " would leave out " + shown + Where(w.index) + takes};
        return {KVX_ERR_CHAR, name + " would encode " + shown + Where(w.index) + " as " + ShownItem(got[j]) + takes};
    }
    if (j < got.size())
        return {KVX_ERR_CHAR, name + " would add " + ShownItem(got[j]) + " to the data" + takes};
    return {};
}

}  // namespace

DataFault CheckFaithfulCharacters(const FaithfulInput& in) {
    if (IsCode128Family(in.code)) return CheckCode128(in);
    const Taken* t = TakenBy(in.code);
    return t != nullptr ? CheckSet(in, *t) : DataFault{};
}

std::string CharactersTaken(int32_t code) {
    if (code == kGs1128) return kGs1128Words;
    if (IsCode128Family(code)) return kCode128Words;
    const Taken* t = TakenBy(code);
    return t != nullptr ? t->words : "";
}

}  // namespace kvx
