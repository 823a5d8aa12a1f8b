// Four-state postal codes of the RM4SCC table family: RM4SCC (code 34), 4-State (35, RM4SCC
// without start and stop bars) and Japan Post (58). Element strings in the four-state bar
// notation: '0' tracker, '1' descender, '2' ascender, '3' full bar.
#pragma once

#include <string>
#include <string_view>

#include "engine/branch.h"
#include "korvexa.h"
#include "params/pattern_tables.h"

namespace kvx {

// The RM4SCC check character of upper-case data: characters up to 32 and above 127 are
// skipped, any other character outside 0-9 and A-Z counts as 'X'.
char Rm4sccCheckCharacter(std::string_view data);

// Upper-cases the data in place, replaces the printable characters outside 0-9 and A-Z by
// 'X', appends the check character when achk is set, and appends four bars per character
// other than a space to `bars`. A character without a row among the first rowCount rows (a
// control character, one above 127): errcode 4, and the bars appended so far stay.
void EncodeRm4scc(const Rm4sccTable& table, BarParams* params, std::string& data, std::string& bars, int rowCount);

// The Japan Post element string of the data (upper-cased in place): start bars, the
// characters (the letters as control-code pairs, padded to 20 with control code 4), the
// modulo-19 check character and the stop bars: 67 bars. More than 32 characters of data, or
// more than 20 characters to encode: errcode 1 and an empty string.
void EncodeJapanPost(BarParams* params, std::string& data, std::string& bars);

// The engine branch of codes 34, 35 and 58.
void DrawFourStateFamily(BranchContext& b);

}  // namespace kvx
