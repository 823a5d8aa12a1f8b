// draw: writes a symbol to a file, the format chosen by the file name's extension.
#include <cstdio>
#include <string>

#include "arguments.h"
#include "commands.h"
#include "output.h"
#include "symbol_options.h"

namespace kvxcli {
namespace {

int RunDraw(const Command& self, const std::vector<std::string>& args) {
    SymbolOptions symbol;
    Placement place;
    std::string output;
    Arguments a(self);
    a.Section("Draw options");
    a.Value("output", 'o', "FILE", "the file to write, replaced only when complete; - for standard output",
            [&output](const std::string& v) { output = v; });
    place.AddTo(a);
    symbol.AddTo(a);
    const auto rest = a.Parse(args);
    if (!rest) return kExitOk;
    if (rest->size() < 2) throw UsageError{"needs a symbology (number or name) and the data"};
    if (rest->size() > 2) throw UsageError{"unexpected argument '" + (*rest)[2] + "'"};
    if (output.empty()) throw UsageError{"needs an output file: -o FILE (" + Extensions() + ")"};
    place.FormatFor(output);  // a wrong file name is a usage error before the data is read
    symbol.SetSymbol((*rest)[0], (*rest)[1]);
    std::string warning;
    const std::string written = DrawToTarget(symbol.request(), place, output, &warning);
    if (!warning.empty()) std::fprintf(stderr, "korvexa: warning: %s\n", warning.c_str());
    if (!written.empty()) std::printf("%s\n", written.c_str());
    return kExitOk;
}

}  // namespace

const Command kDrawCommand = {
    "draw", "draw CODE DATA -o FILE [options]", "a symbol in a file: .png .bmp .gif .pcx .eps .wmf .svg .pdf",
    "Draws a symbol into a file. The format follows the extension of FILE (or --format):\n"
    ".png .bmp .gif .pcx (bitmaps at the resolution of --dpi), .dib (with --size), .eps\n"
    "(vector PostScript), .wmf (placeable Windows metafile), .svg and .pdf (vector, at the\n"
    "drawing's physical size). DATA - reads the data from standard input; -o - writes the\n"
    "file to standard output. A warning says when the drawing leaves the symbol unreadable.\n",
    "  korvexa draw \"Code 39\" HELLO -o hello.png\n"
    "  korvexa draw 8 CODE39 --achk --dpi 300 -o code39.gif\n"
    "  korvexa draw code39 LABEL --rect 0,0,6000,2000 -o label.pdf\n"
    "  korvexa draw 8 ABC --size 400x120 -o small.bmp\n"
    "  korvexa draw ean13 590123412345 --achk --format svg -o - > ean.svg\n"
    "  echo 'Grüße' | korvexa draw \"Code 128\" - -o greeting.png\n",
    RunDraw};

}  // namespace kvxcli
