#include "symbologies/linear/telepen.h"

#include "params/pattern_tables.h"
#include "params/symbology_codes.h"

namespace kvx {

namespace {

constexpr int kModulus = 127;
constexpr size_t kMinimumRun = 5;
constexpr char kEscape = 0x1B;
// Switches between compressed digits and ASCII. DLE, not DC1: 0x11 is the compressed pair "0X".
constexpr char kSwitch = 0x10;
constexpr char kControlInRun = 0x10;  // control characters up to this one go along in a run
constexpr char kLastControl = 0x1E;   // an ASCII part ending at or below this needs no switch
constexpr int kPairBase = 27;         // "00" to "99" are 27 to 126
constexpr int kDigitXBase = 17;       // "0X" to "9X" are 17 to 26

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool Numeric(char c) { return IsDigit(c) || c == 'X'; }
bool InRun(char c) { return Numeric(c) || (c >= 0 && c <= kControlInRun); }
size_t Controls(std::string_view run) {
    size_t n = 0;
    for (const char c : run) n += c <= kControlInRun;
    return n;
}

// Digit pairs into one character each; control characters stay.
int32_t Compress(std::string_view run, std::string& out) {
    for (size_t i = 0; i < run.size();) {
        const char c = run[i];
        if (!Numeric(c)) {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 >= run.size() || !Numeric(run[i + 1])) return KVX_ERR_LENGTH;
        const char next = run[i + 1];
        if (!IsDigit(c)) return KVX_ERR_CHAR;  // "X" has no pair of its own
        out += static_cast<char>(IsDigit(next) ? kPairBase + (c - '0') * 10 + (next - '0') : kDigitXBase + (c - '0'));
        i += 2;
    }
    return 0;
}

struct Pattern {
    std::string_view start, stop;
};

Pattern StartStop(TelepenMode mode) {
    switch (mode) {
        case TelepenMode::kNumericFirst: return {"01010101011101000", "1110100010101010"};
        case TelepenMode::kNumericLast: return {"01010101110101000", "1110101000101010"};
        default: return {"01010101010111000", "1110001010101010"};
    }
}

}  // namespace

TelepenMessage EncodeTelepen(std::string_view data, int32_t code, bool escape, bool padDigit) {
    std::string chars;
    for (const char c : data) chars += static_cast<char>(static_cast<unsigned char>(c) & 0x7F);
    size_t lead = 0, trail = 0;
    if (code != kTelepenA) {
        while (lead < chars.size() && InRun(chars[lead])) ++lead;
        while (trail < chars.size() && InRun(chars[chars.size() - 1 - trail])) ++trail;
    }
    TelepenMessage m;
    if (lead >= trail && lead >= kMinimumRun) {
        m.mode = TelepenMode::kNumericFirst;
        std::string run = chars.substr(0, lead);
        std::string rest = chars.substr(lead);
        // Only digits pair up: an odd count gets a leading '0' or leaves its last one to ASCII.
        if ((run.size() + Controls(run)) % 2 == 1) {
            if (padDigit) {
                run.insert(0, 1, '0');
            } else {
                rest.insert(0, 1, run.back());
                run.pop_back();
            }
        }
        if (escape) m.characters += kEscape;
        m.errcode = Compress(run, m.characters);
        if (!rest.empty()) m.characters += kSwitch + rest;
    } else if (trail >= kMinimumRun) {
        m.mode = TelepenMode::kNumericLast;
        std::string ascii = chars.substr(0, chars.size() - trail);
        std::string run = chars.substr(chars.size() - trail);
        if ((run.size() + Controls(run)) % 2 == 1) {
            ascii += run.front();
            run.erase(0, 1);
        }
        m.characters = ascii;
        if (!ascii.empty() && ascii.back() > kLastControl) m.characters += kSwitch;
        m.errcode = Compress(run, m.characters);
    } else {
        m.characters = chars;
    }
    if (m.errcode == 0 && m.characters.size() < 2) m.errcode = KVX_ERR_LENGTH;
    return m;
}

int TelepenCheckValue(std::string_view characters) {
    int64_t sum = 0;
    for (const char c : characters) sum += static_cast<unsigned char>(c);
    const int r = static_cast<int>(sum % kModulus);
    return r == 0 ? 0 : kModulus - r;
}

void DrawTelepen(BranchContext& b) {
    const TelepenMessage m = EncodeTelepen(b.data, b.workingCode(), b.ex1(), b.ex2());
    if (m.errcode != 0) {
        b.Fail(m.errcode);
        return;
    }
    // Telepen N sends its compressed digits between the full-ASCII start and stop.
    const Pattern ends = StartStop(b.workingCode() == kTelepen ? m.mode : TelepenMode::kAscii);
    const TelepenTable table(b.table());
    std::string& modules = b.elements;
    std::string text = b.data;
    modules.append(ends.start);
    for (const char c : m.characters) modules.append(table.Pattern(static_cast<unsigned char>(c)));
    if (b.params->achk) {
        const int check = TelepenCheckValue(m.characters);
        modules.append(table.Pattern(check));
        if (b.params->schk && check > ' ') text += static_cast<char>(check);
    }
    modules.append(ends.stop);
    b.FinishModules(text, BearerOrder::kTextThenBearers);
}

}  // namespace kvx
