// korvexa: the command-line tool over the library's exports.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <strings.h>
#include <vector>

#include "cli.h"
#include "params/catalogue.h"

namespace kvxcli {
namespace {

std::map<std::string, Command>& Registry() {
    static std::map<std::string, Command> commands;
    return commands;
}

void PrintUsage(FILE* out) {
    std::fprintf(out, "usage: korvexa COMMAND [ARGS]\n\nCommands:\n");
    for (const auto& [name, command] : Registry()) std::fprintf(out, "  %s\n", command.synopsis);
    std::fprintf(out,
                 "\nSymbologies are given by number (0 to 71) or by name, e.g. \"Code 39\" or ean-13.\n"
                 "'korvexa COMMAND --help' describes a command.\n\n"
                 "Examples:\n"
                 "  korvexa list\n"
                 "  korvexa info ean-13 --data 590123412345 --achk\n"
                 "  korvexa pattern \"Code 128\" \"Korvexa 128\"\n"
                 "  korvexa draw \"Code 39\" HELLO --achk -o hello.png\n");
}

}  // namespace

bool RegisterCommand(const Command& command) {
    Registry()[command.name] = command;
    return true;
}

int32_t ParseInt(const std::string& text, const char* what) {
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        throw UsageError{std::string(what) + " must be a whole number, not '" + text + "'"};
    return static_cast<int32_t>(value);
}

int32_t ParseCode(const std::string& text) {
    if (!text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const int32_t code = ParseInt(text, "the symbology code");
        BarParams p;
        BarInit(&p);
        if (BarInfo(nullptr, code, &p) < 0) throw UsageError{"no symbology has the code " + text + " (0 to 71)"};
        return code;
    }
    const int32_t code = kvx::SymbologyByName(text.c_str());
    if (code >= 0) return code;
    throw UsageError{"unknown symbology '" + text + "' (see 'korvexa list')"};
}

std::string ErrorText(int32_t code) {
    char message[64];
    ErrorMess(&code, message);
    return message;
}

}  // namespace kvxcli

int main(int argc, char** argv) {
    using namespace kvxcli;
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
        std::strcmp(argv[1], "help") == 0) {
        PrintUsage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    const auto it = Registry().find(argv[1]);
    if (it == Registry().end()) {
        std::fprintf(stderr, "korvexa: unknown command '%s' (see 'korvexa --help')\n", argv[1]);
        return 2;
    }
    std::vector<std::string> args(argv + 2, argv + argc);
    if (std::find(args.begin(), args.end(), "--help") != args.end() ||
        std::find(args.begin(), args.end(), "-h") != args.end()) {
        std::printf("usage: korvexa %s\n\n%s", it->second.synopsis, it->second.help);
        return 0;
    }
    try {
        return it->second.run(args);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "korvexa: %s\n", e.message.c_str());
        return 2;
    }
}
