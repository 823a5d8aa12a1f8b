#include "symbologies/postal/height_modulated.h"

#include <algorithm>
#include <array>

#include "params/symbology_codes.h"
#include "symbologies/postal/postal_common.h"
#include "symbologies/postal/postal_drawers.h"

namespace kvx {

namespace {

constexpr int kKoreanDigits = 7;
constexpr int kKoreanPositions = 6;

// Korean digit patterns, four bars in six positions each.
constexpr std::array<std::string_view, 10> kKoreanPatterns{
    "111001", "001111", "010111", "100111", "011011", "101011", "110011", "011101", "101101", "110101",
};
static_assert(std::all_of(kKoreanPatterns.begin(), kKoreanPatterns.end(), [](std::string_view p) {
    return p.size() == kKoreanPositions && std::count(p.begin(), p.end(), '1') == 4;
}));

// Nine bar positions at a pitch of two modules between a space module at each end.
constexpr std::string_view kFimAModules = "0101000001000001010";
constexpr std::string_view kFimBModules = "0100010100010100010";
constexpr std::string_view kFimCModules = "0101000100010001010";
// Eleven bar positions at a pitch of two modules.
constexpr std::string_view kSwissModules = "01010100010101000101010";
constexpr std::string_view kSwissEx1Modules = "01010100010001000101010";

// Digits of the data (without the check digit) each code takes.
size_t PostnetDigits(int32_t code) {
    switch (code) {
        case kPostNetA: return 5;
        case kPostNetC: return 9;
        case kPostNetCp: return 11;
        case kPlanet12: return 11;
        case kPlanet14: return 13;
        default: return 0;
    }
}

void DrawPostnetOrPlanet(BranchContext& b, bool planet) {
    const std::string digits = DigitsOf(b.data);
    if (digits.size() != PostnetDigits(b.workingCode())) {
        b.Fail(KVX_ERR_LENGTH);
        return;
    }
    if (!EncodePostnet(PostnetTable(b.table()), b.params, digits, b.elements)) return;
    if (planet) InvertToPlanet(b.elements);
    RECT area = b.barRect;
    DrawHeightModulated(b.ctx, b.dc, b.params, area, b.elements);
}

void DrawKoreanPost(BranchContext& b) {
    std::string digits = DigitsOf(b.data);
    std::reverse(digits.begin(), digits.end());
    // The check digit follows the first data digit; without achk the seventh digit is taken
    // as given.
    if (b.params->achk) digits += static_cast<char>('0' + DigitSumCheck(digits));
    if (digits.size() != kKoreanDigits) {
        b.Fail(KVX_ERR_LENGTH);
        return;
    }
    ReportNominalSize(b, 2 * b.symbology.widthUnit, 2 * b.symbology.heightUnit);
    b.elements = EncodeKorean(digits);
    RECT area = b.barRect;
    DrawKorean(b.ctx, b.dc, b.params, area, b.elements);
}

// The marks read no data; their bars span the whole bar area.
void DrawMark(BranchContext& b) {
    b.elements = MarkModules(b.workingCode(), b.ex1());
    b.RenderBars(b.barRect, 0);
}

}  // namespace

bool EncodePostnet(const PostnetTable& table, BarParams* params, std::string_view digits, std::string& heights) {
    // The output may be the buffer the digits came from.
    const std::string in(digits);
    heights.clear();
    for (char c : in) {
        if (c < '0' || c > '9') {
            params->errcode = KVX_ERR_CHAR;
            return false;
        }
    }
    const std::string withCheck = in + static_cast<char>('0' + DigitSumCheck(in));
    heights = "1";
    for (char c : withCheck)
        for (char bar : table.Heights(c - '0')) heights += bar == '0' ? '0' : '1';
    heights += '1';
    return true;
}

void InvertToPlanet(std::string& heights) {
    if (heights.empty()) return;
    for (char& c : heights) c = c == '0' ? '1' : '0';
    heights.front() = '1';
    heights.back() = '1';
}

std::string EncodeKorean(std::string_view digits) {
    std::string positions;
    for (char c : digits)
        if (c >= '0' && c <= '9') positions += kKoreanPatterns[static_cast<size_t>(c - '0')];
    std::reverse(positions.begin(), positions.end());
    return positions;
}

std::string_view MarkModules(int32_t code, bool ex1) {
    switch (code) {
        case kFimA: return kFimAModules;
        case kFimB: return kFimBModules;
        case kFimC: return kFimCModules;
        case kSwiss: return ex1 ? kSwissEx1Modules : kSwissModules;
        default: return {};
    }
}

void DrawHeightModulatedFamily(BranchContext& b) {
    switch (b.workingCode()) {
        case kPostNetA:
        case kPostNetC:
        case kPostNetCp:
            DrawPostnetOrPlanet(b, false);
            break;
        case kPlanet12:
        case kPlanet14:
            DrawPostnetOrPlanet(b, true);
            break;
        case kKoreanPost:
            DrawKoreanPost(b);
            break;
        default:
            DrawMark(b);
            break;
    }
}

}  // namespace kvx
