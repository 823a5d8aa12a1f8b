// Upper-casing in Windows-1252, the code page of this platform.
#include <cstdint>

#include "platform/win.h"

namespace kvx::win {
namespace {

unsigned char Upper(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
    switch (c) {
        case 0x9A: return 0x8A;  // s caron
        case 0x9C: return 0x8C;  // oe
        case 0x9E: return 0x8E;  // z caron
        case 0xFF: return 0x9F;  // y diaeresis
        default: return c;
    }
}

}  // namespace

char* CharUpperA(char* text) {
    // A pointer value below 0x10000 carries a single character in its low byte.
    const auto value = reinterpret_cast<uintptr_t>(text);
    if (value < 0x10000) return reinterpret_cast<char*>(static_cast<uintptr_t>(Upper(static_cast<unsigned char>(value & 0xFF))));
    for (char* p = text; *p != '\0'; ++p) *p = static_cast<char>(Upper(static_cast<unsigned char>(*p)));
    return text;
}

}  // namespace kvx::win
