// Two-of-five family: I-2/5 (code 12), Deutsche Post (43), Poste Italiane 25 (53), 2 of 5 (11),
// IATA 2 of 5 (59), Matrix 2/5 (39) and China Postal (60); ITF-14 and ITF-6 are in itf.h. The
// digit encoders here serve those and Code B and Code 11 as well.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/branch.h"
#include "korvexa.h"
#include "params/pattern_tables.h"

namespace kvx {

// Interleaved pairs: for each pair d1 d2 five bar/space couples, the bar "11" when weight k of d1
// is wide (else "1"), the space "00" when weight k of d2 is wide (else "0"). A space as the first
// character of a pair skips the pair; any other non-digit (or a last character without its
// partner) is errcode 4 and stops.
void EncodeInterleaved(const TwoOfFiveTable& table, BarParams* params, std::string_view digits,
                       std::string& modules);

// Three-bar digits: the five weights as bar, space, bar, space, bar, a wide element wideWidth
// modules (3, else 2), each digit followed by one light module. A non-digit: errcode 4.
void EncodeThreeBar(const TwoOfFiveTable& table, BarParams* params, std::string_view digits,
                    std::string& modules, int wideWidth);

// Each digit's row pattern and one light module; with allowDash a '-' takes row 10 (Code 11).
// Any other character: errcode 4, stop.
template <typename Table>
void EncodeDigitRows(const Table& table, BarParams* params, std::string_view digits, std::string& modules,
                     bool allowDash) {
    constexpr int kDashRow = 10;
    for (const char c : digits) {
        const int row = c >= '0' && c <= '9' ? c - '0' : (allowDash && c == '-') ? kDashRow : -1;
        const std::string_view pattern = table.Pattern(row);
        if (pattern.empty()) {
            params->errcode = KVX_ERR_CHAR;
            return;
        }
        modules.append(pattern);
        modules += '0';
    }
}

// Appends the modulo 10 check digit, weights 3 and 1 from the rightmost digit.
void Mod10Check(std::string& digits);

// The I-2/5 check digit of digits whose count is already odd: weights 3 and 1 from the left, or
// 4 and 9 (Deutsche Post Leitcode and Identcode) when deutschePost.
int InterleavedCheckDigit(std::string_view digits, bool deutschePost);

// The Poste Italiane 25 check digit of eleven digits.
int PosteItaliane25CheckDigit(std::string_view digits);

// The engine branches: codes 12, 43 and 53; codes 11 and 59; codes 39 and 60.
void DrawInterleaved25(BranchContext& b);
void DrawIndustrial25(BranchContext& b);
void DrawThreeBar25(BranchContext& b);

}  // namespace kvx
