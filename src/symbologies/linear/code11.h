// Code 11 (code 15): digits and '-', check characters C and K.
#pragma once

#include <string>
#include <string_view>

#include "engine/branch.h"

namespace kvx {

// C (weights 1 to 10 from the right, modulo 11), and K over the data and C (weights 1 to 9) when
// the data has 11 or more characters; a value of 10 is written '-'.
std::string Code11CheckCharacters(std::string_view data);

// The engine branch of code 15.
void DrawCode11(BranchContext& b);

}  // namespace kvx
