#include "windows1252.h"

#include <cstdint>
#include <cstdio>

#include "cli.h"

namespace kvxcli {
namespace {

// Code points of the bytes 0x80 to 0x9F; the five bytes Windows-1252 leaves undefined stand for
// the C1 control of the same number, as the library's text drawing reads them.
constexpr char32_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t CodePoint(unsigned char byte) { return byte >= 0x80 && byte <= 0x9F ? kHigh[byte - 0x80] : byte; }

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

}  // namespace

std::string Utf8ToWindows1252(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t c = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        bool valid = length > 0 && i + length <= utf8.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms and surrogates are not UTF-8 either.
        static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && c >= kSmallest[length] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        if (!valid)
            throw Failure{"the data is not UTF-8 text (byte 0x" + Hex(lead, 2) + " at position " +
                          std::to_string(i + 1) + "); --encoding windows-1252 takes the bytes as they are"};
        if (c == 0) throw Failure{"the data holds a NUL character"};
        int byte = -1;
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) byte = static_cast<int>(c);
        for (int b = 0; byte < 0 && b < 32; ++b)
            if (kHigh[b] == c) byte = 0x80 + b;
        if (byte < 0)
            throw Failure{"'" + utf8.substr(i, length) + "' (U+" + Hex(static_cast<unsigned>(c), 4) +
                          ") cannot be drawn: the library reads Windows-1252 text, which has no such character"};
        out += static_cast<char>(byte);
        i += length;
    }
    return out;
}

std::string Windows1252ToUtf8(const std::string& bytes) {
    std::string out;
    for (unsigned char b : bytes) AppendUtf8(out, CodePoint(b));
    return out;
}

}  // namespace kvxcli
