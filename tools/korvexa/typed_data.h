// The data as a person gives it: characters of UTF-8 text (or Windows-1252 bytes), the escape
// sequences of --esc, and their positions, kept until the symbology is known.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvxcli {

struct TypedChar {
    enum Kind : uint8_t {
        kText,      // a character of UTF-8 text, as its Windows-1252 byte
        kEscape,    // a character written as an escape sequence ("\t", "\x1D")
        kFunction,  // a Code 128 function character: value 1 to 4 for FNC1 to FNC4
        kRaw,       // a byte given with --encoding windows-1252: the library's own, not checked
    };
    Kind kind;
    unsigned char value;
    int position;          // 1-based, in characters of the text as given
    std::string spelling;  // as given: "£", "\x1D", "\^1"
};

using TypedData = std::vector<TypedChar>;

// One row of the escape table that --esc reads, for the help and the messages.
struct EscapeRow {
    const char* sequence;  // "\t"
    int value;             // the character, or -1 to -4 for FNC1 to FNC4, or -10 for a numeric form
    const char* meaning;
};
extern const EscapeRow kEscapeRows[];
extern const size_t kEscapeRowCount;

// Reads text as UTF-8 (converted to Windows-1252) or as Windows-1252 bytes, with or without
// escape sequences. Throws Failure for text that is not UTF-8, a character Windows-1252 has no
// byte for, a NUL character, or an escape sequence that is wrong, naming it and its position.
TypedData ReadTyped(const std::string& text, bool utf8, bool escapes);

// The data as the library reads it for a symbology: one byte per character; NUL and the
// function characters only where the symbology has them (Code 128). Throws Failure otherwise.
std::string LibraryBytes(int32_t code, const TypedData& typed);

// A character for a message: "'A'", or the escape form of a control character ("'\t'").
std::string Shown(const TypedChar& c);
std::string ShownByte(unsigned char byte);

// Whether a symbology is Code 128 itself (Code 128, Subtype A, Subtype B).
bool IsCode128(int32_t code);

}  // namespace kvxcli
