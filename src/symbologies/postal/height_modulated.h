// Height-modulated postal codes and marks: PostNet-A, -C and -Cp (codes 28 to 30), Planet 12
// and 14 (46, 47), the facing identification marks FIM A, B and C (31 to 33), the Swiss mark
// (42) and the Korean postal code (51). None of them draws text.
#pragma once

#include <string>
#include <string_view>

#include "engine/branch.h"
#include "korvexa.h"
#include "params/pattern_tables.h"

namespace kvx {

// The PostNet height string of the digits: a framing bar, five bars per digit and for the
// check digit (always appended), a framing bar; '1' tall, '0' short. A character other than a
// digit: errcode 4, false, and heights is left empty.
bool EncodePostnet(const PostnetTable& table, BarParams* params, std::string_view digits, std::string& heights);

// Planet from a PostNet height string: every bar inverted, the framing bars kept tall.
void InvertToPlanet(std::string& heights);

// The Korean element string of seven digits: their six-position patterns ('1' a bar) in order,
// the whole concatenation reversed.
std::string EncodeKorean(std::string_view digits);

// The fixed module string of FIM A, B, C or Swiss (ex1 chooses the second Swiss pattern);
// empty for another code.
std::string_view MarkModules(int32_t code, bool ex1);

// The engine branch of codes 28 to 33, 42, 46, 47 and 51.
void DrawHeightModulatedFamily(BranchContext& b);

}  // namespace kvx
