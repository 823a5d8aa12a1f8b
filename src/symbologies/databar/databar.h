// GS1 DataBar: Omnidirectional and Truncated (codes 68, 69), Limited (70) and Expanded (71).
//
// The encoders write an element-width string: one digit per element, its width in modules,
// elements alternating space and bar from a space. The engine branch turns it into modules.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/branch.h"

namespace kvx {

// What the dispatcher draws; the number a code passes (code - 68, and 5 for Expanded).
enum class DataBarKind : int32_t {
    kOmnidirectional = 0,
    kTruncated = 1,
    kLimited = 2,
    kExpanded = 5,
};

// The element widths of a symbol of the given kind into widths (emptied first): 0, or the
// encoder's error code. A kind with no symbol leaves widths empty and gives 0.
int32_t EncodeDataBar(int32_t kind, std::string_view data, std::string& widths);

// The 13-digit item value of Omnidirectional, Truncated and Limited data: a leading "(01)"
// dropped, then 13 digits, or 14 whose last (the check digit) is dropped without being tested.
// 0, or errcode 1 (another length) or 4 (not a digit).
int32_t DataBarItemValue(std::string_view data, int64_t& value);

// The 46 element widths of an Omnidirectional (or Truncated) symbol: 0 or errcode 1, 4.
int32_t EncodeDataBarOmni(std::string_view data, std::string& widths);

// The 46 element widths of a Limited symbol: 0, or errcode 1 (also for an item value of
// 2000000000000 and above: indicator digits 2 to 9), 4.
int32_t EncodeDataBarLimited(std::string_view data, std::string& widths);

// The engine branch of codes 68 to 71: element widths to modules, bars, the data as text.
void DrawDataBar(BranchContext& b);

}  // namespace kvx
