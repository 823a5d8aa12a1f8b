#include "symbol_options.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "cli.h"
#include "korvexa_platform.h"

namespace kvxcli {

namespace {

COLORREF ParseColour(const std::string& text, const char* what) {
    std::string hex = text;
    if (!hex.empty() && hex[0] == '#') hex.erase(0, 1);
    if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        throw UsageError{std::string(what) + " must be a colour RRGGBB in hexadecimal, not '" + text + "'"};
    const unsigned long v = std::strtoul(hex.c_str(), nullptr, 16);
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

int32_t ParseJust(const std::string& text) {
    if (strcasecmp(text.c_str(), "left") == 0) return 1;
    if (strcasecmp(text.c_str(), "right") == 0) return 2;
    if (strcasecmp(text.c_str(), "centre") == 0 || strcasecmp(text.c_str(), "center") == 0) return 0;
    return ParseInt(text, "--just");
}

}  // namespace

const char* const kSymbolOptionsHelp =
    "Symbol options:\n"
    "  --achk              the library adds the check digit or character\n"
    "  --schk, --no-schk   show (default) or hide the check character in the text\n"
    "  --no-text           no human-readable text\n"
    "  --orien N           0 horizontal, 1 and 2 vertical, 3 turned by 180 degrees\n"
    "  --nompc N           nominal size in percent (11 to 399)\n"
    "  --reduc N           bar width reduction in percent (negative: of the narrow module)\n"
    "  --brdr N            blank border of N x 20 units (0.2 mm)\n"
    "  --fcolour RRGGBB    bar and text colour (default 000000)\n"
    "  --bcolour RRGGBB    background colour (default FFFFFF)\n"
    "  --margi             margin indicators < and >\n"
    "  --hbear             bearer on the text side as well\n"
    "  --transp            transparent background\n"
    "  --ebear             bearers over the quiet zones\n"
    "  --ex1, --ex2        the symbology-specific options\n"
    "  --tshift N          moves the text towards the bars, percent of its height\n"
    "  --bsize N           bearer thickness in 0.01 mm\n"
    "  --xmils N           fixed module width in mils (0.001 inch)\n"
    "  --msize N           quiet zone: negative modules, positive 0.01 mm\n"
    "  --ratio N           wide-to-narrow ratio in tenths (20 to 30)\n"
    "  --cspace N          spread the text over the symbol, percent (10 to 100)\n"
    "  --just left|right|centre|N   text justification\n"
    "Font options:\n"
    "  --font NAME         face name (default Arial)\n"
    "  --font-size PT      size in points (default 10)\n"
    "  --bold, --italic\n";

SymbolRequest ParseSymbolArguments(const std::vector<std::string>& args, std::vector<std::string>* rest) {
    SymbolRequest r;
    BarInit(&r.params);
    std::memset(&r.font, 0, sizeof r.font);
    std::strcpy(r.font.lfFaceName, "Arial");
    r.font.lfHeight = 10;
    r.font.lfWeight = FW_NORMAL;

    std::vector<std::string> positional;
    bool optionsEnded = false;
    BarParams& p = r.params;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnded || a.size() < 2 || a.compare(0, 2, "--") != 0) {
            positional.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        auto value = [&]() -> const std::string& {
            if (i + 1 == args.size()) throw UsageError{a + " needs a value"};
            return args[++i];
        };
        auto number = [&]() { return ParseInt(value(), a.c_str()); };
        if (a == "--achk") p.achk = 1;
        else if (a == "--schk") p.schk = 1;
        else if (a == "--no-schk") p.schk = 0;
        else if (a == "--no-text") p.shtext = 0;
        else if (a == "--orien") p.orien = number();
        else if (a == "--nompc") p.nompc = number();
        else if (a == "--reduc") p.reduc = number();
        else if (a == "--brdr") p.brdr = number();
        else if (a == "--fcolour") p.fcolour = ParseColour(value(), "--fcolour");
        else if (a == "--bcolour") p.bcolour = ParseColour(value(), "--bcolour");
        else if (a == "--margi") p.flags |= KVX_FLAG_MARGI;
        else if (a == "--hbear") p.flags |= KVX_FLAG_HBEAR;
        else if (a == "--transp") p.flags |= KVX_FLAG_TRANSP;
        else if (a == "--ebear") p.flags |= KVX_FLAG_EBEAR;
        else if (a == "--ex1") p.flags |= KVX_FLAG_EX1;
        else if (a == "--ex2") p.flags |= KVX_FLAG_EX2;
        else if (a == "--tshift") p.tshift = number();
        else if (a == "--bsize") p.bsize = number();
        else if (a == "--xmils") p.xmils = number();
        else if (a == "--msize") p.msize = number();
        else if (a == "--ratio") p.ratio = number();
        else if (a == "--cspace") p.cspace = number();
        else if (a == "--just") p.just = ParseJust(value());
        else if (a == "--font") {
            const std::string& name = value();
            if (name.empty() || name.size() >= LF_FACESIZE)
                throw UsageError{"--font needs a face name of 1 to 31 characters"};
            std::strcpy(r.font.lfFaceName, name.c_str());
        } else if (a == "--font-size") {
            const int32_t size = number();
            if (size < 1 || size > 1000) throw UsageError{"--font-size must be from 1 to 1000 points"};
            r.font.lfHeight = size;
        } else if (a == "--bold") r.font.lfWeight = FW_BOLD;
        else if (a == "--italic") r.font.lfItalic = 1;
        else if (rest) {
            rest->push_back(a);
            // A command option with a value keeps its value beside it.
            if (i + 1 < args.size() && args[i + 1].compare(0, 2, "--") != 0) rest->push_back(args[++i]);
        } else
            throw UsageError{"unknown option '" + a + "'"};
    }
    if (positional.size() < 2) throw UsageError{"needs a symbology (number or name) and the data"};
    if (positional.size() > 2) throw UsageError{"unexpected argument '" + positional[2] + "'"};
    p.code = ParseCode(positional[0]);
    if (positional[1].size() > 80) throw UsageError{"the data holds at most 80 characters"};
    std::strcpy(p.data, positional[1].c_str());
    return r;
}

}  // namespace kvxcli
