// Catalogue commands: list, info, error.
#include <cstdio>
#include <cstring>

#include "arguments.h"
#include "commands.h"
#include "extra_options.h"
#include "faithful.h"
#include "symbol_options.h"
#include "symbology_names.h"

namespace kvxcli {
namespace {

// Whether an encoder draws the code today: drawing "0" is refused as an invalid code type
// exactly when none does.
bool Draws(int32_t code) {
    BarParams p;
    BarInit(&p);
    p.code = code;
    std::strcpy(p.data, "0");
    p.units = -1;
    BarCodep(nullptr, &p);
    return p.errcode != KVX_ERR_CODE;
}

int RunList(const Command& self, const std::vector<std::string>& args) {
    Arguments a(self);
    const auto rest = a.Parse(args);
    if (!rest) return kExitOk;
    if (!rest->empty()) throw UsageError{"'list' takes no arguments"};
    std::printf("%-4s %-18s %-5s %-6s %-5s %-5s %s\n", "code", "name", "draws", "length", "check", "addon",
                "nominal size (0.01 mm)");
    for (int32_t code = 0; code < kCodeCount; ++code) {
        BarParams p;
        BarInit(&p);
        p.data[0] = '\0';
        if (BarInfo(nullptr, code, &p) != code) continue;
        char size[32] = "-";
        if (p.width > 0 || p.height > 0) std::snprintf(size, sizeof size, "%d x %d", p.width, p.height);
        std::printf("%-4d %-18s %-5s %-6d %-5s %-5d %s\n", code, SymbologyName(code).c_str(), Draws(code) ? "yes" : "no",
                    p.dlen, p.chkd ? "yes" : "no", p.addon, size);
    }
    return kExitOk;
}

int RunInfo(const Command& self, const std::vector<std::string>& args) {
    BarParams p;
    BarInit(&p);
    p.data[0] = '\0';
    SymbolOptions data;
    std::string text;
    Arguments a(self);
    a.Value("data", 0, "TEXT", "data to size for (at most 80 characters; - reads standard input)",
            [&text](const std::string& v) { text = v; });
    a.Flag("achk", 0, "the library adds the check character", [&p] { p.achk = 1; });
    a.Flag("ex1", 0, "the first symbology-specific option", [&p] { p.flags |= KVX_FLAG_EX1; });
    a.Flag("ex2", 0, "the second symbology-specific option", [&p] { p.flags |= KVX_FLAG_EX2; });
    const auto rest = a.Parse(args);
    if (!rest) return kExitOk;
    if (rest->empty()) throw UsageError{"'info' needs a symbology (number or name)"};
    if (rest->size() > 1) throw UsageError{"unexpected argument '" + (*rest)[1] + "'"};
    const int32_t code = ParseCode((*rest)[0]);
    SetData(p, LibraryBytes(code, data.Read(text)));
    BarInfo(nullptr, code, &p);
    std::printf("code:            %d\n", p.code);
    std::printf("name:            %s\n", SymbologyName(code).c_str());
    std::printf("draws today:     %s\n", Draws(code) ? "yes" : "no");
    if (p.dlen > 0)
        std::printf("fixed length:    %d (characters of data%s, %s)\n", p.dlen, p.addon > 0 ? " before the add-on" : "",
                    p.chkd ? "the check digit included: one fewer with --achk" : "as given");
    else
        std::printf("fixed length:    0 (any length up to 80 characters)\n");
    std::printf("check digit:     %s\n", p.chkd ? "yes (computed with --achk)" : "no");
    std::printf("add-on digits:   %d%s\n", p.addon, p.addon > 0 ? " (the last digits of the data)" : "");
    std::printf("flag 2:          %d (reported to hosts by BarInfo; the library does not act on it)\n", p.nmod);
    const char* nominal = " (0.01 mm; bitmap files are drawn at it unless --rect or --exact-size)";
    if (p.width > 0)
        std::printf("nominal width:   %d%s\n", p.width, nominal);
    else
        std::printf("nominal width:   0 (none: bitmap files get modules of 0.25 mm)\n");
    std::printf("nominal height:  %d%s\n", p.height, p.height > 0 ? " (0.01 mm)" : " (none: 15 mm for bitmap files)");
    const std::string taken = CharactersTaken(code);
    if (!taken.empty()) std::printf("characters:      %s\n", taken.c_str());
    const ExtraOptions extra = ExtraOptionsOf(code);
    std::printf("ex1:             %s\n", extra.ex1 != nullptr ? extra.ex1 : "not used");
    std::printf("ex2:             %s\n", extra.ex2 != nullptr ? extra.ex2 : "not used");
    return kExitOk;
}

int RunError(const Command& self, const std::vector<std::string>& args) {
    Arguments a(self);
    const auto rest = a.Parse(args);
    if (!rest) return kExitOk;
    if (rest->size() != 1) throw UsageError{"'error' needs one error code"};
    const int32_t code = ParseInt((*rest)[0], "the error code");
    if (code < KVX_OK || code > KVX_ERR_FILE)
        throw UsageError{"no error has the code " + (*rest)[0] + " (0 to 10; the library calls any other \"" +
                         ErrorText(code) + "\")"};
    std::printf("%s\n", ErrorText(code).c_str());
    return kExitOk;
}

}  // namespace

const Command kListCommand = {
    "list", "list", "every symbology: code, name, whether it draws, length, check, add-on, nominal size",
    "Lists all symbologies: code, name, whether an encoder draws it today, fixed length, check\n"
    "digit, add-on digits and nominal size.\n",
    "  korvexa list\n", RunList};

const Command kInfoCommand = {
    "info", "info CODE [--data TEXT] [--achk] [--ex1] [--ex2]", "what the catalogue reports for one symbology",
    "Describes one symbology as the library's catalogue reports it, the characters it encodes, and\n"
    "what --ex1 and --ex2 do for it. The nominal width of some codes depends on the data and the\n"
    "options.\n",
    "  korvexa info 0\n  korvexa info \"Code 128\" --data ABC123\n  korvexa info rm4scc --data \"AB 12\" --achk\n"
    "  korvexa info DeutscheP\n",
    RunInfo};

const Command kErrorCommand = {"error", "error N", "the message of an error code (0 to 10)",
                               "Prints the message of one of the library's error codes, 0 to 10.\n",
                               "  korvexa error 4\n", RunError};

}  // namespace kvxcli
