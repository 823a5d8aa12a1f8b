// The GS1 syntax check of element strings written with their AIs in parentheses:
// "(01)09501101530003(17)250101(10)AB12".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "symbologies/common/data_fault.h"

namespace kvx::gs1 {

// What the data may hold besides the element strings: characters that stand for an FNC1
// separator right before an AI's '(' (GS1-128: the Code 128 FNC1 control; DataBar Expanded: '#'),
// and whether spaces are dropped before the check (GS1-128 with ex1).
struct DataForm {
    std::string_view separators;
    bool dropSpaces = false;
};

// The first fault of the data, or none. Its errcode tells the kind: 1 a value of the wrong
// length, 4 a character outside the value's set, 9 every other rule (check digit, date, unknown
// AI, the parentheses). The message names the AI, the position in its value and the rule:
// "(01): check digit is 1, not 4", "(17): month 13 at position 3".
DataFault CheckElementStrings(std::string_view data, const DataForm& form);

// One value checked against its AI's rules, the AI given by its digits.
DataFault CheckValue(std::string_view ai, std::string_view value);

// A character as messages show it: itself when printable ASCII, else \xNN.
std::string ShowChar(char c);

}  // namespace kvx::gs1
