// Command registry of the korvexa tool: each command file registers itself.
#pragma once

#include <string>
#include <vector>

#include "korvexa.h"

namespace kvxcli {

struct Command {
    const char* name;
    const char* synopsis;  // one line: "pattern CODE DATA [options]"
    const char* help;      // options and examples
    int (*run)(const std::vector<std::string>& args);  // args after the command name
};

// Registers a command; called from a static object in each command file.
bool RegisterCommand(const Command& command);

// Thrown for bad arguments; main prints "korvexa: <message>" and exits with 2.
struct UsageError {
    std::string message;
};

// A symbology by number (0..71) or by catalogue name, case-insensitive; throws UsageError.
int32_t ParseCode(const std::string& text);

// A whole decimal number; throws UsageError naming the option.
int32_t ParseInt(const std::string& text, const char* what);

// The ErrorMess text of an error code.
std::string ErrorText(int32_t code);

}  // namespace kvxcli
