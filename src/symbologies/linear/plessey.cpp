#include "symbologies/linear/plessey.h"

#include "symbologies/linear/msi.h"

namespace kvx {

namespace {

constexpr int kBits = 4;
constexpr unsigned kFeedback = 0x2E;  // the generator x^8 + x^7 + x^6 + x^5 + x^3 + 1, bits reversed
constexpr char kDigits[] = "0123456789abcdef";

int PlesseyValue(char c) { return HexValue(c == 'X' ? 'A' : c); }

}  // namespace

uint8_t PlesseyCrc(std::string_view data, bool invert) {
    unsigned r = 0;
    for (const char c : data) {
        const int v = PlesseyValue(c);
        if (v < 0) continue;  // spaces; any other character is refused when encoding
        for (int bit = 0; bit < kBits; ++bit) {
            if (static_cast<unsigned>(v >> bit & 1) != (r & 1u)) r = (r ^ kFeedback) | 0x100u;
            r >>= 1;
        }
    }
    if (invert) r = ~r;
    return static_cast<uint8_t>(r & 0xFFu);
}

std::string PlesseyCheckCharacters(uint8_t crc) {
    std::string s{kDigits[crc & 0xF], kDigits[crc >> 4]};
    for (char& c : s) {
        if (c >= 'a') c = static_cast<char>(c - 'a' + 'A');
        if (c == 'A') c = 'X';
    }
    return s;
}

void DrawPlessey(BranchContext& b) {
    std::string data = b.data;
    if (data.empty()) {
        b.Fail(KVX_ERR_LENGTH);
        return;
    }
    // The space sets the check characters apart in the text; the bars skip it.
    if (b.ex2()) data += ' ';
    std::string text = data;
    if (b.params->achk) {
        const std::string check = PlesseyCheckCharacters(PlesseyCrc(data, b.ex1()));
        data += check;
        if (b.params->schk) text += check;
    }
    std::string& modules = b.elements;
    modules.append(b.hbear() ? "011100111001100011100" : "011100111001000011100");
    for (const char c : data) {
        if (c == ' ') continue;
        const int v = PlesseyValue(c);
        if (v < 0) {
            b.Fail(KVX_ERR_CHAR);
            return;
        }
        for (int bit = 0; bit < kBits; ++bit) modules.append((v >> bit & 1) ? "11100" : "10000");
    }
    modules.append(b.hbear() ? "111110001100011001110011100" : "111110000100001001110011100");
    // No quiet zone and no bearers.
    if (b.RenderBars(b.barRect, b.textHeight)) return;
    b.RenderText(b.barRect, text);
}

}  // namespace kvx
