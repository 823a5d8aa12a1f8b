// The korvexa tool: its commands, and how a command reports a failure.
#pragma once

#include <string>
#include <vector>

namespace kvxcli {

// Exit statuses.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // the data, the library or a file said no
constexpr int kExitUsage = 2;   // the command line is wrong

struct Command {
    const char* name;
    const char* synopsis;     // "draw CODE DATA -o FILE [options]"
    const char* summary;      // one line for 'korvexa --help'
    const char* description;  // what it does, for 'korvexa COMMAND --help'
    const char* examples;     // lines of examples
    int (*run)(const Command& self, const std::vector<std::string>& args);  // args after the name
};

// Bad arguments: main prints "korvexa: <message>" and exits with kExitUsage.
struct UsageError {
    std::string message;
};

// Data the symbology or the library refuses, or a file that cannot be read or written: main
// prints "korvexa: <message>" and exits with kExitFailed.
struct Failure {
    std::string message;
};

// A whole decimal number; throws UsageError naming what it is.
int32_t ParseInt(const std::string& text, const std::string& what);

// The ErrorMess text of an error code.
std::string ErrorText(int32_t code);

}  // namespace kvxcli
