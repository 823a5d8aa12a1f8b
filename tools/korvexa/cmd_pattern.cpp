// pattern: prints the element string of a symbol.
#include <cstdio>
#include <string>

#include "cli.h"
#include "symbol_options.h"

namespace kvxcli {
namespace {

int RunPattern(const std::vector<std::string>& args) {
    SymbolRequest r = ParseSymbolArguments(args, nullptr);
    const int32_t units = r.params.units;
    r.params.units = -1;  // the length first
    const int32_t length = BarCodep(nullptr, &r.params);
    r.params.units = units;
    if (length < 0 || r.params.errcode != 0) {
        std::fprintf(stderr, "korvexa: %s\n", ErrorText(r.params.errcode).c_str());
        return 1;
    }
    std::string elements(static_cast<size_t>(length) + 1, '\0');
    BarCodep(elements.data(), &r.params);
    elements.resize(static_cast<size_t>(length));
    std::printf("%s\n", elements.c_str());
    return 0;
}

const std::string kHelp = std::string(
    "Prints the element string of a symbol: for bar codes the modules ('1' dark, '0' light,\n"
    "'9' a ratio gap) with the quiet zones, for postal codes their bar states.\n\n") +
    kSymbolOptionsHelp +
    "\nExamples:\n"
    "  korvexa pattern \"Code 39\" CODE39 --achk\n"
    "  korvexa pattern 18 \"a+b\" --msize -10\n"
    "  korvexa pattern pzn 123456\n"
    "  korvexa pattern \"Code 128\" Ab1234567 --msize -10\n"
    "  korvexa pattern GS1-128 \"(01)12345678901231(10)ABC123\"\n"
    "  korvexa pattern 8 -- -12-   (data that starts with '-')\n";

const bool kRegistered = RegisterCommand({"pattern", "pattern CODE DATA [options]", kHelp.c_str(), RunPattern});

}  // namespace
}  // namespace kvxcli
