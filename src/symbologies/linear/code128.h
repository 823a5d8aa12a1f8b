// Code 128 encoder: data preparation (control translation, code-set selection) and the symbol
// builder (symbol values, modulo-103 check character, module string).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/branch.h"
#include "params/pattern_tables.h"
#include "symbologies/linear/code128_controls.h"

namespace kvx {

// Replaces every slot character in s by its internal code (first matching slot wins).
// 0 for an empty string (nothing done), -1 otherwise.
int32_t TranslateControls(std::string& s, const Code128Controls& controls);

// 1 when any character from the second one on is above 0x7E, else 0.
int32_t HasEmbeddedControls(std::string_view s);

// Full optimiser (sets A, B and C): chooses the start code and inserts switches and shifts.
void OptimiseCode128(std::string& s);
// Simple optimiser (sets B and C, with a Shift for a set-A-only character).
void OptimiseCode128BC(std::string& s);

// Turns the host's data into the prepared string: control translation (with the slots, when
// their custom-controls flag is set), GS1 separators and parenthesis removal (gs1Mode 1),
// space removal (ex1 in flags), then the optimiser chosen by ex2. flags are the BarParams
// flag bits.
void PrepareCode128(std::string& data, int gs1Mode, int32_t flags, const Code128Controls& controls);

// The symbol characters n of the catalogue's Code 128 width rule for a block (codes 9, 10, 44,
// 45, 50, 62, 63): the data's length, and for more than one character the length of the
// prepared data (GS1 form and its FNC1 for code 10).
int32_t Code128NominalCharacters(int32_t code, const BarParams& p, const LibrarySnapshot& library);

// Encoder position: current set (-1 raw, 0 A, 1 B, 2 C) and position in the prepared string.
struct Code128State {
    int set = 1;
    size_t pos = 0;
    bool shifted = false;  // the next character comes from the other of sets A and B
};
constexpr int kCode128Raw = -1;
constexpr int kCode128SetA = 0;
constexpr int kCode128SetB = 1;
constexpr int kCode128SetC = 2;

// Encodes the symbol character at state.pos, advances the state and returns its value. When
// modules is not null the value's 11-module pattern is appended to it. Errors (4, 5) go to
// errcode; a value outside 0..105 appends nothing.
int EncodeCode128Char(Code128State& state, std::string_view prepared, std::string* modules, int32_t& errcode,
                      const Code128Table& table = Code128Table::Standard());

// Symbol values of the prepared string: start, FNC1 (GS1 form), the symbol characters and the
// check character.
std::vector<int> Code128Values(std::string_view prepared, bool gs1, int32_t& errcode);

// Module string: "0", start (and FNC1 for the GS1 form), symbol characters, check, stop, "0".
std::string BuildCode128Symbol(std::string_view prepared, bool gs1, int32_t& errcode,
                               const Code128Table& table = Code128Table::Standard());

// The data the branch of code 9, 62 or 63 prepares: codes 62 and 63 put the character of
// the Start A or Start B slot before the host's data.
std::string Code128BranchData(int32_t code, std::string_view data, const Code128Controls& controls);

// Module string of a Code 128 symbol (codes 9, 62, 63) for the host's data: branch data,
// preparation, symbol. Errors go to errcode.
std::string EncodeCode128(int32_t code, std::string_view data, int32_t flags, const Code128Controls& controls,
                          int32_t& errcode, const Code128Table& table = Code128Table::Standard());

// The 11-module pattern of symbol value v (0..105) from the Code 128 pattern table.
std::string_view Code128Pattern(int v);

constexpr std::string_view kCode128Stop = "1100011101011";

// Quiet zone, bars, bearers and the human-readable text of a Code 128 module string already in
// b.elements: the common end of the Code 128 and GS1-128 branches. An encoder error draws nothing.
void FinishCode128(BranchContext& b, int32_t errcode, std::string_view text);

// The engine branch of codes 9, 62 and 63.
void DrawCode128(BranchContext& b);

}  // namespace kvx
