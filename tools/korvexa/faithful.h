// Whether a symbol scans as the data it was given: the characters each symbology encodes as
// themselves, and the refusal of any other character that the library would draw all the same.
#pragma once

#include <string>

#include "korvexa.h"
#include "typed_data.h"

namespace kvxcli {

// Checks the typed data of a drawing the library accepts (elements: its element string).
// Throws Failure naming the first character that would not scan as itself, its position and
// what the symbology takes. For Code 128 it may settle the data's FNC4 bytes in params (and
// the elements with them). Data given as Windows-1252 bytes is the library's own: not checked.
void CheckFaithful(int32_t code, BarParams& params, const TypedData& typed, std::string& elements);

// What a symbology takes, in words ("0-9, A-Z, space and - . $ / + %"); empty when not listed.
std::string CharactersTaken(int32_t code);

// The element string BarCodep gives for a block ("" with the block's errcode set on failure).
std::string ElementsOf(BarParams& params);

}  // namespace kvxcli
