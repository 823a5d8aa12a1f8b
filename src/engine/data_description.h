// What to tell a host about a block's data: why its drawing failed, in terms of the data (which
// character, which length, which check digit, which limit), or for a block that drew (or has
// not been drawn), what the standards its data follows would refuse.
#pragma once

#include <cstdint>
#include <string>

#include "korvexa.h"

namespace kvx {

// The errcode described, with its message: the block's errcode when it is not 0, else the
// errcode of the first fault the standard checks find (symbologies/common/standard_checks.h),
// else of the first character that would not scan as itself (DescribeCharacters); 0 with an
// empty message when there is nothing to say.
int32_t DescribeData(const BarParams& block, std::string& message);

// Whether every character of the block's data scans as itself (symbologies/common/
// faithful_characters.h): 0 with what the symbology takes as the message, else the errcode
// of the first character that does not, with a message naming it.
int32_t DescribeCharacters(const BarParams& block, std::string& message);

}  // namespace kvx
