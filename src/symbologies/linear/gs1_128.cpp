#include "symbologies/linear/gs1_128.h"

#include <algorithm>

#include "korvexa.h"
#include "params/symbology_codes.h"
#include "symbologies/common/check_digits.h"
#include "symbologies/gs1/ai_dictionary.h"
#include "symbologies/linear/code128.h"
#include "symbologies/linear/code128_controls.h"
#include "symbologies/linear/sici.h"

namespace kvx {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool AllDigits(std::string_view s) { return std::all_of(s.begin(), s.end(), IsDigit); }

}  // namespace

bool IsPredefinedLengthPrefix(std::string_view prefix) { return gs1::PredefinedLengthPrefix(prefix); }

void InsertFnc1Separators(std::string& data) {
    if (data.size() < 3) return;
    std::string w = data;
    const char fnc1 = static_cast<char>(c128::kFnc1);
    // Every identifier is examined: a variable-length field left without its FNC1 would run
    // into the next element string.
    size_t p = 0;
    for (;;) {
        const size_t open = w.find('(', p);
        if (open == std::string::npos) break;
        const size_t close = w.find(')', open + 1);
        if (close == std::string::npos) return;  // unbalanced: no separators at all
        const bool predefined = IsPredefinedLengthPrefix(std::string_view(w).substr(open + 1, std::min<size_t>(2, close - open - 1)));
        p = close;
        if (predefined) continue;
        const size_t next = w.find('(', p + 1);
        if (next == std::string::npos) break;
        if (w[next - 1] != fnc1) w.insert(next, 1, fnc1);
        p = next - 1;
    }
    data = std::move(w);
}

int32_t MakeEan14ElementString(std::string_view data, bool ex1, std::string& out) {
    if (data.size() != 13 && data.size() != 14) return KVX_ERR_LENGTH;
    const std::string_view item = data.substr(0, 13);  // a 14th character is dropped
    if (!AllDigits(item)) return KVX_ERR_CHAR;
    out = ex1 ? "(02)" : "(01)";
    out.append(item);
    out.push_back(static_cast<char>('0' + Gs1CheckDigit(item)));
    return 0;
}

int32_t MakeSsccElementString(std::string_view data, bool achk, std::string& out) {
    if (data.size() != (achk ? 17u : 18u)) return KVX_ERR_LENGTH;
    if (!AllDigits(data)) return KVX_ERR_CHAR;
    out = "(00)";
    out.append(data);
    if (achk) out.push_back(static_cast<char>('0' + Gs1CheckDigit(data)));
    return 0;
}

std::string EncodeGs1Family(int32_t code, std::string_view data, int32_t achk, int32_t flags,
                            const Code128Controls& controls, std::string& text, int32_t& errcode,
                            const Code128Table& table) {
    std::string prepared;
    int32_t err = 0;
    switch (code) {
        case kSici: {
            text.assign(data);
            if (achk) SiciCheckCharacter(text);
            if (ConvertSici(data, prepared) != 1) {
                errcode = KVX_ERR_FILE;  // the code the library uses for a failed SICI conversion
                return {};
            }
            PrepareCode128(prepared, 0, flags, controls);
            return BuildCode128Symbol(prepared, false, errcode, table);
        }
        case kEan14: err = MakeEan14ElementString(data, (flags & KVX_FLAG_EX1) != 0, prepared); break;
        case kSscc: err = MakeSsccElementString(data, achk != 0, prepared); break;
        default: prepared.assign(data); break;
    }
    if (err != 0) {
        errcode = err;
        return {};
    }
    text = prepared;  // element strings with their parentheses
    PrepareCode128(prepared, 1, flags, controls);
    return BuildCode128Symbol(prepared, true, errcode, table);
}

void DrawGs1Family(BranchContext& b) {
    std::string text;
    int32_t errcode = 0;
    b.elements = EncodeGs1Family(b.workingCode(), b.data, b.params->achk, b.params->flags, b.library().code128, text,
                                 errcode, Code128Table(b.table()));
    FinishCode128(b, errcode, text);
}

}  // namespace kvx
