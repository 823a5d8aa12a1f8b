#include "typed_data.h"

#include <cctype>
#include <cstdio>

#include "cli.h"
#include "symbology_names.h"
#include "windows1252.h"

namespace kvxcli {
namespace {

constexpr int kFnc1 = -1, kFnc4 = -4, kNumeric = -10;

// Code 128's internal control codes for the function characters (its control slots): FNC1
// 204, FNC2 199, FNC3 198; FNC4 is the set switch of the set it stands in (CodeB 202 in set B,
// CodeA 203 in set A), which the faithful check settles once the sets are known.
constexpr unsigned char kFunctionBytes[] = {0, 204, 199, 198, 202};
// Set A takes NUL as its control slot 0x80 (0x80 to 0x9F are 0x00 to 0x1F there).
constexpr unsigned char kCode128Nul = 0x80;

std::string Hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "\\x%02X", value);
    return text;
}

const char* const kControlEscapes[32] = {"\\0", nullptr, nullptr, nullptr, "\\E", nullptr, nullptr, "\\a",
                                         "\\b", "\\t",   "\\n",   "\\v",   "\\f", "\\r",   nullptr, nullptr,
                                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, nullptr, "\\e",  nullptr, "\\G",  "\\R",  nullptr};

}  // namespace

const EscapeRow kEscapeRows[] = {
    {"\\0", 0x00, "NUL (Code 128 only)"},
    {"\\E", 0x04, "EOT, end of transmission"},
    {"\\a", 0x07, "BEL, bell"},
    {"\\b", 0x08, "BS, backspace"},
    {"\\t", 0x09, "HT, tab"},
    {"\\n", 0x0A, "LF, line feed"},
    {"\\v", 0x0B, "VT, vertical tab"},
    {"\\f", 0x0C, "FF, form feed"},
    {"\\r", 0x0D, "CR, carriage return"},
    {"\\e", 0x1B, "ESC, escape"},
    {"\\G", 0x1D, "GS, group separator"},
    {"\\R", 0x1E, "RS, record separator"},
    {"\\\\", '\\', "a backslash"},
    {"\\xNN", kNumeric, "the character of Windows-1252 byte NN, \\x00 to \\xFF"},
    {"\\dNNN", kNumeric, "the same in decimal, \\d000 to \\d255"},
    {"\\^1", kFnc1, "FNC1 (Code 128, GS1-128)"},
    {"\\^2", -2, "FNC2 (Code 128)"},
    {"\\^3", -3, "FNC3 (Code 128)"},
    {"\\^4", kFnc4, "FNC4 (Code 128)"},
};
const size_t kEscapeRowCount = sizeof kEscapeRows / sizeof kEscapeRows[0];

bool IsCode128(int32_t code) { return code == 9 || code == 62 || code == 63; }

std::string ShownByte(unsigned char byte) {
    if (byte < 0x20) return std::string("'") + (kControlEscapes[byte] ? kControlEscapes[byte] : Hex(byte)) + "'";
    if (byte == 0x7F) return "'" + Hex(byte) + "'";
    return "'" + Windows1252ToUtf8(std::string(1, static_cast<char>(byte))) + "'";
}

std::string Shown(const TypedChar& c) {
    if (c.kind == TypedChar::kFunction || c.kind == TypedChar::kEscape) return "'" + c.spelling + "'";
    return ShownByte(c.value);
}

TypedData ReadTyped(const std::string& text, bool utf8, bool escapes) {
    TypedData typed;
    auto escapeError = [](const std::string& sequence, int position, const std::string& why) {
        return Failure{"'" + sequence + "' (position " + std::to_string(position) + ") " + why};
    };
    size_t i = 0;
    for (int position = 1; i < text.size(); ++position) {
        if (escapes && text[i] == '\\') {
            if (i + 1 == text.size())
                throw escapeError("\\", position, "ends the data: a backslash is written '\\\\' with --esc");
            const char kind = text[i + 1];
            int value = -100;
            size_t length = 2;
            for (size_t r = 0; r < kEscapeRowCount; ++r)
                if (kEscapeRows[r].value != kNumeric && kEscapeRows[r].sequence[1] == kind &&
                    kEscapeRows[r].sequence[2] == '\0')
                    value = kEscapeRows[r].value;
            if (kind == 'x' || kind == 'd') {
                const bool hex = kind == 'x';
                const size_t digits = hex ? 2 : 3;
                const std::string number = text.substr(i + 2, digits);
                const std::string sequence = text.substr(i, 2 + digits);
                const auto isDigit = [hex](unsigned char c) { return hex ? std::isxdigit(c) != 0 : std::isdigit(c) != 0; };
                bool complete = number.size() == digits;
                for (unsigned char c : number) complete = complete && isDigit(c);
                const char* range = hex ? "\\x00 to \\xFF" : "\\d000 to \\d255";
                if (!complete)
                    throw escapeError(sequence, position, std::string("needs ") + (hex ? "two hexadecimal" : "three decimal") +
                                                              " digits (" + range + ")");
                value = static_cast<int>(std::stoi(number, nullptr, hex ? 16 : 10));
                if (value > 255) throw escapeError(sequence, position, std::string("is out of range (") + range + ")");
                length = 2 + digits;
            } else if (kind == '^') {
                const char n = i + 2 < text.size() ? text[i + 2] : '\0';
                if (n < '1' || n > '4')
                    throw escapeError(text.substr(i, 3), position, "is not a function character: \\^1 to \\^4 are FNC1 to FNC4");
                value = -(n - '0');
                length = 3;
            } else if (value == -100) {
                throw escapeError(text.substr(i, 2), position,
                                  "is not an escape sequence of --esc: \\0 \\E \\a \\b \\t \\n \\v \\f \\r \\e \\G \\R "
                                  "\\\\ \\xNN \\dNNN \\^1 to \\^4 ('korvexa draw --help' lists them)");
            }
            const std::string spelling = text.substr(i, length);
            if (value < 0) {
                typed.push_back({TypedChar::kFunction, static_cast<unsigned char>(-value), position, spelling});
            } else {
                typed.push_back({TypedChar::kEscape, static_cast<unsigned char>(value), position, spelling});
            }
            i += length;
            continue;
        }
        if (!utf8) {
            if (text[i] == '\0') throw Failure{"the data holds a NUL character"};
            typed.push_back({TypedChar::kRaw, static_cast<unsigned char>(text[i]), position, text.substr(i, 1)});
            ++i;
            continue;
        }
        const Utf8Char u = ReadUtf8Char(text, i, static_cast<size_t>(position));
        const std::string spelling = text.substr(i, u.length);
        if (u.code == 0)
            throw Failure{"the data holds a NUL character" + std::string(escapes ? "" : " (Code 128 takes it as \\0 with --esc)")};
        const int byte = Windows1252Byte(u.code);
        if (byte < 0) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(u.code));
            throw Failure{"'" + spelling + "' (" + code + ", position " + std::to_string(position) +
                          ") cannot be drawn: the library reads Windows-1252 text, which has no such character"};
        }
        typed.push_back({TypedChar::kText, static_cast<unsigned char>(byte), position, spelling});
        i += u.length;
    }
    return typed;
}

std::string LibraryBytes(int32_t code, const TypedData& typed) {
    std::string bytes;
    for (const TypedChar& c : typed) {
        const std::string where = "'" + c.spelling + "' (position " + std::to_string(c.position) + ")";
        if (c.kind == TypedChar::kFunction) {
            const bool allowed = IsCode128(code) || (c.value == 1 && code == 10);
            if (!allowed)
                throw Failure{where + " is FNC" + std::to_string(c.value) + ", a function character of Code 128" +
                              (c.value == 1 ? " and GS1-128" : "") + ": " + SymbologyName(code) + " has none"};
            bytes += static_cast<char>(kFunctionBytes[c.value]);
        } else if (c.value == 0) {
            if (!IsCode128(code))
                throw Failure{where + " is NUL, which only Code 128 encodes: " + SymbologyName(code) + " cannot"};
            bytes += static_cast<char>(kCode128Nul);
        } else {
            bytes += static_cast<char>(c.value);
        }
    }
    return bytes;
}

}  // namespace kvxcli
