// Windows-1252, the code page of the library's strings, to and from UTF-8 (the text of the
// settings file and of the dialog windows). Header only: the dialog view module uses it too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kvx::cp1252 {

// 0x80..0x9F as Unicode; the five unassigned bytes keep their own value.
inline constexpr uint16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                       0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

inline uint32_t ToUnicode(unsigned char c) { return (c >= 0x80 && c <= 0x9F) ? kHigh[c - 0x80] : c; }

// The byte of a code point, or -1 when the code page has none.
inline int FromUnicode(uint32_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<int>(u);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u) return 0x80 + i;
    return -1;
}

inline std::string ToUtf8(std::string_view ansi) {
    std::string out;
    for (char ch : ansi) {
        const uint32_t u = ToUnicode(static_cast<unsigned char>(ch));
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

// Characters the code page cannot hold, and bytes that are not UTF-8, are left out.
inline std::string FromUtf8(std::string_view utf8) {
    std::string out;
    size_t i = 0;
    while (i < utf8.size()) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= utf8.size()) {
            ++i;
            continue;
        }
        uint32_t u = extra == 0 ? b : (b & (0x3F >> extra));
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
            if ((c & 0xC0) != 0x80) valid = false;
            u = (u << 6) | (c & 0x3F);
        }
        if (!valid) {
            ++i;
            continue;
        }
        i += static_cast<size_t>(extra) + 1;
        const int byte = FromUnicode(u);
        if (byte >= 0) out += static_cast<char>(byte);
    }
    return out;
}

}  // namespace kvx::cp1252
