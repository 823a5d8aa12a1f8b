#include "symbol_options.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>

#include "korvexa_platform.h"
#include "symbology_names.h"

namespace kvxcli {
namespace {

constexpr size_t kMaxData = 80;  // characters the library draws

KvxCOLORREF ParseColour(const std::string& text, const char* what) {
    std::string hex = text;
    if (!hex.empty() && hex[0] == '#') hex.erase(0, 1);
    if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        throw UsageError{std::string(what) + " must be a colour RRGGBB in hexadecimal, not '" + text + "'"};
    const unsigned long v = std::strtoul(hex.c_str(), nullptr, 16);
    return KVX_RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

int32_t ParseJust(const std::string& text) {
    if (strcasecmp(text.c_str(), "left") == 0) return 1;
    if (strcasecmp(text.c_str(), "right") == 0) return 2;
    if (strcasecmp(text.c_str(), "centre") == 0 || strcasecmp(text.c_str(), "center") == 0) return 0;
    return ParseInt(text, "--just");
}

}  // namespace

SymbolOptions::SymbolOptions() {
    BarInit(&request_.params);
    std::memset(&request_.font, 0, sizeof request_.font);
    std::strcpy(request_.font.lfFaceName, "Arial");
    request_.font.lfHeight = 10;
    request_.font.lfWeight = KVX_FW_NORMAL;
}

void SymbolOptions::AddTo(Arguments& a) {
    BarParams& p = request_.params;
    KvxLOGFONTA& f = request_.font;
    auto number = [](int32_t& field, const char* name) {
        return [&field, name](const std::string& v) { field = ParseInt(v, name); };
    };
    auto bit = [&p](int32_t flag) { return [&p, flag] { p.flags |= flag; }; };
    a.Section("Symbol options");
    SymbolRequest& r = request_;
    // An option the tool's per-symbology defaults give way to.
    auto chosen = [](int32_t& field, bool& given, int32_t value) {
        return [&field, &given, value] {
            field = value;
            given = true;
        };
    };
    a.Flag("achk", 0, "the library adds the check digit or character (Code 93: the default)",
           chosen(p.achk, r.achkGiven, 1));
    a.Flag("no-achk", 0, "no check character added (Code 93 draws its C and K without it)", chosen(p.achk, r.achkGiven, 0));
    a.Flag("schk", 0, "show the check character in the text (default, except Code 93)", chosen(p.schk, r.schkGiven, 1));
    a.Flag("no-schk", 0, "hide the check character in the text", chosen(p.schk, r.schkGiven, 0));
    a.Flag("no-text", 0, "no human-readable text", [&p] { p.shtext = 0; });
    a.Value("orien", 0, "N", "0 horizontal, 1 and 2 vertical, 3 turned by 180 degrees", number(p.orien, "--orien"));
    a.Value("nompc", 0, "N", "nominal size in percent (11 to 399)", number(p.nompc, "--nompc"));
    a.Value("reduc", 0, "N", "bar width reduction in percent (negative: of the narrow module)",
            number(p.reduc, "--reduc"));
    a.Value("brdr", 0, "N", "blank border of N x 20 units (0.2 mm)", number(p.brdr, "--brdr"));
    a.Value("fcolour", 0, "RRGGBB", "bar and text colour (default 000000)",
            [&p](const std::string& v) { p.fcolour = ParseColour(v, "--fcolour"); });
    a.Value("bcolour", 0, "RRGGBB", "background colour (default FFFFFF)",
            [&p](const std::string& v) { p.bcolour = ParseColour(v, "--bcolour"); });
    a.Flag("margi", 0, "margin indicators < and >", bit(KVX_FLAG_MARGI));
    a.Flag("hbear", 0, "bearer on the text side as well", bit(KVX_FLAG_HBEAR));
    a.Flag("transp", 0, "transparent background", bit(KVX_FLAG_TRANSP));
    a.Flag("ebear", 0, "bearers over the quiet zones", bit(KVX_FLAG_EBEAR));
    a.Flag("ex1", 0, "the first symbology-specific option ('korvexa info CODE' says what it does)", bit(KVX_FLAG_EX1));
    a.Flag("ex2", 0, "the second symbology-specific option ('korvexa info CODE' says what it does)", bit(KVX_FLAG_EX2));
    a.Value("tshift", 0, "N", "moves the text towards the bars, percent of its height", number(p.tshift, "--tshift"));
    a.Value("bsize", 0, "N", "bearer thickness in 0.01 mm", number(p.bsize, "--bsize"));
    a.Value("xmils", 0, "N", "fixed module width in mils (0.001 inch)", number(p.xmils, "--xmils"));
    a.Value("msize", 0, "N", "quiet zone: negative modules, positive 0.01 mm", number(p.msize, "--msize"));
    a.Value("ratio", 0, "N", "wide-to-narrow ratio in tenths (20 to 30)", [&r](const std::string& v) {
        r.params.ratio = ParseInt(v, "--ratio");
        r.ratioGiven = true;
    });
    a.Value("cspace", 0, "N", "spread the text over the symbol, percent (10 to 100)", number(p.cspace, "--cspace"));
    a.Value("just", 0, "left|right|centre", "text justification (or its number)",
            [&p](const std::string& v) { p.just = ParseJust(v); });
    a.Section("Font options");
    a.Value("font", 0, "NAME", "face name (default Arial)", [&f](const std::string& name) {
        if (name.empty() || name.size() >= KVX_LF_FACESIZE)
            throw UsageError{"--font needs a face name of 1 to 31 characters"};
        std::strcpy(f.lfFaceName, name.c_str());
    });
    a.Value("font-size", 0, "PT", "size in points (default 10)", [&f](const std::string& v) {
        const int32_t size = ParseInt(v, "--font-size");
        if (size < 1 || size > 1000) throw UsageError{"--font-size must be from 1 to 1000 points"};
        f.lfHeight = size;
    });
    a.Flag("bold", 0, "bold text", [&f] { f.lfWeight = KVX_FW_BOLD; });
    a.Flag("italic", 0, "italic text", [&f] { f.lfItalic = 1; });
    a.Section("Data");
    a.Value("encoding", 0, "NAME", "utf-8 (default: converted to Windows-1252) or windows-1252 (taken as is)",
            [this](const std::string& v) {
                if (strcasecmp(v.c_str(), "utf-8") == 0 || strcasecmp(v.c_str(), "utf8") == 0) {
                    utf8_ = true;
                } else if (strcasecmp(v.c_str(), "windows-1252") == 0 || strcasecmp(v.c_str(), "cp1252") == 0) {
                    utf8_ = false;
                } else {
                    throw UsageError{"--encoding must be utf-8 or windows-1252, not '" + v + "'"};
                }
            });
    a.Flag("esc", 0,
           "read escape sequences in the data: \\t \\n \\r \\e \\G \\0 \\xNN \\dNNN \\\\, and \\^1 to "
           "\\^4 for FNC1 to FNC4 (the list below)",
           [this] { escapes_ = true; });
    std::string table = "Escape sequences of --esc (an error names a wrong one and its position):\n";
    for (size_t i = 0; i < kEscapeRowCount; ++i) {
        char line[96];
        std::snprintf(line, sizeof line, "  %-7s %s\n", kEscapeRows[i].sequence, kEscapeRows[i].meaning);
        table += line;
    }
    a.Note(table);
}

TypedData SymbolOptions::Read(const std::string& text) const {
    std::string data = text;
    if (text == "-") {
        data.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        if (utf8_) data = WithoutByteOrderMark(std::move(data));
        if (!data.empty() && data.back() == '\n') data.pop_back();
        if (!data.empty() && data.back() == '\r') data.pop_back();
    }
    return Convert(data);
}

std::string WithoutByteOrderMark(std::string text) {
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    return text;
}

TypedData SymbolOptions::Convert(const std::string& text) const { return ReadTyped(text, utf8_, escapes_); }

void SymbolOptions::SetSymbol(const std::string& code, const std::string& data) {
    request_.params.code = ParseCode(code);
    request_.typed = Read(data);
    PrepareRequest(request_);
}

void PrepareRequest(SymbolRequest& r) {
    BarParams& p = r.params;
    SetData(p, LibraryBytes(p.code, r.typed));
    const bool code93 = p.code == 36 || p.code == 37;
    if (code93 && !r.achkGiven) p.achk = 1;
    // Readers take C and K off what they report, so the text leaves them out too.
    if (code93 && !r.schkGiven) p.schk = 0;
    // Its wide elements are three modules: above a ratio of 2.0 they would be 3.5 narrow ones.
    if (p.code == 39 && !r.ratioGiven) p.ratio = 20;
}

void SetData(BarParams& params, const std::string& data) {
    if (data.size() > kMaxData)
        throw Failure{"the data holds at most 80 characters, this has " + std::to_string(data.size())};
    if (data.find('\0') != std::string::npos) throw Failure{"the data holds a NUL character"};
    std::memcpy(params.data, data.c_str(), data.size() + 1);
}

}  // namespace kvxcli
