// Fonts of any size a host's record can ask for: glyphs are drawn at most kMaxEmPixels an em on
// any device, so that FreeType's own limit is never reached (cairo lost memory for each font
// beyond it and put its context into an error) and a glyph's mask stays a few megabytes.
#include <cairo.h>

#include <cstring>
#include <limits>

#include "platform/gdi/fonts.h"
#include "platform_fixture.h"

namespace {
using namespace kvx::win;
using kvxtest::Canvas;
using kvxtest::PlatformTest;

constexpr double kCapPerEm = 1409.0 / 2048;  // Liberation Sans
constexpr LONG kMin = std::numeric_limits<LONG>::min();

LOGFONTA Arial(LONG height, LONG width = 0) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    std::strcpy(lf.lfFaceName, "Arial");
    return lf;
}

// The height of the ink of "H" drawn at the canvas's top left.
int InkHeight(Canvas& c, const LOGFONTA& lf) {
    HFONT f = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(c.dc(), f);
    SetTextAlign(c.dc(), TA_LEFT | TA_TOP);
    SetBkMode(c.dc(), TRANSPARENT);
    EXPECT_TRUE(ExtTextOutA(c.dc(), 0, 0, 0, nullptr, "H", 1, nullptr));
    SelectObject(c.dc(), old);
    DeleteObject(f);
    int top = -1, bottom = -1;
    const std::vector<std::string> rows = c.Rows();
    for (int y = 0; y < static_cast<int>(rows.size()); ++y)
        if (rows[y].find('#') != std::string::npos) {
            if (top < 0) top = y;
            bottom = y + 1;
        }
    return top < 0 ? 0 : bottom - top;
}

class TextLimits : public PlatformTest {};

TEST_F(TextLimits, HugeFontsDrawAtTheLargestEm) {
    const int largest = static_cast<int>(kCapPerEm * kvx::gdi::kMaxEmPixels);
    const struct {
        const char* why;
        LOGFONTA font;
        int windowExt;  // logical units the viewport of 1 unit stands for
        int inkHeight;
    } rows[] = {
        {"an em of 100000 pixels", Arial(-100000), 1, largest},
        {"an em of INT_MIN pixels, whose size no int holds", Arial(kMin), 1, largest},
        {"an em of 10 units on a DC that makes a unit 100000 pixels", Arial(-10), 100000, largest},
        {"60 pixels with a width of INT_MIN units: the height stays", Arial(-60, kMin), 1,
         static_cast<int>(kCapPerEm * 60 + 0.5)},
        {"an em of 2048 pixels as asked", Arial(-2048), 1, largest},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        Canvas c(2400, 2000);  // the baseline of an em of 2048 lies 1854 pixels down
        SetMapMode(c.dc(), MM_ANISOTROPIC);
        SetViewportExtEx(c.dc(), row.windowExt, row.windowExt, nullptr);
        EXPECT_NEAR(InkHeight(c, row.font), row.inkHeight, 2);
    }
}

TEST_F(TextLimits, HugeFontsLeaveACairoContextDrawing) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, 1000, 1000);  // a host's context whose unit is 1000 pixels
    HDC dc = CreateCairoDC(cr, 96, 96);
    ASSERT_NE(dc, nullptr);
    for (const LOGFONTA& lf : {Arial(-100), Arial(-10, 1 << 30), Arial(kMin, kMin)}) {
        HFONT f = CreateFontIndirectA(&lf);
        HGDIOBJ old = SelectObject(dc, f);
        EXPECT_TRUE(ExtTextOutA(dc, 0, 0, 0, nullptr, "Hello", 5, nullptr));
        SelectObject(dc, old);
        DeleteObject(f);
        EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS) << cairo_status_to_string(cairo_status(cr));
    }
    DeleteDC(dc);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

}  // namespace
