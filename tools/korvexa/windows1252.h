// Text between a person's terminal (UTF-8) and the library (single-byte Windows-1252).
#pragma once

#include <string>

namespace kvxcli {

// UTF-8 text as Windows-1252 bytes; throws Failure for bytes that are not UTF-8 and for a
// character Windows-1252 has no byte for, naming it.
std::string Utf8ToWindows1252(const std::string& utf8);

// Windows-1252 bytes as UTF-8 text, for printing what the library hands back.
std::string Windows1252ToUtf8(const std::string& bytes);

}  // namespace kvxcli
