// Whether a symbol scans as the data it was given: for each symbology the characters it encodes
// as themselves, and the first character of a block's data that it would draw as another
// character, leave out or refuse. The drawing exports draw without this check; hosts and the
// tool ask for it (KvxCheckCharacters, KvxDescribeError).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "params/globals.h"
#include "symbologies/common/data_fault.h"

namespace kvx {

struct FaithfulInput {
    int32_t code;
    std::string_view data;  // the block's bytes, Windows-1252 text
    int32_t flags;
    Code128Controls code128;  // the slots the Code 128 family reads its controls with
};

// The first character that would not scan as itself, or none:
// - errcode 4: a character the symbology refuses, changes (Code 128's 0x80 to 0xC4 lose
//   0x80, Code 39 reads '*' as its start), leaves out or reads as a start, stop or shift
//   character, named with its position (from 1) and what the symbology takes;
// - errcode 5: a CodeA or CodeB control that the Code 128 family's automatic code sets would
//   read as a switch of code set where it can only stand for FNC4;
// - errcode 1: data for a symbology that draws a fixed pattern.
// Separators of a symbology's own notation ("123-45" for PostNet, ISBN hyphens), the spaces
// ex1 leaves out of Code 128 and the parentheses of GS1 data are not faults. Code 128 data
// that the encoder itself refuses (a control character where its code set has none) is left
// to the drawing, which says so.
DataFault CheckFaithfulCharacters(const FaithfulInput& in);

// What the symbology encodes as itself, in words ("0-9, A-Z, space and - . $ / + %").
std::string CharactersTaken(int32_t code);

}  // namespace kvx
