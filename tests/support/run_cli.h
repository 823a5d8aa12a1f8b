// Runs the korvexa command-line tool and captures what it prints.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace kvxtest {

struct CliResult {
    int status;       // exit status
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs the built CLI with the arguments (each quoted for the shell).
CliResult RunCli(const std::string& cli, std::initializer_list<std::string> args);
CliResult RunCli(const std::string& cli, const std::vector<std::string>& args);

}  // namespace kvxtest
