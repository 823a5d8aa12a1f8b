// Text between a person's terminal (UTF-8) and the library (single-byte Windows-1252).
#pragma once

#include <cstddef>
#include <string>

namespace kvxcli {

// The UTF-8 character at `at` of the text: its code point and its length in bytes. Throws
// Failure for bytes that are not UTF-8 (overlong forms and surrogates included), naming the
// position `position` (1-based, in characters).
struct Utf8Char {
    char32_t code;
    size_t length;
};
Utf8Char ReadUtf8Char(const std::string& utf8, size_t at, size_t position);

// The Windows-1252 byte of a character; -1 when it has none.
int Windows1252Byte(char32_t c);

// UTF-8 text as Windows-1252 bytes; throws Failure for bytes that are not UTF-8 and for a
// character Windows-1252 has no byte for, naming it.
std::string Utf8ToWindows1252(const std::string& utf8);

// Windows-1252 bytes as UTF-8 text, for printing what the library hands back.
std::string Windows1252ToUtf8(const std::string& bytes);

}  // namespace kvxcli
