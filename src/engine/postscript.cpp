#include "engine/postscript.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kvx {

namespace {

// Drops trailing zeros after the decimal point, keeping the point.
void TrimZeros(std::string& s) {
    const size_t point = s.find('.');
    if (point == std::string::npos) {
        s += '.';
        return;
    }
    size_t end = s.size();
    while (end > point + 1 && s[end - 1] == '0') --end;
    s.resize(end);
}

}  // namespace

void PostScriptRecording::Reset() {
    buffer.clear();
    overflowed = false;
}

void PostScriptRecording::Append(std::string_view text) {
    if (overflowed) return;
    if (buffer.size() + text.size() >= kPostScriptCapacity) {
        // The buffer keeps its NUL within the capacity; what does not fit is not recorded.
        overflowed = true;
        return;
    }
    buffer.append(text);
}

std::string PsNumber(double value) {
    if (!std::isfinite(value)) value = 0.0;
    if (value == 0.0) return "0.";
    // Round to 8 significant digits first; the exponent of the rounded value decides the form.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.7e", value);
    const char* e = std::strchr(buf, 'e');
    const int exponent = std::atoi(e + 1);
    std::string out;
    if (exponent >= -1 && exponent <= 7) {
        std::snprintf(buf, sizeof buf, "%.*f", 7 - exponent, value);
        out = buf;
        TrimZeros(out);
        return out;
    }
    std::string mantissa(buf, static_cast<size_t>(e - buf));
    TrimZeros(mantissa);
    std::snprintf(buf, sizeof buf, "e%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return mantissa + buf;
}

void PostScriptRecording::RectFill(const RECT& rect) {
    const double s = unit;
    const double x = rect.left * s;
    const double y = rect.bottom * s;
    const double w = (rect.right - rect.left) * s - shrink;
    const double h = (rect.top - rect.bottom) * s - shrink;
    Append(PsNumber(x) + " " + PsNumber(y) + " " + PsNumber(w) + " " + PsNumber(h) + " rectfill\r\n");
}

void PostScriptRecording::Text(const RECT& cell, std::string_view text, size_t length, int alignment, int position) {
    const double s = unit;
    double x;
    if (alignment == 1)
        x = cell.left * s;
    else if (alignment == 2)
        x = cell.right * s;
    else
        x = (cell.left + cell.right) * s * 0.5;
    const double y = position == 1 ? cell.top * s * 0.8 : cell.bottom * s - 0.25 * (cell.bottom - cell.top) * s;
    const char* proc = alignment == 1 ? " SH" : alignment == 2 ? " RS" : " CS";
    std::string line = "(";
    // Parentheses and backslashes would end or escape the PostScript string.
    for (char c : text.substr(0, length)) {
        if (c == '(' || c == ')' || c == '\\') line += '\\';
        line += c;
    }
    line += ") " + PsNumber(x) + " " + PsNumber(y) + proc + "\r\n";
    Append(line);
}

void PostScriptRecording::Font(const LOGFONTA& font, float factor) {
    std::string name(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
    // One name token: a space, as every byte that would end the name (white space, a control
    // byte, a delimiter, 0x80-0x9F which start binary tokens) and let the rest of the face name
    // run as PostScript, becomes '&'.
    for (char& c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || (u >= 0x7F && u <= 0x9F) || std::strchr("()<>[]{}/%", c) != nullptr) c = '&';
    }
    const std::string size = PsNumber(static_cast<double>(fontSize * factor));
    Append("/" + name + " findfont [ " + size + " 0 0 -" + size + " 0 0 ] makefont setfont\r\n");
}

}  // namespace kvx
