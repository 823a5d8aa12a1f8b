// pattern: prints the element string of a symbol.
#include <cstdio>
#include <string>

#include "arguments.h"
#include "commands.h"
#include "data_checks.h"
#include "faithful.h"
#include "messages.h"
#include "symbol_options.h"

namespace kvxcli {
namespace {

int RunPattern(const Command& self, const std::vector<std::string>& args) {
    SymbolOptions symbol;
    Arguments a(self);
    symbol.AddTo(a);
    DataChecks checks;
    checks.AddTo(a);
    const auto rest = a.Parse(args);
    if (!rest) return kExitOk;
    ExpectCodeAndData(*rest);
    symbol.SetSymbol((*rest)[0], (*rest)[1]);
    checks.Apply(symbol.request().params);
    SymbolRequest& r = symbol.request();
    SettleFnc4(r.params, r.typed);
    const std::string elements = ElementsOf(r.params);
    if (r.params.errcode != 0) throw Failure{DrawingError(r.params)};
    CheckFaithful(r.params, r.typed);
    std::printf("%s\n", elements.c_str());
    return kExitOk;
}

}  // namespace

const Command kPatternCommand = {
    "pattern", "pattern CODE DATA [options]", "the element string of a symbol: 1 dark, 0 light module",
    "Prints the element string of a symbol: for bar codes the modules ('1' dark, '0' light,\n"
    "'9' a ratio gap) with the quiet zones, for postal codes their bar states. DATA - reads\n"
    "the data from standard input.\n",
    "  korvexa pattern \"Code 39\" CODE39 --achk\n"
    "  korvexa pattern 18 \"a+b\" --msize -10\n"
    "  korvexa pattern pzn 123456\n"
    "  korvexa pattern \"Code 128\" Ab1234567 --msize=-10\n"
    "  korvexa pattern GS1-128 \"(01)12345678901231(10)ABC123\"\n"
    "  korvexa pattern code39 -- -12-     (data that starts with '-')\n",
    RunPattern};

}  // namespace kvxcli
