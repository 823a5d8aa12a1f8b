// Glyph pixels come from the font file alone: a fontconfig configuration that switches hinting,
// autohinting, subpixel order, emboldening and a slant on draws exactly the same text, raster and
// vector. The configured drawing runs in a child process, which reads the configuration from
// FONTCONFIG_FILE before its first font request.
#include <cairo-svg.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>

#include "platform_fixture.h"

namespace {
using namespace kvx::win;
using kvxtest::Canvas;
using kvxtest::PlatformTest;

// Everything a machine's configuration could change, switched on for every font.
constexpr const char* kLoudConfig = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <match target="font">
    <edit name="antialias" mode="assign"><bool>true</bool></edit>
    <edit name="hinting" mode="assign"><bool>true</bool></edit>
    <edit name="hintstyle" mode="assign"><const>hintfull</const></edit>
    <edit name="autohint" mode="assign"><bool>true</bool></edit>
    <edit name="rgba" mode="assign"><const>rgb</const></edit>
    <edit name="lcdfilter" mode="assign"><const>lcdlight</const></edit>
    <edit name="embolden" mode="assign"><bool>true</bool></edit>
    <edit name="embeddedbitmap" mode="assign"><bool>true</bool></edit>
    <edit name="matrix" mode="assign"><matrix><double>1</double><double>0.3</double><double>0</double><double>1</double></matrix></edit>
  </match>
</fontconfig>
)";

struct Run {
    const char* text;
    int height, escapement, weight;
    bool italic;
    const char* face;
};

// Small and large, bold, italic, turned, three families: the text the engine draws, and more.
constexpr Run kRuns[] = {
    {"5901234", -11, 0, FW_NORMAL, false, "Arial"},
    {"123457", 16, 0, FW_BOLD, false, "Arial"},
    {"Kv\xe9", -30, 0, FW_NORMAL, true, "Arial"},
    {"ISBN", -14, 900, FW_NORMAL, false, "Arial"},
    {"0123", -13, 0, FW_NORMAL, false, "Times New Roman"},
    {"0123", -13, 0, FW_BOLD, false, "Courier New"},
};

void DrawRuns(HDC dc) {
    int y = 4;
    for (const Run& r : kRuns) {
        LOGFONTA lf{};
        lf.lfHeight = r.height;
        lf.lfEscapement = lf.lfOrientation = r.escapement;
        lf.lfWeight = r.weight;
        lf.lfItalic = r.italic ? 1 : 0;
        std::strcpy(lf.lfFaceName, r.face);
        HFONT f = CreateFontIndirectA(&lf);
        HGDIOBJ old = SelectObject(dc, f);
        SetBkMode(dc, TRANSPARENT);
        SetTextAlign(dc, TA_LEFT | TA_TOP);
        ExtTextOutA(dc, r.escapement == 0 ? 4 : 200, r.escapement == 0 ? y : 90, 0, nullptr, r.text,
                    static_cast<UINT>(std::strlen(r.text)), nullptr);
        SelectObject(dc, old);
        DeleteObject(f);
        if (r.escapement == 0) y += 20;
    }
}

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The bytes of the runs on a monochrome and a colour bitmap, and as SVG through a cairo context.
std::string DrawProbe() {
    std::string out;
    for (const bool colour : {false, true}) {
        Canvas c(240, 140, colour);
        DrawRuns(c.dc());
        std::string bits(static_cast<size_t>(GetBitmapBits(c.bitmap(), 0, nullptr)), '\0');
        GetBitmapBits(c.bitmap(), static_cast<LONG>(bits.size()), bits.data());
        out += bits;
    }
    std::string svg;
    cairo_surface_t* surface = cairo_svg_surface_create_for_stream(AppendToString, &svg, 240, 140);
    cairo_t* cr = cairo_create(surface);
    HDC dc = CreateCairoDC(cr, 96, 96);
    DrawRuns(dc);
    DeleteDC(dc);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    // Surface ids count the surfaces the process has made; they name no glyph.
    return out + std::regex_replace(svg, std::regex("surface[0-9]+"), "surface");
}

// Whether fontconfig itself now asks for the loud settings: else the child proves nothing.
bool LoudSettingsInEffect() {
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>("Arial"));
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, p, &result);
    FcPatternDestroy(p);
    FcBool embolden = FcFalse, autohint = FcFalse;
    const bool loud = match != nullptr && FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden) == FcResultMatch &&
                      embolden && FcPatternGetBool(match, FC_AUTOHINT, 0, &autohint) == FcResultMatch && autohint;
    if (match != nullptr) FcPatternDestroy(match);
    return loud;
}

// Where parent and child meet: named by the parent, which passes the name on to the child.
std::string ProbeBase() {
    if (const char* inherited = std::getenv("KVX_TEXT_PROBE")) return inherited;
    const char* dir = std::getenv("TMPDIR");
    const std::string base = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/kvx_text_" + std::to_string(getpid());
    setenv("KVX_TEXT_PROBE", base.c_str(), 1);
    return base;
}

class TextSettingsTest : public PlatformTest {};

TEST_F(TextSettingsTest, FontconfigRenderingSettingsChangeNoPixel) {
    const std::string plain = DrawProbe();
    const std::string base = ProbeBase(), config = base + ".conf", result = base + ".bin";
    std::ofstream(config) << kLoudConfig;
    std::remove(result.c_str());

    const char* before = std::getenv("FONTCONFIG_FILE");
    const std::string saved = before != nullptr ? before : "";
    setenv("FONTCONFIG_FILE", config.c_str(), 1);
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, which reads the configuration
    EXPECT_EXIT(
        {
            std::ofstream out(result, std::ios::binary);
            out << (LoudSettingsInEffect() ? '1' : '0') << DrawProbe();
            out.close();
            std::_Exit(out ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    if (before != nullptr)
        setenv("FONTCONFIG_FILE", saved.c_str(), 1);
    else
        unsetenv("FONTCONFIG_FILE");

    std::ifstream in(result, std::ios::binary);
    const std::string loud((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(result.c_str());
    std::remove(config.c_str());
    unsetenv("KVX_TEXT_PROBE");
    ASSERT_FALSE(loud.empty()) << "the child wrote nothing";
    EXPECT_EQ(loud[0], '1') << "the child's fontconfig did not take the configuration";
    EXPECT_EQ(loud.size() - 1, plain.size());
    EXPECT_TRUE(loud.compare(1, std::string::npos, plain) == 0) << "the configuration changed the glyphs";
}

}  // namespace
