// draw: writes a symbol to a file, the format chosen by the file name's extension.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "arguments.h"
#include "commands.h"
#include "data_checks.h"
#include "output.h"
#include "symbol_options.h"

namespace kvxcli {
namespace {

// What --stored goes with: the stored settings give the symbology, options, font and size.
constexpr const char* kWithStored[] = {"--stored", "--output", "--dpi", "--format", "--encoding", "--esc"};

void Report(const std::string& written, const std::string& warning) {
    if (!warning.empty()) std::fprintf(stderr, "korvexa: warning: %s\n", warning.c_str());
    if (!written.empty()) std::printf("%s\n", written.c_str());
}

int DrawStored(const Arguments& a, const std::vector<std::string>& rest, const std::string& output,
               const Placement& place, const SymbolOptions& symbol) {
    for (const std::string& given : a.Given())
        if (std::find(std::begin(kWithStored), std::end(kWithStored), given) == std::end(kWithStored))
            throw UsageError{"--stored draws with the stored settings: " + given +
                             " cannot be combined with it ('korvexa settings set' changes them)"};
    if (rest.empty()) throw UsageError{"--stored needs the data"};
    if (rest.size() > 1)
        throw UsageError{"--stored takes only the data: the stored settings give the symbology" + QuotingHint(rest, 0)};
    if (output.empty()) throw UsageError{"needs an output file: -o FILE (" + Extensions() + ")"};
    const FileFormat* f = place.format != nullptr ? place.format : FormatOfName(output);
    if (f != nullptr && f->needsSize)
        throw UsageError{std::string("a .") + f->extension + " file is written at a pixel size, which --stored does not take"};
    place.FormatFor(output);
    std::string warning;
    const std::string written = DrawStoredToTarget(symbol.Read(rest[0]), place, output, &warning);
    Report(written, warning);
    return kExitOk;
}

int RunDraw(const Command& self, const std::vector<std::string>& args) {
    SymbolOptions symbol;
    Placement place;
    std::string output;
    bool stored = false;
    Arguments a(self);
    a.Section("Draw options");
    a.Value("output", 'o', "FILE", "the file to write, replaced only when complete; - for standard output",
            [&output](const std::string& v) { output = v; });
    a.Flag("stored", 0, "draw DATA with the stored settings ('korvexa settings'), at their size",
           [&stored] { stored = true; });
    place.AddTo(a);
    symbol.AddTo(a);
    DataChecks checks;
    checks.AddTo(a);
    const auto rest = a.Parse(args);
    if (!rest) return kExitOk;
    if (stored) return DrawStored(a, *rest, output, place, symbol);
    ExpectCodeAndData(*rest);
    if (output.empty()) throw UsageError{"needs an output file: -o FILE (" + Extensions() + ")"};
    place.FormatFor(output);  // a wrong file name is a usage error before the data is read
    symbol.SetSymbol((*rest)[0], (*rest)[1]);
    checks.Apply(symbol.request().params);
    std::string warning;
    const std::string written = DrawToTarget(symbol.request(), place, output, &warning);
    Report(written, warning);
    return kExitOk;
}

}  // namespace

const Command kDrawCommand = {
    "draw", "draw CODE DATA -o FILE [options]\n       korvexa draw --stored DATA -o FILE [--dpi N] [--format EXT]",
    "a symbol in a file: .png .bmp .gif .pcx .eps .wmf .svg .pdf",
    "Draws a symbol into a file. The format follows the extension of FILE (or --format):\n"
    ".png .bmp .gif .pcx (bitmaps at the resolution of --dpi), .dib (with --size), .eps\n"
    "(vector PostScript), .wmf (placeable Windows metafile), .svg and .pdf (vector, at the\n"
    "drawing's physical size). DATA - reads the data from standard input; -o - writes the\n"
    "file to standard output.\n"
    "Bitmap files are drawn at the symbology's nominal size (modules of 0.25 mm where it has\n"
    "none), every module the same whole number of pixels, at least 2: they scan at 150 dpi and\n"
    "up. --rect gives the module size instead; --exact-size stretches the symbol over the\n"
    "rectangle as given. A warning says when the drawing leaves the symbol unreadable.\n"
    "A character the symbology would not encode as itself is refused, with its position\n"
    "('korvexa info CODE' lists what a symbology takes); --esc writes control characters\n"
    "and FNC1 to FNC4 (below). GS1 data is checked against the GS1 rules, and a check digit\n"
    "typed must match (--gs1-nocheck draws GS1 data anyway).\n"
    "--stored draws 1 to 79 characters with the stored settings, as a host's BarCds does:\n"
    "their symbology, options, font and size ('korvexa settings show' lists them); the GS1\n"
    "and check-digit checks are not made there, as BarCds makes none.\n",
    "  korvexa draw \"Code 39\" HELLO -o hello.png\n"
    "  korvexa draw 8 CODE39 --achk --dpi 300 -o code39.gif\n"
    "  korvexa draw code39 LABEL --rect 0,0,6000,2000 -o label.pdf\n"
    "  korvexa draw 8 ABC --size 400x120 -o small.bmp\n"
    "  korvexa draw ean13 590123412345 --achk --dpi 203 -o label.png\n"
    "  korvexa draw code39 LABEL --rect 0,0,6000,2000 --exact-size --dpi 300 -o stretched.png\n"
    "  korvexa draw ean13 590123412345 --achk --format svg -o - > ean.svg\n"
    "  echo 'ORDER 4711' | korvexa draw \"Code 128\" - -o order-4711.png\n"
    "  korvexa draw \"Code 128\" 'LOT\\t42' --esc -o lot.png\n"
    "  korvexa draw --stored 'ORDER 4711' -o order.png\n",
    RunDraw};

}  // namespace kvxcli
