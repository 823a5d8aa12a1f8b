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

// A file the tool wrote, read back whole by the independent reader of its kind, with the size the
// tool said it wrote: said is what it printed for the file ("PNG 615x354 pixels at 600 dpi: a.png",
// "placeable WMF 35.00x15.00 mm: A.WMF"), which names the format too; empty where a test has no
// such line (the kind is then the file name's). Empty when the file reads back as said, else why.
std::string ToolFileReadsBack(const std::string& path, const std::string& said = "");

}  // namespace kvxtest
