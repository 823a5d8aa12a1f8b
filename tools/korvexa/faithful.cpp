#include "faithful.h"

#include <algorithm>
#include <bitset>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "cli.h"
#include "code128_reading.h"
#include "symbology_names.h"

namespace kvxcli {
namespace {

using Bytes = std::bitset<256>;

// A set of bytes written as characters and ranges "a-z"; a '-' first or last is itself.
Bytes Chars(std::string_view spec) {
    Bytes set;
    for (size_t i = 0; i < spec.size(); ++i) {
        const auto c = static_cast<unsigned char>(spec[i]);
        if (i + 2 < spec.size() && spec[i + 1] == '-') {
            for (unsigned v = c; v <= static_cast<unsigned char>(spec[i + 2]); ++v) set.set(v);
            i += 2;
        } else {
            set.set(c);
        }
    }
    return set;
}

// What a symbology encodes as itself: from its standard, where the library would draw more
// (a character dropped, replaced, upper-cased, or read as a start, stop or shift character).
// Separators are left out by the encoder where the symbology's own notation writes them.
struct Taken {
    std::initializer_list<int32_t> codes;
    const char* encoded;
    const char* separators;
    const char* words;
};

const Taken kTaken[] = {
    {{0, 1, 2, 3, 4, 5, 19, 20, 21, 22, 23, 24, 64, 65, 6, 7, 11, 12, 14, 17, 39, 45, 50, 59, 60, 67}, "0-9", "",
     "digits"},
    {{8, 13}, "-0-9A-Z .$/+%", "", "0-9, A-Z, space and - . $ / + % (Ext Code 39 takes all of ASCII)"},
    {{36}, "-0-9A-Z .$/+%", "", "0-9, A-Z, space and - . $ / + % (Ext Code 93 takes all of ASCII)"},
    {{18, 37, 25, 26}, "\x01-\x7F", "", "the ASCII characters (control characters with --esc)"},
    {{27}, "0-9X", "", "digits and X"},
    {{10, 71}, "\x01-\x7F", "", "ASCII characters (GS1 data: its application identifiers and their values)"},
    {{44}, "\x20-\x7E", "", "ASCII characters"},
    {{52}, "0-9A-Z", " ", "two leading characters, the digits and capital letters at the end (spaces may separate them)"},
    {{53, 28, 29, 30, 46, 47, 51, 61}, "0-9", " -", "digits (spaces and '-' may separate them)"},
    {{43}, "0-9", " .", "digits (spaces and '.' may separate them, as Deutsche Post prints its codes)"},
    {{15}, "-0-9", "", "digits and '-'"},
    {{16}, "-0-9$:/.+", "", "digits and - $ : / . + (a start and stop letter A to D after a '^': ^ab...)"},
    {{40}, "0-9A-F", "", "the hexadecimal digits 0-9 and A-F"},
    {{34, 35}, "0-9A-Z", " ", "0-9 and A-Z (spaces may separate them)"},
    {{41}, "0-9A-Za-z #", "", "digits; in customer information (--ex1 or --ex2) also letters, spaces and '#'"},
    {{58}, "-0-9A-Z", "", "digits, A-Z and '-'"},
    {{66}, "0-9,", "", "digits and ','"},
    {{68, 69, 70}, "0-9", "", "digits, after an optional (01) at the start"},
    {{38, 54, 55, 48, 56, 57}, "0-9", " -/Xx", "digits (with '-' or spaces between them, X as the check character, '/' before an add-on)"},
    {{49}, "0-9", " -Mm", "M and digits (with '-' or spaces between them)"},
    {{31, 32, 33, 42}, "", "", "no data: it draws a fixed pattern"},
};

const Taken* TakenBy(int32_t code) {
    for (const Taken& t : kTaken)
        if (std::find(t.codes.begin(), t.codes.end(), code) != t.codes.end()) return &t;
    return nullptr;
}

Failure NotItself(int32_t code, const TypedChar& c, const std::string& words) {
    return Failure{SymbologyName(code) + " cannot encode " + Shown(c) + " (position " + std::to_string(c.position) +
                   ") as itself: it takes " + words};
}

bool IsCapital(unsigned char c) { return c >= 'A' && c <= 'Z'; }

// The bytes of the data that a position rule leaves out of the set check, and the first byte
// the rule refuses (npos for none).
struct Positions {
    size_t skipFirst = 0;   // bytes at the start that the rule has checked itself
    size_t refused = std::string::npos;
};

Positions PositionRule(int32_t code, const BarParams& p, const std::string& data) {
    Positions r;
    const bool ex1 = (p.flags & KVX_FLAG_EX1) != 0, ex2 = (p.flags & KVX_FLAG_EX2) != 0;
    if (code == 16 && !data.empty() && data[0] == '^') {
        // '^' names the start and stop characters; the encoder upper-cases the whole data.
        for (size_t i = 1; i < 3 && i < data.size(); ++i)
            if (std::string_view("ABCDabcd").find(data[i]) == std::string_view::npos) return {0, i};
        r.skipFirst = std::min<size_t>(3, data.size());
        for (size_t i = 3; i < data.size(); ++i)
            if (data[i] >= 'a' && data[i] <= 'z') return {r.skipFirst, i};
    } else if (code == 52) {
        // The first two characters, the digits, and the capital letters that end the data.
        size_t tail = data.size();
        while (tail > 2 && IsCapital(static_cast<unsigned char>(data[tail - 1]))) --tail;
        for (size_t i = 2; i < tail; ++i)
            if (IsCapital(static_cast<unsigned char>(data[i]))) return {0, i};
    } else if (code >= 68 && code <= 70) {
        if (data.compare(0, 4, "(01)") == 0) r.skipFirst = 4;
    } else if (code == 41) {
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

// Code 128: the symbol read back as a reader reads it, compared with what was typed.
void CheckCode128(int32_t code, BarParams& params, const TypedData& typed, std::string& elements) {
    const bool noSpaces = (params.flags & KVX_FLAG_EX1) != 0;  // ex1 leaves the spaces out
    std::vector<const TypedChar*> wanted;
    std::vector<Code128Item> expected;
    std::vector<size_t> byteOf;
    for (size_t i = 0; i < typed.size(); ++i) {
        const TypedChar& c = typed[i];
        if (noSpaces && c.kind != TypedChar::kFunction && c.value == ' ') continue;
        wanted.push_back(&c);
        byteOf.push_back(i);
        expected.push_back(c.kind == TypedChar::kFunction ? Code128Item{Code128Item::kFunction, c.value}
                                                          : Code128Item{Code128Item::kChar, c.value});
    }
    constexpr unsigned char kCodeB = 202, kCodeA = 203;
    for (int attempt = 0;; ++attempt) {
        const auto read = ReadCode128(elements);
        if (!read) return;  // not a symbol this check can read; the library's drawing stands
        const std::vector<Code128Item>& got = *read;
        size_t k = 0;
        while (k < expected.size() && k < got.size() && expected[k] == got[k]) ++k;
        if (k == expected.size() && k == got.size()) return;
        if (k == expected.size()) return;  // more read than typed: not the typed data's doing
        const TypedChar& c = *wanted[k];
        // FNC4 is the switch of the set it stands in: the other switch when the first was read as one.
        auto& byte = params.data[byteOf[k]];
        if (c.kind == TypedChar::kFunction && c.value == 4 && attempt < static_cast<int>(typed.size()) &&
            static_cast<unsigned char>(byte) == kCodeB) {
            byte = static_cast<char>(kCodeA);
            elements = ElementsOf(params);
            if (params.errcode != 0) return;
            continue;
        }
        const std::string as = k >= got.size() ? "would leave out " : "would encode ";
        std::string message = SymbologyName(code) + " " + as + Shown(c) + " (position " + std::to_string(c.position) + ")";
        if (k < got.size())
            message += " as " + (got[k].kind == Code128Item::kFunction ? "FNC" + std::to_string(got[k].value)
                                                                       : ShownByte(got[k].value));
        message += ": it takes the ASCII characters from space to '~'";
        if (code == 62) message += ", lower case after an upper-case or control character";
        if (code == 63) message += ", control characters after a printable one";
        throw Failure{message + ", and with --esc control characters and FNC1 to FNC4"};
    }
}

}  // namespace

std::string ElementsOf(BarParams& params) {
    const int32_t units = params.units;
    params.units = -1;  // the length first
    const int32_t length = BarCodep(nullptr, &params);
    params.units = units;
    if (length < 0 || params.errcode != 0) return {};
    std::string elements(static_cast<size_t>(length) + 1, '\0');
    BarCodep(elements.data(), &params);
    elements.resize(static_cast<size_t>(length));
    return elements;
}

std::string CharactersTaken(int32_t code) {
    if (IsCode128(code)) return "the ASCII characters from space to '~', and with --esc control characters and FNC1 to FNC4";
    const Taken* t = TakenBy(code);
    return t != nullptr ? t->words : "";
}

void CheckFaithful(int32_t code, BarParams& params, const TypedData& typed, std::string& elements) {
    if (std::any_of(typed.begin(), typed.end(), [](const TypedChar& c) { return c.kind == TypedChar::kRaw; })) return;
    if (IsCode128(code)) {
        // Custom control characters (the stored settings') stand for controls: not characters to compare.
        if (get128Controls(-1) == 0) CheckCode128(code, params, typed, elements);
        return;
    }
    const Taken* t = TakenBy(code);
    if (t == nullptr) return;
    if ((code >= 31 && code <= 33) || code == 42) {
        if (!typed.empty())
            throw Failure{SymbologyName(code) + " draws a fixed pattern and encodes no data: give the data as ''"};
        return;
    }
    const std::string data(params.data);
    const Positions rule = PositionRule(code, params, data);
    const Bytes encoded = Chars(t->encoded), separators = Chars(t->separators);
    for (size_t i = 0; i < typed.size() && i < data.size(); ++i) {
        const TypedChar& c = typed[i];
        if (c.kind == TypedChar::kFunction) continue;  // allowed where the symbology has it
        const auto byte = static_cast<unsigned char>(data[i]);
        const bool ok = i < rule.skipFirst || encoded.test(byte) || separators.test(byte);
        if (!ok || i == rule.refused) throw NotItself(code, c, t->words);
    }
}

}  // namespace kvxcli
