// Code B (code 14): digits in nine modules, drawn module by module.
#pragma once

#include "engine/branch.h"

namespace kvx {

// The engine branch of code 14.
void DrawCodeB(BranchContext& b);

}  // namespace kvx
