// Text: where ExtTextOutA puts glyphs for each alignment and escapement, font heights and styles,
// clipping, advance arrays, and the faces fontconfig gives for Windows font names.
#include <cairo-ft.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/gdi/fonts.h"
#include "platform_fixture.h"
#include "support/symbol_image.h"

namespace {
using namespace kvx::win;
using kvxtest::Canvas;
using kvxtest::PlatformTest;

// Liberation Sans (metric-compatible with Arial), in em units: cap height, Windows ascent and descent.
constexpr double kCapPerEm = 1409.0 / 2048;
constexpr double kAscentPerEm = 1854.0 / 2048;
constexpr double kCellPerEm = (1854.0 + 434.0) / 2048;

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // right and bottom exclusive
    bool Empty() const { return right < 0; }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

Box DarkBox(const std::vector<std::string>& rows, char ink = '#') {
    Box b;
    for (int y = 0; y < static_cast<int>(rows.size()); ++y)
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x)
            if (rows[y][x] == ink) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x + 1);
                b.bottom = std::max(b.bottom, y + 1);
            }
    return b;
}

LOGFONTA Arial(int height, int escapement = 0, int weight = FW_NORMAL, bool italic = false) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfEscapement = escapement;
    lf.lfOrientation = escapement;
    lf.lfWeight = weight;
    lf.lfItalic = italic ? 1 : 0;
    std::strcpy(lf.lfFaceName, "Arial");
    return lf;
}

// Draws text on the canvas with the font, alignment and transparent background; returns the box.
Box Draw(Canvas& c, const LOGFONTA& lf, UINT align, int x, int y, const char* text, UINT options = 0,
         const RECT* rect = nullptr, const int* dx = nullptr) {
    HFONT f = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(c.dc(), f);
    SetTextAlign(c.dc(), align);
    SetBkMode(c.dc(), TRANSPARENT);
    EXPECT_TRUE(ExtTextOutA(c.dc(), x, y, options, rect, text, static_cast<UINT>(std::strlen(text)), dx));
    SelectObject(c.dc(), old);
    DeleteObject(f);
    return DarkBox(c.Rows());
}

class TextTest : public PlatformTest {};

TEST_F(TextTest, ArialResolvesToLiberationSansAndFacesAreCached) {
    struct Row {
        const char* face;
        int weight;
        bool italic;
        const char* family;
        const char* style;
    };
    const Row rows[] = {
        {"Arial", FW_NORMAL, false, "Liberation Sans", "Regular"},
        {"Arial", FW_BOLD, false, "Liberation Sans", "Bold"},
        {"Arial", FW_NORMAL, true, "Liberation Sans", "Italic"},
        {"arial", FW_BOLD, true, "Liberation Sans", "Bold Italic"},
        {"Times New Roman", FW_NORMAL, false, "Liberation Serif", "Regular"},
        {"Courier New", FW_NORMAL, false, "Liberation Mono", "Regular"},
    };
    for (const Row& r : rows) {
        LOGFONTA lf = Arial(-20, 0, r.weight, r.italic);
        std::strcpy(lf.lfFaceName, r.face);
        const std::shared_ptr<const kvx::gdi::FaceInfo> held = kvx::gdi::ResolveFace(lf);
        const kvx::gdi::FaceInfo& face = *held;
        ASSERT_NE(face.face, nullptr);
        EXPECT_EQ(kvx::gdi::ResolveFace(lf).get(), &face) << "the match is kept";
        std::thread([&] { EXPECT_EQ(kvx::gdi::ResolveFace(lf).get(), &face) << "one match for every thread"; }).join();
        cairo_matrix_t m, id;
        cairo_matrix_init_scale(&m, 20, 20);
        cairo_matrix_init_identity(&id);
        cairo_font_options_t* o = cairo_font_options_create();
        cairo_scaled_font_t* sf = cairo_scaled_font_create(face.face, &m, &id, o);
        FT_Face ft = cairo_ft_scaled_font_lock_face(sf);
        ASSERT_NE(ft, nullptr);
        EXPECT_STREQ(ft->family_name, r.family) << r.face;
        EXPECT_STREQ(ft->style_name, r.style) << r.face;
        cairo_ft_scaled_font_unlock_face(sf);
        cairo_scaled_font_destroy(sf);
        cairo_font_options_destroy(o);
    }
    LOGFONTA a = Arial(-20), b = Arial(-99, 900);
    EXPECT_EQ(kvx::gdi::ResolveFace(a).get(), kvx::gdi::ResolveFace(b).get()) << "size and angle share a face";
}

struct AlignCase {
    const char* why;
    UINT align;
    // Expected box edges relative to the reference point, in em; NaN: not checked.
    double left, right, top, bottom;
};

TEST_F(TextTest, AlignmentPlacesTheTextAroundTheReferencePoint) {
    const int em = 40, x = 150, y = 60;
    Canvas probe(300, 120);
    const int width = Draw(probe, Arial(-em), TA_LEFT | TA_TOP, 0, 0, "HHH").Width();
    const double w = static_cast<double>(width) / em;
    const double capTop = kAscentPerEm - kCapPerEm;  // below the cell top
    const double nan = std::nan("");
    // "H" has side bearings of about 0.08 em.
    const AlignCase cases[] = {
        {"left top", TA_LEFT | TA_TOP, 0.08, nan, capTop, kAscentPerEm},
        {"left baseline", TA_LEFT | TA_BASELINE, 0.08, nan, -kCapPerEm, 0},
        {"left bottom", TA_LEFT | TA_BOTTOM, 0.08, nan, -kCapPerEm - (kCellPerEm - kAscentPerEm), -(kCellPerEm - kAscentPerEm)},
        {"right top", TA_RIGHT | TA_TOP, nan, -0.08, capTop, kAscentPerEm},
        {"right baseline", TA_RIGHT | TA_BASELINE, nan, -0.08, -kCapPerEm, 0},
        {"centre top", TA_CENTER | TA_TOP, -w / 2, w / 2, capTop, kAscentPerEm},
        {"centre baseline", TA_CENTER | TA_BASELINE, -w / 2, w / 2, -kCapPerEm, 0},
    };
    for (const AlignCase& c : cases) {
        Canvas canvas(300, 120);
        const Box b = Draw(canvas, Arial(-em), c.align, x, y, "HHH");
        ASSERT_FALSE(b.Empty()) << c.why;
        EXPECT_EQ(b.Width(), width) << c.why << ": the same pixels wherever the line starts";
        EXPECT_NEAR(b.Height(), kCapPerEm * em, 1.5) << c.why;
        if (!std::isnan(c.left)) EXPECT_NEAR(b.left, x + c.left * em, 2) << c.why;
        if (!std::isnan(c.right)) EXPECT_NEAR(b.right, x + c.right * em, 2) << c.why;
        EXPECT_NEAR(b.top, y + c.top * em, 1.5) << c.why;
        EXPECT_NEAR(b.bottom, y + c.bottom * em, 1.5) << c.why;
    }
}

TEST_F(TextTest, EscapementTurnsTheTextCounterClockwiseAboutTheReferencePoint) {
    const int em = 30, x = 100, y = 100;
    Canvas probe(200, 200);
    const Box flat = Draw(probe, Arial(-em), TA_LEFT | TA_BASELINE, 20, 100, "HHH");
    const int len = flat.Width(), cap = flat.Height();
    struct Row {
        int escapement;
        // The box of the turned text from the reference point: along the baseline and up the glyphs.
        int left, top, right, bottom;
    };
    const int lsb = flat.left - 20;
    const Row rows[] = {
        {0, x + lsb, y - cap, x + lsb + len, y},
        {900, x - cap, y - lsb - len, x, y - lsb},   // reads upwards, glyph tops to the left
        {1800, x - lsb - len, y, x - lsb, y + cap},  // upside down, leftwards
        {2700, x, y + lsb, x + cap, y + lsb + len},  // reads downwards, glyph tops to the right
    };
    for (const Row& r : rows) {
        Canvas c(200, 200);
        const Box b = Draw(c, Arial(-em, r.escapement), TA_LEFT | TA_BASELINE, x, y, "HHH");
        EXPECT_NEAR(b.left, r.left, 1.5) << r.escapement;
        EXPECT_NEAR(b.top, r.top, 1.5) << r.escapement;
        EXPECT_NEAR(b.right, r.right, 1.5) << r.escapement;
        EXPECT_NEAR(b.bottom, r.bottom, 1.5) << r.escapement;
    }
}

TEST_F(TextTest, TurnedTextIsLegible) {
    // All four escapements on one picture, written for a look into
    // $KVX_TEST_PICTURES/turned_text.png when that folder is given.
    Canvas c(260, 260);
    const int cx = 130, cy = 130;
    for (const int esc : {0, 900, 1800, 2700}) {
        const LOGFONTA lf = Arial(-22, esc, esc == 900 ? FW_BOLD : FW_NORMAL);
        HFONT f = CreateFontIndirectA(&lf);
        HGDIOBJ old = SelectObject(c.dc(), f);
        SetTextAlign(c.dc(), TA_LEFT | TA_BASELINE);
        SetBkMode(c.dc(), TRANSPARENT);
        const double a = esc / 10.0 * M_PI / 180;
        const int x = cx + static_cast<int>(std::lround(20 * std::cos(a))), y = cy - static_cast<int>(std::lround(20 * std::sin(a)));
        ExtTextOutA(c.dc(), x, y, 0, nullptr, "Korvexa 12", 10, nullptr);
        SelectObject(c.dc(), old);
        DeleteObject(f);
    }
    kvxtest::GreyImage img;
    img.width = c.width();
    img.height = c.height();
    for (const std::string& row : c.Rows())
        for (char ch : row) img.pixels.push_back(ch == '#' ? 0 : 255);
    if (const char* folder = std::getenv("KVX_TEST_PICTURES"))
        EXPECT_TRUE(kvxtest::WritePng(img, std::string(folder) + "/turned_text.png"));
    // Each arm of the cross holds text, and the centre is clear.
    const std::vector<std::string> rows = c.Rows();
    auto inkIn = [&](int l, int t, int r, int b) {
        int n = 0;
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) n += rows[y][x] == '#';
        return n;
    };
    EXPECT_GT(inkIn(150, 100, 260, 130), 100) << "0: right arm, above the baseline";
    EXPECT_GT(inkIn(100, 0, 130, 110), 100) << "900: upper arm, left of the baseline";
    EXPECT_GT(inkIn(0, 130, 110, 160), 100) << "1800: left arm, below the baseline";
    EXPECT_GT(inkIn(130, 150, 160, 260), 100) << "2700: lower arm, right of the baseline";
    EXPECT_EQ(inkIn(115, 115, 145, 145), 0);
}

TEST_F(TextTest, PositiveHeightIsTheCellNegativeTheCharacterHeight) {
    Canvas a(300, 120), b(300, 120);
    const Box cell = Draw(a, Arial(60), TA_LEFT | TA_TOP, 10, 10, "H");
    const Box character = Draw(b, Arial(-60), TA_LEFT | TA_TOP, 10, 10, "H");
    EXPECT_NEAR(character.Height(), kCapPerEm * 60, 1.5);
    EXPECT_NEAR(cell.Height(), kCapPerEm * 60 / kCellPerEm, 1.5);
    // Measured extents are the cell, in logical units.
    const LOGFONTA lf = Arial(60);
    HFONT f = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(a.dc(), f);
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32A(a.dc(), "H", 1, &size));
    EXPECT_EQ(size.cy, 60);
    SetMapMode(a.dc(), MM_ANISOTROPIC);
    SetWindowExtEx(a.dc(), 10, 10, nullptr);
    SetViewportExtEx(a.dc(), 20, 20, nullptr);
    ASSERT_TRUE(GetTextExtentPoint32A(a.dc(), "H", 1, &size));
    EXPECT_EQ(size.cy, 60) << "logical units whatever the scale";
    SelectObject(a.dc(), old);
    DeleteObject(f);
}

TEST_F(TextTest, ExtentsAreTheAdvancesInLogicalUnits) {
    // "H" advances 1479/2048 em: 28.9 pixels at a 40-pixel em, so three make 87.
    Canvas c(10, 10);
    const LOGFONTA lf = Arial(-40);
    HFONT f = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(c.dc(), f);
    SIZE s{};
    ASSERT_TRUE(GetTextExtentPoint32A(c.dc(), "HHH", 3, &s));
    EXPECT_NEAR(s.cx, 3 * 1479.0 / 2048 * 40, 1);
    EXPECT_EQ(s.cy, static_cast<LONG>(std::lround(kCellPerEm * 40)));
    // Through a doubling mapping the font is twice as big on the device, the same in logical units.
    SetMapMode(c.dc(), MM_ANISOTROPIC);
    SetViewportExtEx(c.dc(), 2, 2, nullptr);
    SIZE t{};
    ASSERT_TRUE(GetTextExtentPoint32A(c.dc(), "HHH", 3, &t));
    EXPECT_NEAR(t.cx, s.cx, 1);
    EXPECT_NEAR(t.cy, s.cy, 1);
    // A metafile DC measures in its logical units too.
    HDC m = CreateMetaFileA(nullptr);
    HGDIOBJ mOld = SelectObject(m, f);
    SIZE u{};
    ASSERT_TRUE(GetTextExtentPoint32A(m, "HHH", 3, &u));
    EXPECT_NEAR(u.cx, s.cx, 1);
    SelectObject(m, mOld);
    DeleteMetaFile(CloseMetaFile(m));
    SelectObject(c.dc(), old);
    DeleteObject(f);
}

TEST_F(TextTest, FontHeightIsInLogicalUnits) {
    // A tenth of a pixel per unit: a 400-unit character height is 40 pixels.
    Canvas c(300, 120);
    SetMapMode(c.dc(), MM_ANISOTROPIC);
    SetWindowExtEx(c.dc(), 3000, 1200, nullptr);
    SetViewportExtEx(c.dc(), 300, 120, nullptr);
    const Box b = Draw(c, Arial(-400), TA_LEFT | TA_BASELINE, 100, 800, "H");
    EXPECT_NEAR(b.Height(), kCapPerEm * 40, 1.5);
    EXPECT_NEAR(b.bottom, 80, 1);
    EXPECT_NEAR(b.left, 10 + 0.08 * 40, 2);
}

TEST_F(TextTest, WeightAndItalicChangeTheGlyphs) {
    Canvas normal(300, 100), bold(300, 100), italic(300, 100);
    Draw(normal, Arial(-40), TA_LEFT | TA_TOP, 10, 10, "lllll");
    Draw(bold, Arial(-40, 0, FW_BOLD), TA_LEFT | TA_TOP, 10, 10, "lllll");
    Draw(italic, Arial(-40, 0, FW_NORMAL, true), TA_LEFT | TA_TOP, 10, 10, "l");
    EXPECT_GT(bold.CountDark(), normal.CountDark() * 115 / 100) << "bold stems are wider";
    // An upright l has the same columns top and bottom; an italic one leans right.
    const std::vector<std::string> rows = italic.Rows();
    const Box box = DarkBox(rows);
    auto firstInk = [&](int y) { return static_cast<int>(rows[y].find('#')); };
    EXPECT_GT(firstInk(box.top + 1) - firstInk(box.bottom - 2), 4);
}

TEST_F(TextTest, ClippedTextStaysInsideItsRectangle) {
    Canvas full(300, 100), clipped(300, 100);
    const Box all = Draw(full, Arial(-40), TA_LEFT | TA_TOP, 10, 10, "HHHHH");
    const RECT clip{30, 20, 90, 35};
    const Box in = Draw(clipped, Arial(-40), TA_LEFT | TA_TOP, 10, 10, "HHHHH", ETO_CLIPPED, &clip);
    ASSERT_FALSE(in.Empty());
    EXPECT_GE(in.left, clip.left);
    EXPECT_GE(in.top, clip.top);
    EXPECT_LE(in.right, clip.right);
    EXPECT_LE(in.bottom, clip.bottom);
    EXPECT_LT(clipped.CountDark(), full.CountDark());
    // Pixels inside the rectangle are exactly those of the unclipped text.
    const auto a = full.Rows(), b = clipped.Rows();
    for (int y = clip.top; y < clip.bottom; ++y) EXPECT_EQ(a[y].substr(30, 60), b[y].substr(30, 60)) << y;
    EXPECT_GT(all.Width(), in.Width());
    // Without ETO_CLIPPED the rectangle does not clip.
    Canvas unclipped(300, 100);
    Draw(unclipped, Arial(-40), TA_LEFT | TA_TOP, 10, 10, "HHHHH", 0, &clip);
    EXPECT_EQ(unclipped.CountDark(), full.CountDark());
}

TEST_F(TextTest, ClipRectangleFollowsTheMapping) {
    Canvas c(300, 100);
    SetMapMode(c.dc(), MM_ANISOTROPIC);
    SetWindowOrgEx(c.dc(), 1000, 1000, nullptr);
    SetWindowExtEx(c.dc(), -100, -100, nullptr);  // turned, a unit a pixel
    SetViewportExtEx(c.dc(), 100, 100, nullptr);
    const RECT clip{970, 980, 910, 965};  // device 30..90 x 20..35
    const Box in = Draw(c, Arial(-40, 1800), TA_LEFT | TA_TOP, 900, 960, "HHHHH", ETO_CLIPPED, &clip);  // device (100, 40)
    ASSERT_FALSE(in.Empty());
    EXPECT_GE(in.left, 30);
    EXPECT_GE(in.top, 20);
    EXPECT_LE(in.right, 90);
    EXPECT_LE(in.bottom, 35);
}

TEST_F(TextTest, AdvanceArrayPlacesEachCharacter) {
    Canvas c(300, 60);
    const int dx[4] = {50, 70, 30, 10};
    Draw(c, Arial(-30), TA_LEFT | TA_TOP, 10, 5, "IIII", 0, nullptr, dx);
    // The dark runs across the middle of the glyphs start at 10 + lsb, then 50, 120 and 150 further on.
    const std::string row = c.Rows()[5 + 18];
    std::vector<int> starts;
    for (int x = 0; x < 300; ++x)
        if (row[x] == '#' && (x == 0 || row[x - 1] != '#')) starts.push_back(x);
    ASSERT_EQ(starts.size(), 4u) << row;
    EXPECT_EQ(starts[1] - starts[0], 50);
    EXPECT_EQ(starts[2] - starts[0], 120);
    EXPECT_EQ(starts[3] - starts[0], 150);
    // Advances are logical units too.
    Canvas scaled(300, 60);
    SetMapMode(scaled.dc(), MM_ANISOTROPIC);
    SetWindowExtEx(scaled.dc(), 1, 1, nullptr);
    SetViewportExtEx(scaled.dc(), 2, 2, nullptr);
    const int half[3] = {25, 35, 15};
    Draw(scaled, Arial(-15), TA_LEFT | TA_TOP, 5, 2, "III", 0, nullptr, half);
    const std::string srow = scaled.Rows()[4 + 18];
    std::vector<int> s2;
    for (int x = 0; x < 300; ++x)
        if (srow[x] == '#' && (x == 0 || srow[x - 1] != '#')) s2.push_back(x);
    ASSERT_EQ(s2.size(), 3u) << srow;
    EXPECT_EQ(s2[1] - s2[0], 50);
    EXPECT_EQ(s2[2] - s2[0], 120);
}

TEST_F(TextTest, OpaqueBackgroundAndColours) {
    Canvas c(120, 60, true);
    LOGFONTA lf = Arial(40);
    HFONT f = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(c.dc(), f);
    SetBkMode(c.dc(), OPAQUE);
    SetBkColor(c.dc(), RGB(0, 0, 255));
    SetTextColor(c.dc(), RGB(255, 0, 0));
    SetTextAlign(c.dc(), TA_LEFT | TA_TOP);
    ASSERT_TRUE(ExtTextOutA(c.dc(), 10, 10, 0, nullptr, "H", 1, nullptr));
    // The cell (40 pixels high from the reference point) is blue where the glyph is not.
    EXPECT_EQ(c.At(11, 11), RGB(0, 0, 255));
    EXPECT_EQ(c.At(11, 48), RGB(0, 0, 255));
    EXPECT_EQ(c.At(11, 51), RGB(255, 255, 255)) << "below the cell";
    EXPECT_EQ(c.At(9, 20), RGB(255, 255, 255)) << "left of the reference point";
    int red = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x) red += c.At(x, y) == RGB(255, 0, 0);
    EXPECT_GT(red, 100);
    // ETO_OPAQUE fills its rectangle with the background colour, even with no text.
    const RECT r{80, 5, 100, 15};
    ASSERT_TRUE(ExtTextOutA(c.dc(), 0, 0, ETO_OPAQUE, &r, "", 0, nullptr));
    EXPECT_EQ(c.At(80, 5), RGB(0, 0, 255));
    EXPECT_EQ(c.At(99, 14), RGB(0, 0, 255));
    EXPECT_EQ(c.At(100, 14), RGB(255, 255, 255));
    SelectObject(c.dc(), old);
    DeleteObject(f);
}

TEST_F(TextTest, MonochromeTextHasNoGreyEdgesAndWhiteTextShowsOnBlack) {
    Canvas c(120, 60);
    PatBlt(c.dc(), 0, 0, 120, 60, BLACKNESS);
    LOGFONTA lf = Arial(-40);
    HFONT f = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(c.dc(), f);
    SetBkMode(c.dc(), TRANSPARENT);
    SetTextColor(c.dc(), RGB(255, 255, 255));
    ExtTextOutA(c.dc(), 10, 5, 0, nullptr, "W", 1, nullptr);
    const Box white = DarkBox(c.Rows(), '.');
    EXPECT_NEAR(white.Height(), kCapPerEm * 40, 1.5);
    SelectObject(c.dc(), old);
    DeleteObject(f);
}

TEST_F(TextTest, RecordedTextReplaysWhereItWasDrawn) {
    for (const int esc : {0, 900, 1800, 2700}) {
        for (const UINT align : {UINT{TA_LEFT | TA_TOP}, UINT{TA_CENTER | TA_BASELINE}, UINT{TA_RIGHT | TA_BASELINE}}) {
            Canvas direct(200, 200), replayed(200, 200);
            const LOGFONTA lf = Arial(-30, esc);
            const Box want = Draw(direct, lf, align, 100, 100, "Kv12");
            HDC m = CreateMetaFileA(nullptr);
            HFONT f = CreateFontIndirectA(&lf);
            HGDIOBJ old = SelectObject(m, f);
            SetTextAlign(m, align);
            SetBkMode(m, TRANSPARENT);
            ExtTextOutA(m, 100, 100, 0, nullptr, "Kv12", 4, nullptr);
            SelectObject(m, old);
            DeleteObject(f);
            HMETAFILE mf = CloseMetaFile(m);
            ASSERT_TRUE(PlayMetaFile(replayed.dc(), mf));
            DeleteMetaFile(mf);
            EXPECT_EQ(replayed.Rows(), direct.Rows()) << esc << " " << align;
            EXPECT_FALSE(want.Empty());
        }
    }
}

TEST_F(TextTest, BytesAreWindows1252Characters) {
    // e acute and s caron are their base letters with a mark above; the euro sign is as tall as a C.
    struct Row {
        const char* text;
        const char* base;
        bool markAbove;
    };
    const Row rows[] = {{"\xe9", "e", true}, {"\x9a", "s", true}, {"\x80", "C", false}};
    for (const Row& r : rows) {
        Canvas a(80, 80), b(80, 80);
        const Box marked = Draw(a, Arial(-50), TA_LEFT | TA_BASELINE, 10, 60, r.text);
        const Box plain = Draw(b, Arial(-50), TA_LEFT | TA_BASELINE, 10, 60, r.base);
        ASSERT_FALSE(marked.Empty()) << r.base;
        EXPECT_NEAR(marked.bottom, plain.bottom, 1) << r.base;
        if (r.markAbove)
            EXPECT_LT(marked.top, plain.top - 5) << r.base;
        else
            EXPECT_NEAR(marked.top, plain.top, 2) << r.base;
        EXPECT_NE(a.Rows(), b.Rows()) << r.base;
    }
}

TEST_F(TextTest, BadTextCallsFail) {
    Canvas c(20, 20);
    EXPECT_FALSE(ExtTextOutA(nullptr, 0, 0, 0, nullptr, "a", 1, nullptr));
    EXPECT_FALSE(ExtTextOutA(c.dc(), 0, 0, 0, nullptr, nullptr, 3, nullptr));
    EXPECT_TRUE(ExtTextOutA(c.dc(), 0, 0, ETO_CLIPPED, nullptr, "a", 1, nullptr)) << "no rectangle: not clipped";
    SIZE s{};
    EXPECT_FALSE(GetTextExtentPoint32A(c.dc(), "a", -1, &s));
    EXPECT_FALSE(GetTextExtentPoint32A(c.dc(), "a", 1, nullptr));
    EXPECT_EQ(SetTextAlign(nullptr, TA_LEFT), GDI_ERROR);
}

// Glyphs reach monochrome bitmaps as bits laid 64 pixels at a time: at every offset within a
// word, wider than a word, over the bitmap's edges and under a clip rectangle whose sides fall
// inside a word, the pixels are those of the same text drawn elsewhere, shifted. A glyph that
// lies inside the bitmap and its clip is laid a row at a time: the reference is drawn in two
// halves clipped apart, so that no glyph of it is.
TEST_F(TextTest, MonochromeGlyphsAreTheSameAtEveryBitOffset) {
    constexpr int kW = 320, kH = 110;  // room for the descenders: no glyph is cut by the bottom
    const LOGFONTA big = Arial(-80);  // "W" and "@" are wider than 64 pixels, "g" is not
    Canvas reference(kW, kH);
    for (const RECT half : {RECT{0, 0, kW, 40}, RECT{0, 40, kW, kH}})
        Draw(reference, big, TA_LEFT | TA_TOP, 100, 5, "Wg@", ETO_CLIPPED, &half);
    const std::vector<std::string> ref = reference.Rows();
    ASSERT_LT(DarkBox(ref).top, 40) << "the halves split the glyphs";
    ASSERT_GT(DarkBox(ref).bottom, 40);
    // What the canvas must show for the text drawn `shift` pixels to the right of the reference,
    // within the clip box.
    auto shifted = [&](int shift, const RECT& clip) {
        std::vector<std::string> want(kH, std::string(kW, '.'));
        for (int y = clip.top; y < clip.bottom; ++y)
            for (int x = clip.left; x < clip.right; ++x)
                if (x - shift >= 0 && x - shift < kW) want[y][x] = ref[y][x - shift];
        return want;
    };
    const RECT all{0, 0, kW, kH};
    for (int shift = -120; shift <= 95; shift += shift < -90 || shift > 0 ? 1 : 7) {
        Canvas c(kW, kH);
        Draw(c, big, TA_LEFT | TA_TOP, 100 + shift, 5, "Wg@");
        ASSERT_EQ(c.Rows(), shifted(shift, all)) << "shift " << shift;
    }
    for (const RECT clip : {RECT{103, 20, 165, 70}, RECT{101, 0, 102, 90}, RECT{129, 33, 194, 34}, RECT{0, 0, 157, 90}}) {
        Canvas c(kW, kH);
        Draw(c, big, TA_LEFT | TA_TOP, 100, 5, "Wg@", ETO_CLIPPED, &clip);
        EXPECT_EQ(c.Rows(), shifted(0, clip)) << clip.left << "," << clip.top << "," << clip.right << "," << clip.bottom;
    }
    // Black text on black, white text on white: nothing changes; white on black: the same shape.
    Canvas black(kW, kH);
    PatBlt(black.dc(), 0, 0, kW, kH, BLACKNESS);
    SetTextColor(black.dc(), RGB(255, 255, 255));
    Draw(black, big, TA_LEFT | TA_TOP, 100, 5, "Wg@");
    std::vector<std::string> inverse = black.Rows();
    for (std::string& r : inverse)
        for (char& ch : r) ch = ch == '#' ? '.' : '#';
    EXPECT_EQ(inverse, ref);
}

// The opaque cell of turned and upright text is filled as cairo fills it without anti-aliasing;
// the fast rule for cells along the pixel axes against cairo itself.
TEST_F(TextTest, AxisAlignedCellsCoverThePixelsCairoFills) {
    uint32_t seed = 12345;
    auto next = [&seed](int bound) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(bound));
    };
    constexpr int kSize = 48;
    for (int n = 0; n < 3000; ++n) {
        const double x0 = next(400000) / 10000.0 - 4, x1 = x0 + next(300000) / 10000.0;
        const double y0 = next(400000) / 10000.0 - 4, y1 = y0 + next(300000) / 10000.0;
        // The corners in each of the orders a turned cell has them (start of the baseline first).
        const double orders[4][2][4] = {{{x0, x1, x1, x0}, {y0, y0, y1, y1}},
                                        {{x0, x0, x1, x1}, {y1, y0, y0, y1}},
                                        {{x1, x0, x0, x1}, {y1, y1, y0, y0}},
                                        {{x1, x1, x0, x0}, {y0, y1, y1, y0}}};
        const auto& o = orders[n % 4];
        const double xs[4] = {o[0][0] + 7, o[0][1] + 7, o[0][2] + 7, o[0][3] + 7};
        const double ys[4] = {o[1][0] + 7, o[1][1] + 7, o[1][2] + 7, o[1][3] + 7};
        kvx::gdi::PixelRect r;
        ASSERT_TRUE(kvx::gdi::AxisCellPixels(xs, ys, 7, 7, r));
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, kSize, kSize);
        cairo_t* cr = cairo_create(s);
        cairo_translate(cr, -7, -7);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_move_to(cr, xs[0], ys[0]);
        for (int k = 1; k < 4; ++k) cairo_line_to(cr, xs[k], ys[k]);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_surface_flush(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const bool inside = x + 7 >= r.left && x + 7 < r.right && y + 7 >= r.top && y + 7 < r.bottom;
                ASSERT_EQ(data[y * stride + x] >= 128, inside) << x0 << " " << x1 << " " << y0 << " " << y1 << " at " << x << "," << y;
            }
        cairo_surface_destroy(s);
    }
    // A cell turned by another angle is left to cairo.
    const double xs[4] = {0, 10, 9, -1}, ys[4] = {0, 1, 11, 10};
    kvx::gdi::PixelRect r;
    EXPECT_FALSE(kvx::gdi::AxisCellPixels(xs, ys, 0, 0, r));
}

}  // namespace
