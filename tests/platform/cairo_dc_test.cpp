// The device context over a host's cairo_t: rectangles and text land on the image surface's
// pixels; on vector surfaces rectangle edges stay between device units.
#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <cstring>

#include "platform_fixture.h"

namespace {
using namespace kvx::win;
using kvxtest::PlatformTest;

// A white RGB image surface and its context.
class CairoImage {
public:
    CairoImage(int w, int h) : w_(w), h_(h) {
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        cr_ = cairo_create(surface_);
        cairo_set_source_rgb(cr_, 1, 1, 1);
        cairo_paint(cr_);
    }
    ~CairoImage() {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    CairoImage(const CairoImage&) = delete;
    CairoImage& operator=(const CairoImage&) = delete;

    cairo_t* cr() const { return cr_; }
    uint32_t At(int x, int y) const {
        cairo_surface_flush(surface_);
        const auto* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
        uint32_t px;
        std::memcpy(&px, row + 4 * x, 4);
        return px & 0xFFFFFF;
    }
    // '#' where the pixel is darker than mid-grey.
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (int y = 0; y < h_; ++y) {
            std::string s;
            for (int x = 0; x < w_; ++x) {
                const uint32_t px = At(x, y);
                const int lum = (((px >> 16) & 0xFF) * 299 + ((px >> 8) & 0xFF) * 587 + (px & 0xFF) * 114) / 1000;
                s += lum < 128 ? '#' : '.';
            }
            rows.push_back(s);
        }
        return rows;
    }

private:
    int w_, h_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

std::vector<std::string> Picture(int w, int h, const RECT& r) {
    std::vector<std::string> rows(h, std::string(w, '.'));
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) rows[y][x] = '#';
    return rows;
}

class CairoDcTest : public PlatformTest {};

TEST_F(CairoDcTest, RectanglesCoverTheSamePixelsAsOnABitmap) {
    CairoImage img(40, 30);
    HDC dc = KvxCreateCairoDC(img.cr(), 96, 96);
    ASSERT_NE(dc, nullptr);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 100, 100, nullptr);
    SetViewportExtEx(dc, 10, 10, nullptr);
    const RECT r{52, 37, 251, 164};  // device 5..25 x 4..16
    ASSERT_NE(FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
    EXPECT_EQ(img.Rows(), Picture(40, 30, {5, 4, 25, 16}));
    EXPECT_EQ(img.At(5, 4), 0u) << "solid, not blended";
    // Rectangle with the null pen: a pixel short; the colour is the brush's.
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ oldBrush = SelectObject(dc, red);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    ASSERT_TRUE(Rectangle(dc, 300, 200, 351, 281));  // device 30..35 x 20..28, less the right and bottom pixel
    EXPECT_EQ(img.At(30, 20), 0xFF0000u);
    EXPECT_EQ(img.At(33, 26), 0xFF0000u);
    EXPECT_EQ(img.At(34, 26), 0xFFFFFFu);
    EXPECT_EQ(img.At(33, 27), 0xFFFFFFu);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(red);
    EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(CairoDcTest, VectorSurfacesKeepEdgesBetweenDeviceUnits) {
    // A recorded FillRect plays as a rectangle whose pen has the brush's colour: the same edges;
    // and a pattern copy of a played metafile.
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    const RECT r{52, 37, 251, 164};  // device 5.2..25.1 x 3.7..16.4
    HPEN pen = CreatePen(PS_INSIDEFRAME, 0, 0);
    for (const char* call : {"FillRect", "Rectangle", "PatBlt"}) {
        SCOPED_TRACE(call);
        const std::string how = call;
        cairo_surface_t* page = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
        cairo_t* pageCr = cairo_create(page);
        HDC pageDc = KvxCreateCairoDC(pageCr, 72, 72);
        ASSERT_NE(pageDc, nullptr);
        SetMapMode(pageDc, MM_ANISOTROPIC);
        SetWindowExtEx(pageDc, 100, 100, nullptr);
        SetViewportExtEx(pageDc, 10, 10, nullptr);
        HGDIOBJ oldPen = SelectObject(pageDc, pen), oldBrush = SelectObject(pageDc, black);
        if (how == "FillRect") FillRect(pageDc, &r, black);
        if (how == "Rectangle") Rectangle(pageDc, r.left, r.top, r.right, r.bottom);
        if (how == "PatBlt") PatBlt(pageDc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATCOPY);
        SelectObject(pageDc, oldPen);
        SelectObject(pageDc, oldBrush);
        DeleteDC(pageDc);
        cairo_destroy(pageCr);
        // Played ten times as large: the edges of 5.2 .. 25.1 and 3.7 .. 16.4 on whole pixels.
        cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 300, 200);
        cairo_t* icr = cairo_create(image);
        cairo_set_source_rgb(icr, 1, 1, 1);
        cairo_paint(icr);
        cairo_scale(icr, 10, 10);
        cairo_set_source_surface(icr, page, 0, 0);
        cairo_paint(icr);
        cairo_destroy(icr);
        cairo_surface_flush(image);
        RECT box{300, 200, 0, 0};
        for (int yy = 0; yy < 200; ++yy)
            for (int xx = 0; xx < 300; ++xx) {
                uint32_t px;
                const unsigned char* row = cairo_image_surface_get_data(image) + yy * cairo_image_surface_get_stride(image);
                std::memcpy(&px, row + 4 * xx, 4);
                if ((px & 0xFF) >= 128) continue;
                box = {std::min<LONG>(box.left, xx), std::min<LONG>(box.top, yy), std::max<LONG>(box.right, xx + 1),
                       std::max<LONG>(box.bottom, yy + 1)};
            }
        cairo_surface_destroy(image);
        EXPECT_EQ(box.left, 52);
        EXPECT_EQ(box.top, 37);
        EXPECT_EQ(box.right, 251);
        EXPECT_EQ(box.bottom, 164);
        cairo_surface_destroy(page);
    }
    DeleteObject(pen);
}

TEST_F(CairoDcTest, TechnologyTellsVectorSurfacesFromImages) {
    const struct {
        const char* name;
        cairo_surface_t* surface;
        int technology;
    } rows[] = {
        {"PDF", cairo_pdf_surface_create_for_stream(nullptr, nullptr, 100, 100), DT_PLOTTER},
        {"PostScript", cairo_ps_surface_create_for_stream(nullptr, nullptr, 100, 100), DT_PLOTTER},
        {"SVG", cairo_svg_surface_create_for_stream(nullptr, nullptr, 100, 100), DT_PLOTTER},
        {"recording", cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr), DT_PLOTTER},
        {"image", cairo_image_surface_create(CAIRO_FORMAT_RGB24, 10, 10), DT_RASDISPLAY},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        cairo_t* cr = cairo_create(row.surface);
        HDC dc = KvxCreateCairoDC(cr, 72, 72);
        EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), row.technology);
        DeleteDC(dc);
        cairo_destroy(cr);
        cairo_surface_destroy(row.surface);
    }
}

TEST_F(CairoDcTest, DeviceUnitsAreTheContextsUserUnitsWhenTheDcIsMade) {
    CairoImage img(40, 30);
    cairo_translate(img.cr(), 10, 2);
    cairo_scale(img.cr(), 2, 2);
    HDC dc = KvxCreateCairoDC(img.cr(), 192, 192);
    cairo_identity_matrix(img.cr());  // later changes by the host do not move the DC
    const RECT r{1, 1, 6, 4};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(img.Rows(), Picture(40, 30, {12, 4, 22, 10}));
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 192);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 40);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 30);
    DeleteDC(dc);
}

TEST_F(CairoDcTest, TheDcHoldsAReferenceToTheContextWhileItLives) {
    CairoImage img(10, 10);
    const unsigned before = cairo_get_reference_count(img.cr());
    HDC dc = KvxCreateCairoDC(img.cr(), 96, 96);
    EXPECT_EQ(cairo_get_reference_count(img.cr()), before + 1);
    EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_DC));
    DeleteDC(dc);
    EXPECT_EQ(cairo_get_reference_count(img.cr()), before);
    EXPECT_EQ(KvxCreateCairoDC(nullptr, 96, 96), nullptr);
    EXPECT_EQ(KvxCreateCairoDC(img.cr(), 0, 96), nullptr);
}

TEST_F(CairoDcTest, TextLandsWhereTheAlignmentSays) {
    CairoImage img(200, 80);
    HDC dc = KvxCreateCairoDC(img.cr(), 96, 96);
    LOGFONTA lf{};
    lf.lfHeight = -40;
    std::strcpy(lf.lfFaceName, "Arial");
    HFONT f = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(dc, f);
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_CENTER | TA_BASELINE);
    ASSERT_TRUE(ExtTextOutA(dc, 100, 60, 0, nullptr, "HHH", 3, nullptr));
    int left = 999, right = -1, top = 999, bottom = -1;
    const auto rows = img.Rows();
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 200; ++x)
            if (rows[y][x] == '#') {
                left = std::min(left, x), right = std::max(right, x + 1);
                top = std::min(top, y), bottom = std::max(bottom, y + 1);
            }
    const double cap = 1409.0 / 2048 * 40;
    EXPECT_NEAR(bottom, 60, 1) << "on the baseline";
    EXPECT_NEAR(top, 60 - cap, 1.5);
    EXPECT_NEAR((left + right) / 2.0, 100, 1.5) << "centred";
    // Clipping to a rectangle.
    const RECT clip{0, 0, 100, 80};
    CairoImage half(200, 80);
    HDC dc2 = KvxCreateCairoDC(half.cr(), 96, 96);
    SelectObject(dc2, f);
    SetBkMode(dc2, TRANSPARENT);
    SetTextAlign(dc2, TA_CENTER | TA_BASELINE);
    ExtTextOutA(dc2, 100, 60, ETO_CLIPPED, &clip, "HHH", 3, nullptr);
    const auto clipped = half.Rows();
    for (int y = 0; y < 80; ++y) EXPECT_EQ(clipped[y].find('#', 100), std::string::npos) << y;
    EXPECT_EQ(clipped[50].substr(0, 100), rows[50].substr(0, 100));
    SelectObject(dc, old);
    DeleteDC(dc2);
    DeleteDC(dc);
    DeleteObject(f);
}

TEST_F(CairoDcTest, AMetafilePlaysIntoIt) {
    HDC m = CreateMetaFileA(nullptr);
    SetMapMode(m, MM_ANISOTROPIC);
    SetWindowExtEx(m, 100, 100, nullptr);
    HBRUSH b = CreateSolidBrush(0);
    const RECT r{10, 20, 50, 70};
    FillRect(m, &r, b);
    DeleteObject(b);
    HMETAFILE mf = CloseMetaFile(m);
    CairoImage img(30, 30);
    HDC dc = KvxCreateCairoDC(img.cr(), 96, 96);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetViewportExtEx(dc, 20, 20, nullptr);
    ASSERT_TRUE(KvxPlayMetaFile(dc, mf));
    EXPECT_EQ(img.Rows(), Picture(30, 30, {2, 4, 10, 14}));
    DeleteDC(dc);
    DeleteMetaFile(mf);
}

}  // namespace
