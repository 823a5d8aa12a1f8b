#include "symbologies/postal/four_state_codes.h"

#include <array>

#include "params/symbology_codes.h"
#include "platform/win.h"
#include "symbologies/postal/postal_drawers.h"

namespace kvx {

namespace {

// Both codes need at least this many characters of data.
constexpr size_t kMinData = 3;

constexpr int kMatrix = Rm4sccTable::kMatrixSize;

constexpr char kRm4sccStart = '2';  // an ascender
constexpr char kRm4sccStop = '3';   // a full bar

// Japan Post character patterns by value: digits 0-9, the hyphen (10), control codes 1 to 8
// (11 to 18).
constexpr std::array<std::string_view, 19> kJapanPatterns{
    "300", "330", "312", "132", "321", "303", "123", "231", "213", "033",  // 0-9
    "030",                                                                 // hyphen
    "120", "102", "210", "012", "201", "021", "003", "333",                // control codes 1-8
};
constexpr std::string_view kJapanStart = "31";
constexpr std::string_view kJapanStop = "13";
constexpr size_t kJapanMaxData = 32;
constexpr size_t kJapanCharacters = 20;  // shorter data is padded with control code 4, longer refused
constexpr int kJapanModulus = 19;
// Hyphens within the first eight positions (the postcode) are not encoded.
constexpr int kJapanPostcodeEnd = 7;

// Values of the intermediate characters: digits, the hyphen, and the control codes 1 to 4
// marked 'a' to 'd'.
int JapanValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    switch (c) {
        case '-': return 10;
        case 'a': return 11;
        case 'b': return 12;
        case 'c': return 13;
        default: return 14;  // 'd'
    }
}

int CheckValue(char c) { return c >= '0' && c <= '9' ? c - '0' : c - 'A' + 10; }

bool Skipped(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= 32 || u > 127;
}

bool Alphanumeric(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); }

void DrawRm4scc(BranchContext& b, bool startStop) {
    if (b.data.size() < kMinData) {
        b.Fail(KVX_ERR_LENGTH);
        return;
    }
    if (startStop) b.elements += kRm4sccStart;
    EncodeRm4scc(Rm4sccTable(b.table()), b.params, b.data, b.elements, b.rowCount());
    if (b.failed()) return;
    if (startStop) b.elements += kRm4sccStop;
    RECT area = b.barRect;
    DrawFourState(b.ctx, b.dc, b.params, area, b.elements, FourStateProportions::kStandard);
}

void DrawJapanPost(BranchContext& b) {
    if (b.data.size() < kMinData) {
        b.Fail(KVX_ERR_LENGTH);
        return;
    }
    EncodeJapanPost(b.params, b.data, b.elements);
    RECT area = b.barRect;
    DrawFourState(b.ctx, b.dc, b.params, area, b.elements, FourStateProportions::kJapanPost);
}

}  // namespace

char Rm4sccCheckCharacter(std::string_view data) {
    int top = 0, bottom = 0;
    for (char c : data) {
        if (Skipped(c)) continue;
        const int v = CheckValue(Alphanumeric(c) ? c : 'X');
        // Row and column 1 to 6 of the matrix, the sixth counting as 0 modulo 6.
        top += (v / kMatrix + 1) % kMatrix;
        bottom += (v % kMatrix + 1) % kMatrix;
    }
    top %= kMatrix;
    bottom %= kMatrix;
    if (top == 0) top = kMatrix;
    if (bottom == 0) bottom = kMatrix;
    const int check = (top - 1) * kMatrix + (bottom - 1);
    return static_cast<char>(check < 10 ? '0' + check : 'A' + check - 10);
}

void EncodeRm4scc(const Rm4sccTable& table, BarParams* params, std::string& data, std::string& bars, int rowCount) {
    win::CharUpperA(data.data());
    for (char& c : data)
        if (!Skipped(c) && !Alphanumeric(c)) c = 'X';
    if (params->achk) data += Rm4sccCheckCharacter(data);
    for (char c : data) {
        if (c == ' ') continue;
        const int row = table.Find(c, rowCount);
        if (row < 0) {
            params->errcode = KVX_ERR_CHAR;
            return;
        }
        bars += table.Bars(row);
    }
}

void EncodeJapanPost(BarParams* params, std::string& data, std::string& bars) {
    bars.clear();
    win::CharUpperA(data.data());
    if (data.size() > kJapanMaxData) {
        params->errcode = KVX_ERR_LENGTH;
        return;
    }
    std::string characters;
    int dropped = 0;
    for (size_t p = 0; p < data.size(); ++p) {
        const char c = data[p];
        if (c == '-' && static_cast<int>(p) - dropped <= kJapanPostcodeEnd) {
            ++dropped;
        } else if ((c >= '0' && c <= '9') || c == '-') {
            characters += c;
        } else if (c >= 'A' && c <= 'J') {
            characters += 'a';
            characters += static_cast<char>('0' + (c - 'A'));
        } else if (c >= 'K' && c <= 'T') {
            characters += 'b';
            characters += static_cast<char>('0' + (c - 'K'));
        } else if (c >= 'U' && c <= 'Z') {
            characters += 'c';
            characters += static_cast<char>('0' + (c - 'U'));
        }
    }
    // The code has exactly 20 characters: a longer string has no symbol (a letter is two).
    if (characters.size() > kJapanCharacters) {
        params->errcode = KVX_ERR_LENGTH;
        return;
    }
    characters.resize(kJapanCharacters, 'd');
    bars = kJapanStart;
    int sum = 0;
    for (char c : characters) {
        const int v = JapanValue(c);
        bars += kJapanPatterns[static_cast<size_t>(v)];
        sum += v;
    }
    bars += kJapanPatterns[static_cast<size_t>((kJapanModulus - sum % kJapanModulus) % kJapanModulus)];
    bars += kJapanStop;
}

void DrawFourStateFamily(BranchContext& b) {
    switch (b.workingCode()) {
        case kRm4scc:
            DrawRm4scc(b, true);
            break;
        case kFourState:
            DrawRm4scc(b, false);
            break;
        default:
            DrawJapanPost(b);
            break;
    }
}

}  // namespace kvx
