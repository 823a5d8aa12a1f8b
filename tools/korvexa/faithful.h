// Whether a symbol scans as the data it was given, as the library's character check tells
// (KvxCheckCharacters): the tool's escapes settled into the library's bytes first.
#pragma once

#include <string>

#include "korvexa.h"
#include "typed_data.h"

namespace kvxcli {

// FNC4 escapes (\^4) into the byte that stands for FNC4 where each one falls: Code 128's
// CodeB control in code set B, its CodeA control in set A. The code sets are the library's
// choice, so its character check tells which.
void SettleFnc4(BarParams& params, const TypedData& typed);

// Throws Failure with the library's message when a character of the block's data would not
// scan as itself. Data given as Windows-1252 bytes is the library's own: not checked.
void CheckFaithful(const BarParams& params, const TypedData& typed);

// What a symbology takes, in words ("0-9, A-Z, space and - . $ / + %"); empty when not listed.
std::string CharactersTaken(int32_t code);

// The element string BarCodep gives for a block ("" with the block's errcode set on failure).
std::string ElementsOf(BarParams& params);

}  // namespace kvxcli
