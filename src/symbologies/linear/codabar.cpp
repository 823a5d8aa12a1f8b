#include "symbologies/linear/codabar.h"

#include <string>
#include <vector>

#include "params/pattern_tables.h"
#include "platform/win.h"
#include "symbologies/common/check_digits.h"
#include "symbologies/common/modules.h"

namespace kvx {

namespace {

constexpr char kPrefix = '^';
constexpr char kDefaultStart = 'A';
constexpr char kDefaultStop = 'C';
constexpr std::string_view kSymbolValues = "0123456789-$:/.+";  // values 0 to 15 of modulo 16
constexpr int kModulo16 = 16;

std::string WithoutSpaces(std::string_view s) {
    std::string out;
    for (const char c : s)
        if (c != ' ') out += c;
    return out;
}

int Modulo16Value(char c) {
    // T, N, * and E are the other names of the start/stop characters A, B, C and D.
    if (const size_t alias = std::string_view("TN*E").find(c); alias != std::string_view::npos)
        return 16 + static_cast<int>(alias);
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 'A') return u - 0x31;
    const size_t at = kSymbolValues.find(c);
    return at == std::string_view::npos ? 0 : static_cast<int>(at);
}

}  // namespace

char CodabarModulo10(std::string_view data) {
    std::vector<int> values;
    for (const char c : data) values.push_back(c >= '0' && c <= '9' ? c - '0' : 0);
    return static_cast<char>('0' + DoubledDigitSumCheck(values));
}

char CodabarModulo16(std::string_view message) {
    int64_t sum = 0;
    for (const char c : message) sum += Modulo16Value(c);
    const int check = static_cast<int>((kModulo16 - sum % kModulo16) % kModulo16);
    return kSymbolValues[static_cast<size_t>(check)];
}

void DrawCodabar(BranchContext& b) {
    b.UseRatioMode();
    std::string data = b.data;
    char start = kDefaultStart, stop = kDefaultStop;
    if (!data.empty() && data[0] == kPrefix) {
        win::CharUpperA(data.data());
        if (data.size() < 3) {  // the prefix names no start or no stop
            b.Fail(KVX_ERR_CHAR);
            return;
        }
        start = data[1];
        stop = data[2];
        data.erase(0, 3);
    }
    std::string text = data;
    std::string message(1, start);
    message += WithoutSpaces(data);
    if (b.params->achk) {
        const char check = b.ex1() ? CodabarModulo16(message + stop) : CodabarModulo10(message.substr(1));
        if (message.size() > 2) {
            message += check;
            if (b.params->schk) text += check;
        }
    }
    message += stop;
    const CodabarTable table(b.table());
    for (const char c : message) {
        const int row = table.Find(c, b.rowCount());
        if (row < 0) {
            b.Fail(KVX_ERR_CHAR);
            return;
        }
        AppendWideNarrow(b.elements, table.Widths(row), 2, true);
        b.elements += '0';
    }
    b.FinishModules(text, BearerOrder::kTextThenBearers);
}

}  // namespace kvx
