// draw: writes a symbol to an image file, the format chosen by the file name's extension.
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "cli.h"
#include "symbol_options.h"

namespace kvxcli {
namespace {

// The file types by extension, as the library tells them apart.
struct FileFormat {
    const char* extension;
    const char* name;
    bool vector;  // sized in millimetres, not pixels
};

const FileFormat kFormats[] = {{".wmf", "placeable WMF", true}, {".bmp", "BMP", false}, {".dib", "BMP", false},
                               {".pcx", "PCX", false},          {".eps", "EPS", true},  {".png", "PNG", false},
                               {".gif", "GIF", false}};

const FileFormat* FormatOf(const std::string& file) {
    const char* dot = std::strrchr(file.c_str(), '.');
    for (const FileFormat& f : kFormats)
        if (dot != nullptr && strcasecmp(dot, f.extension) == 0) return &f;
    return nullptr;
}

struct DrawOptions {
    std::string output;
    const FileFormat* format = nullptr;
    bool sized = false;
    SIZE size{0, 0};
    int32_t dpi = 0;
    RECT rect{0, 0, 3500, 1500};
};

// "W" "x" "H" with whole numbers, or "L,T,R,B".
SIZE ParseSize(const std::string& text) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) throw UsageError{"--size must be WIDTHxHEIGHT in pixels, not '" + text + "'"};
    SIZE s{ParseInt(text.substr(0, x), "--size width"), ParseInt(text.substr(x + 1), "--size height")};
    if (s.cx < 1 || s.cy < 1 || s.cx > 20000 || s.cy > 20000)
        throw UsageError{"--size must be from 1x1 to 20000x20000 pixels"};
    return s;
}

RECT ParseRect(const std::string& text) {
    int32_t v[4];
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t comma = i < 3 ? text.find(',', start) : text.size();
        if (comma == std::string::npos) throw UsageError{"--rect must be LEFT,TOP,RIGHT,BOTTOM in 0.01 mm"};
        v[i] = ParseInt(text.substr(start, comma - start), "--rect");
        start = comma + 1;
    }
    return RECT{v[0], v[1], v[2], v[3]};
}

// Takes the draw command's own options out of args; the rest goes to the symbol parser.
DrawOptions TakeDrawOptions(const std::vector<std::string>& args, std::vector<std::string>* rest) {
    DrawOptions o;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool own = !optionsEnded && (a == "-o" || a == "--output" || a == "--size" || a == "--dpi" ||
                                           a == "--rect");
        if (a == "--") optionsEnded = true;
        if (!own) {
            rest->push_back(a);
            continue;
        }
        if (i + 1 == args.size()) throw UsageError{a + " needs a value"};
        const std::string& value = args[++i];
        if (a == "-o" || a == "--output") {
            o.output = value;
        } else if (a == "--size") {
            o.size = ParseSize(value);
            o.sized = true;
        } else if (a == "--dpi") {
            o.dpi = ParseInt(value, "--dpi");
            if (o.dpi < 1 || o.dpi > 10000) throw UsageError{"--dpi must be from 1 to 10000"};
        } else {
            o.rect = ParseRect(value);
        }
    }
    if (o.output.empty()) throw UsageError{"needs an output file: -o FILE (.png .bmp .gif .pcx .eps .wmf)"};
    o.format = FormatOf(o.output);
    if (o.format == nullptr)
        throw UsageError{"cannot tell the format of '" + o.output + "': use .png .bmp .gif .pcx .eps or .wmf"};
    if (o.sized && std::strcmp(o.format->extension, ".wmf") == 0)
        throw UsageError{"--size makes a bitmap: a .wmf file cannot be written at a pixel size"};
    return o;
}

int RunDraw(const std::vector<std::string>& args) {
    std::vector<std::string> symbolArgs;
    const DrawOptions o = TakeDrawOptions(args, &symbolArgs);
    SymbolRequest r = ParseSymbolArguments(symbolArgs, nullptr);
    if (o.dpi > 0) SetDpi(o.dpi, o.dpi);
    int32_t dpiX = 0, dpiY = 0;
    GetDpi(&dpiX, &dpiY);

    RECT rect = o.rect;
    SIZE size = o.size;
    const int32_t result = o.sized ? BarCodef2(nullptr, nullptr, &rect, &r.font, &size, &r.params, o.output.c_str())
                                   : BarCodef(nullptr, &rect, &r.font, &r.params, o.output.c_str());
    if (result == 0) {
        const int32_t code = r.params.errcode > 0 ? r.params.errcode : KVX_ERR_FILE;
        std::fprintf(stderr, "korvexa: %s: %s\n", o.output.c_str(), ErrorText(code).c_str());
        return 1;
    }
    const char* format = o.format->name;
    if (o.sized) {
        std::printf("%s %dx%d pixels: %s\n", format, size.cx, size.cy, o.output.c_str());
    } else if (o.format->vector) {
        std::printf("%s %.2fx%.2f mm: %s\n", format, r.params.width / 100.0, r.params.height / 100.0,
                    o.output.c_str());
    } else {
        // Pixel size of the bitmap the file was made from, as the bitmap export sizes it.
        const int32_t W = rect.right - rect.left, H = rect.bottom > rect.top ? rect.bottom - rect.top : rect.top - rect.bottom;
        const uint32_t w = static_cast<uint32_t>(dpiX * W) / 2540u;
        const uint32_t h = static_cast<uint32_t>(dpiY * H) / 2540u;
        std::printf("%s %ux%u pixels at %d dpi: %s\n", format, w % 16 ? w + 16 - w % 16 : w, h, dpiX,
                    o.output.c_str());
    }
    return 0;
}

const std::string kHelp = std::string(
    "Draws a symbol into an image file. The format follows the extension of FILE:\n"
    ".png .bmp .gif .pcx (bitmaps at the resolution of --dpi), .eps (vector PostScript),\n"
    ".wmf (placeable Windows metafile).\n\n"
    "Draw options:\n"
    "  -o, --output FILE   the file to write (replaced only when complete)\n"
    "  --rect L,T,R,B      drawing rectangle in 0.01 mm (default 0,0,3500,1500)\n"
    "  --size WxH          render to exactly W x H pixels (not for .wmf)\n"
    "  --dpi N             resolution of bitmap files (default 600)\n\n") +
    kSymbolOptionsHelp +
    "\nExamples:\n"
    "  korvexa draw \"Code 39\" HELLO -o hello.png\n"
    "  korvexa draw 8 CODE39 --achk --dpi 300 -o code39.gif\n"
    "  korvexa draw code39 LABEL --rect 0,0,6000,2000 -o label.eps\n"
    "  korvexa draw 8 ABC --size 400x120 -o small.bmp\n";

const bool kRegistered = RegisterCommand({"draw", "draw CODE DATA -o FILE [options]", kHelp.c_str(), RunDraw});

}  // namespace
}  // namespace kvxcli
