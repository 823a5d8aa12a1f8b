#include "windows1252.h"

#include <cstdint>
#include <cstdio>

#include "cli.h"
#include "platform/user/cp1252.h"  // the library's own table, header only

namespace kvxcli {
namespace {

std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

}  // namespace

Utf8Char ReadUtf8Char(const std::string& utf8, size_t at, size_t position) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    char32_t c = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
    bool valid = length > 0 && at + length <= utf8.size();
    for (size_t k = 1; valid && k < length; ++k) {
        const auto next = static_cast<unsigned char>(utf8[at + k]);
        valid = (next & 0xC0) == 0x80;
        c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms and surrogates are not UTF-8 either.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    valid = valid && c >= kSmallest[length] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
    if (!valid)
        throw Failure{"the data is not UTF-8 text (byte 0x" + Hex(lead, 2) + " at position " + std::to_string(position) +
                      "); --encoding windows-1252 takes the bytes as they are"};
    return {c, length};
}

int Windows1252Byte(char32_t c) { return kvx::cp1252::FromUnicode(c); }

std::string Utf8ToWindows1252(const std::string& utf8) {
    std::string out;
    for (size_t i = 0, position = 1; i < utf8.size(); ++position) {
        const Utf8Char u = ReadUtf8Char(utf8, i, position);
        if (u.code == 0) throw Failure{"the data holds a NUL character"};
        const int byte = Windows1252Byte(u.code);
        if (byte < 0)
            throw Failure{"'" + utf8.substr(i, u.length) + "' (U+" + Hex(static_cast<unsigned>(u.code), 4) +
                          ") cannot be drawn: the library reads Windows-1252 text, which has no such character"};
        out += static_cast<char>(byte);
        i += u.length;
    }
    return out;
}

std::string Windows1252ToUtf8(const std::string& bytes) { return kvx::cp1252::ToUtf8(bytes); }

}  // namespace kvxcli
