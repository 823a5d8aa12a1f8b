// Catalogue commands: list, info, error.
#include <cstdio>
#include <cstring>

#include "cli.h"
#include "params/catalogue.h"

namespace kvxcli {
namespace {

int RunList(const std::vector<std::string>& args) {
    if (!args.empty()) throw UsageError{"'list' takes no arguments"};
    std::printf("%-4s %-18s %-6s %-5s %-5s %s\n", "code", "name", "length", "check", "addon", "nominal size (0.01 mm)");
    for (int32_t code = 0; code < 72; ++code) {
        BarParams p;
        BarInit(&p);
        p.data[0] = '\0';
        if (BarInfo(nullptr, code, &p) != code) continue;
        char size[32] = "-";
        if (p.width > 0 || p.height > 0) std::snprintf(size, sizeof size, "%d x %d", p.width, p.height);
        std::printf("%-4d %-18s %-6d %-5s %-5d %s\n", code, kvx::SymbologyName(code), p.dlen, p.chkd ? "yes" : "no", p.addon, size);
    }
    return 0;
}

int RunInfo(const std::vector<std::string>& args) {
    if (args.empty()) throw UsageError{"'info' needs a symbology (number or name)"};
    BarParams p;
    BarInit(&p);
    p.data[0] = '\0';
    const int32_t code = ParseCode(args[0]);
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--data") {
            if (++i == args.size()) throw UsageError{"--data needs a value"};
            if (args[i].size() > 80) throw UsageError{"--data holds at most 80 characters"};
            std::strcpy(p.data, args[i].c_str());
        } else if (a == "--achk") {
            p.achk = 1;
        } else if (a == "--ex1") {
            p.flags |= KVX_FLAG_EX1;
        } else if (a == "--ex2") {
            p.flags |= KVX_FLAG_EX2;
        } else {
            throw UsageError{"unknown option '" + a + "' for 'info'"};
        }
    }
    BarInfo(nullptr, code, &p);
    std::printf("code:            %d\n", p.code);
    std::printf("name:            %s\n", kvx::SymbologyName(code));
    std::printf("fixed length:    %d\n", p.dlen);
    std::printf("check digit:     %s\n", p.chkd ? "yes (computed with --achk)" : "no");
    std::printf("add-on digits:   %d\n", p.addon);
    std::printf("flag 2:          %d\n", p.nmod);
    std::printf("nominal width:   %d (0.01 mm)\n", p.width);
    std::printf("nominal height:  %d (0.01 mm)\n", p.height);
    return 0;
}

int RunError(const std::vector<std::string>& args) {
    if (args.size() != 1) throw UsageError{"'error' needs one error code"};
    std::printf("%s\n", ErrorText(ParseInt(args[0], "the error code")).c_str());
    return 0;
}

const bool kRegistered =
    RegisterCommand({"list", "list", "Lists all symbologies: code, name, fixed length, check digit, add-on digits,\n"
                                     "nominal size.\n\nExample:\n  korvexa list\n",
                     RunList}) &&
    RegisterCommand({"info", "info CODE [--data TEXT] [--achk] [--ex1] [--ex2]",
                     "Describes one symbology as the library's catalogue reports it. The nominal width\n"
                     "of some codes depends on the data and the options.\n\n"
                     "Options:\n  --data TEXT  data to size for (at most 80 characters)\n"
                     "  --achk       the library adds the check character\n"
                     "  --ex1, --ex2 the symbology-specific options\n\n"
                     "Examples:\n  korvexa info 0\n  korvexa info \"Code 128\" --data ABC123\n"
                     "  korvexa info rm4scc --data \"AB 12\" --achk\n",
                     RunInfo}) &&
    RegisterCommand({"error", "error N", "Prints the message of an error code.\n\nExample:\n  korvexa error 4\n",
                     RunError});

}  // namespace
}  // namespace kvxcli
