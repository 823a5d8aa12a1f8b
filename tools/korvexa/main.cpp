// korvexa: the command-line tool over the library's exports.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli.h"
#include "commands.h"
#include "korvexa.h"
#include "symbology_names.h"

namespace kvxcli {
namespace {

// Every command, in the order the help lists them; a new command is one more entry.
const Command* const kCommands[] = {&kListCommand,  &kInfoCommand,     &kErrorCommand, &kPatternCommand,
                                    &kDrawCommand,  &kBatchCommand,    &kSettingsCommand, &kDialogCommand};

void PrintUsage(FILE* out) {
    std::fprintf(out, "usage: korvexa COMMAND [ARGS]\n       korvexa --version\n\nCommands:\n");
    for (const Command* c : kCommands) std::fprintf(out, "  %-9s %s\n", c->name, c->summary);
    std::fprintf(out,
                 "\nSymbologies are given by number (0 to 71) or by name in any case, with or without spaces,\n"
                 "hyphens and '/': \"Code 39\", code39, EAN13, upc-a, i25. Data is UTF-8 text; the library\n"
                 "draws Windows-1252. 'korvexa COMMAND --help' describes a command.\n\n"
                 "Exit status: 0 done, 1 the data or a file failed, 2 the command line is wrong\n"
                 "('korvexa dialog --help' gives the dialog's).\n\n"
                 "Examples:\n"
                 "  korvexa list\n"
                 "  korvexa info ean13 --data 590123412345 --achk\n"
                 "  korvexa pattern \"Code 128\" \"Korvexa 128\"\n"
                 "  korvexa draw code39 HELLO --achk -o hello.png\n"
                 "  korvexa batch labels.csv --dpi 300\n"
                 "  korvexa settings set code 9 && korvexa draw --stored ABC-123 -o stored.png\n"
                 "  korvexa dialog\n");
}

const Command* FindCommand(const std::string& name) {
    for (const Command* c : kCommands)
        if (name == c->name) return c;
    return nullptr;
}

std::string NearestCommand(const std::string& name) {
    for (const Command* c : kCommands)
        if (EditDistance(name, c->name) <= 2) return std::string("; did you mean '") + c->name + "'?";
    return {};
}

int Run(const std::vector<std::string>& args) {
    if (args.empty()) {
        PrintUsage(stderr);
        return kExitUsage;
    }
    const std::string& first = args[0];
    if (first == "--help" || first == "-h" || first == "help") {
        if (args.size() > 1 && FindCommand(args[1]) != nullptr) {
            const Command* c = FindCommand(args[1]);
            return c->run(*c, {"--help"});
        }
        PrintUsage(stdout);
        return kExitOk;
    }
    if (first == "--version") {
        std::printf("korvexa %s\n", KVX_VERSION);
        return kExitOk;
    }
    if (first[0] == '-') throw UsageError{"unknown option '" + first + "' (see 'korvexa --help')"};
    const Command* c = FindCommand(first);
    if (c == nullptr) throw UsageError{"unknown command '" + first + "'" + NearestCommand(first) + " (see 'korvexa --help')"};
    return c->run(*c, std::vector<std::string>(args.begin() + 1, args.end()));
}

// What the commands printed to standard output is written when it is flushed: a full disk or a
// closed pipe shows only then, and is a failure like any other.
int FinishOutput(int status) {
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    const std::string reason = errno != 0 ? std::strerror(errno) : "write error";
    std::fprintf(stderr, "korvexa: standard output cannot be written: %s\n", reason.c_str());
    return status == kExitOk ? kExitFailed : status;
}

}  // namespace

int32_t ParseInt(const std::string& text, const std::string& what) {
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        throw UsageError{what + " must be a whole number, not '" + text + "'"};
    return static_cast<int32_t>(value);
}

std::string ErrorText(int32_t code) {
    char message[64];
    ErrorMess(&code, message);
    return message;
}

}  // namespace kvxcli

int main(int argc, char** argv) {
    using namespace kvxcli;
    int status = kExitFailed;
    try {
        status = Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& e) {
        std::fprintf(stderr, "korvexa: %s\n", e.message.c_str());
        status = kExitUsage;
    } catch (const Failure& e) {
        std::fprintf(stderr, "korvexa: %s\n", e.message.c_str());
        status = kExitFailed;
    }
    return FinishOutput(status);
}
