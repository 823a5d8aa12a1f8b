#include "symbology_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string_view>
#include <vector>

#include "cli.h"
#include "korvexa.h"

namespace kvxcli {
namespace {

// BarInfo hands a name back in 16 bytes; these are the catalogue names longer than 15
// characters, which it cuts ("Poste Italiane " for both 52 and 53).
struct LongName {
    int32_t code;
    const char* name;
};
constexpr LongName kLongNames[] = {{52, "Poste Italiane 39"},  {53, "Poste Italiane 25"},
                                   {62, "Code 128 Subtype A"}, {63, "Code 128 Subtype B"},
                                   {69, "Databar Truncated"},  {71, "Databar Expanded"}};

const std::array<std::string, kCodeCount>& Names() {
    static const std::array<std::string, kCodeCount> names = [] {
        std::array<std::string, kCodeCount> n;
        for (int32_t code = 0; code < kCodeCount; ++code) {
            BarParams p;
            BarInit(&p);
            if (BarInfo(nullptr, code, &p) != code) continue;
            n[static_cast<size_t>(code)] = std::string(p.name, strnlen(p.name, sizeof p.name));
            for (const LongName& l : kLongNames) {
                // Only where the cut name is the start of the whole one, so a renamed entry shows as it is.
                if (l.code == code && std::string_view(l.name).starts_with(n[static_cast<size_t>(code)]))
                    n[static_cast<size_t>(code)] = l.name;
            }
        }
        return n;
    }();
    return names;
}

bool AllDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace

const std::string& SymbologyName(int32_t code) {
    static const std::string none;
    return code >= 0 && code < kCodeCount ? Names()[static_cast<size_t>(code)] : none;
}

std::string NormalName(const std::string& name) {
    std::string n;
    for (unsigned char c : name)
        if (c != ' ' && c != '-' && c != '/') n += static_cast<char>(std::tolower(c));
    return n;
}

size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

int32_t ParseCode(const std::string& text) {
    if (AllDigits(text)) {
        const int32_t code = text.size() <= 3 ? std::stoi(text) : kCodeCount;
        if (code >= kCodeCount || SymbologyName(code).empty())
            throw UsageError{"no symbology has the code " + text + " (0 to 71, see 'korvexa list')"};
        return code;
    }
    const std::string wanted = NormalName(text);
    for (int32_t code = 0; code < kCodeCount; ++code)
        if (!wanted.empty() && NormalName(SymbologyName(code)) == wanted) return code;

    // A near miss: the closest names, up to a third of the typed length away.
    const size_t limit = std::max<size_t>(1, wanted.size() / 3);
    std::vector<std::pair<size_t, int32_t>> near;
    for (int32_t code = 0; code < kCodeCount; ++code) {
        const size_t d = EditDistance(wanted, NormalName(SymbologyName(code)));
        if (d <= limit) near.push_back({d, code});
    }
    std::stable_sort(near.begin(), near.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::string message = "unknown symbology '" + text + "'";
    if (!near.empty()) {
        message += "; did you mean ";
        const size_t shown = std::min<size_t>(near.size(), 3);
        for (size_t i = 0; i < shown; ++i) {
            if (i > 0) message += i + 1 == shown ? " or " : ", ";
            message += "'" + SymbologyName(near[i].second) + "'";
        }
        message += "?";
    }
    throw UsageError{message + " (see 'korvexa list')"};
}

}  // namespace kvxcli
