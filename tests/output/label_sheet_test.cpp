// An A4 sheet of 24 EAN-13 labels drawn through a cairo context at 72 units per inch, as a label
// program prints a page: every label decodes once poppler (PDF) or librsvg (SVG) has rasterised
// the page, and every label has the 30 bars of its symbol.
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvexa.h"
#include "korvexa_platform.h"
#include "support/symbol_image.h"
#include "writer_support.h"

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr int kColumns = 3, kRows = 8;
constexpr double kLabelW = 70.0, kLabelH = 297.0 / kRows;  // mm
constexpr int kSymbolW = 3729, kSymbolH = 2590;              // 0.01 mm: EAN-13 at its nominal size

// Twelve digits for label i; the library adds the check digit.
std::string LabelData(int i) { return std::to_string(400638133393LL + 7919LL * i); }

// The 24 labels drawn with BarCodeh2 into a page of the surface, at 72 device units per inch;
// the surface is finished (its file written) and released.
void DrawSheet(cairo_surface_t* surface) {
    cairo_t* cr = cairo_create(surface);
    HDC dc = KvxCreateCairoDC(cr, 72, 72);
    ASSERT_NE(dc, nullptr);
    std::vector<int32_t> errcodes;
    LOGFONTA font = kvxtest::TestFont(9);
    for (int i = 0; i < kColumns * kRows; ++i) {
        BarParams p = kvxtest::Block(0, LabelData(i));
        p.achk = 1;
        const int col = i % kColumns, row = i / kColumns;
        // The symbol centred on its label, its origin on a whole point.
        POINT origin{static_cast<LONG>((col * kLabelW + (kLabelW - kSymbolW / 100.0) / 2) * kPointsPerMm),
                     static_cast<LONG>((row * kLabelH + (kLabelH - kSymbolH / 100.0) / 2) * kPointsPerMm)};
        SIZE size{kSymbolW, kSymbolH};
        BarCodeh2(dc, nullptr, &origin, &size, &font, &p);
        errcodes.push_back(p.errcode);
    }
    KvxDeleteDC(dc);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    EXPECT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);
    EXPECT_EQ(errcodes, std::vector<int32_t>(kColumns * kRows, 0));
}

// Decodes every label of the page rasterised at 600 dpi; the number that read as their data.
int ReadLabels(const kvx::test::GreyImage& page) {
    int read = 0;
    const double pxPerMm = 600 / 25.4;
    for (int i = 0; i < kColumns * kRows; ++i) {
        SCOPED_TRACE("label " + std::to_string(i));
        const int col = i % kColumns, row = i / kColumns;
        kvxtest::GreyImage label;
        const int x0 = static_cast<int>(col * kLabelW * pxPerMm), y0 = static_cast<int>(row * kLabelH * pxPerMm);
        label.width = static_cast<int>(kLabelW * pxPerMm);
        label.height = static_cast<int>(kLabelH * pxPerMm);
        if (x0 + label.width > static_cast<int>(page.width) || y0 + label.height > static_cast<int>(page.height)) {
            ADD_FAILURE() << "page of " << page.width << " x " << page.height << " pixels";
            return read;
        }
        for (int y = 0; y < label.height; ++y)
            for (int x = 0; x < label.width; ++x)
                label.pixels.push_back(page.pixels[static_cast<size_t>(y0 + y) * page.width + x0 + x]);
        // Through the middle of the bars: 30 of them, guard bars included.
        EXPECT_EQ(kvxtest::DarkRuns(label, label.height * 2 / 5).size(), 30u);
        const kvxtest::Decoded d = kvxtest::DecodeLinear(label, "EAN-13");
        EXPECT_TRUE(d.ok);
        if (d.ok && d.text.substr(0, 12) == LabelData(i)) ++read;
    }
    return read;
}

class LabelSheet : public kvxtest::LiveHandleTest {
protected:
    kvx::test::ScratchDir dir_;
};

TEST_F(LabelSheet, PdfAt72UnitsPerInchDecodesEveryLabel) {
    if (!kvxtest::HaveDecoder()) GTEST_SKIP() << "ZXing-C++ not built in";
    KVX_REQUIRE_TOOL("pdftoppm");
    const std::string pdf = dir_.file("sheet.pdf");
    DrawSheet(cairo_pdf_surface_create(pdf.c_str(), 210 * kPointsPerMm, 297 * kPointsPerMm));
    const auto r = kvx::test::RunCommand("pdftoppm -r 600 -gray -singlefile '" + pdf + "' '" + dir_.file("page") + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(ReadLabels(kvx::test::ReadPgm(dir_.file("page.pgm"))), kColumns * kRows);
}

TEST_F(LabelSheet, SvgAt72UnitsPerInchDecodesEveryLabel) {
    if (!kvxtest::HaveDecoder()) GTEST_SKIP() << "ZXing-C++ not built in";
    KVX_REQUIRE_TOOL("rsvg-convert");
    KVX_REQUIRE_TOOL("convert");
    const std::string svg = dir_.file("sheet.svg");
    DrawSheet(cairo_svg_surface_create(svg.c_str(), 210 * kPointsPerMm, 297 * kPointsPerMm));
    const auto r = kvx::test::RunCommand("rsvg-convert --dpi-x 600 --dpi-y 600 -b white -o '" + dir_.file("page.png") +
                                         "' '" + svg + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(ReadLabels(kvx::test::ConvertToGrey(dir_.file("page.png"), dir_.file("page.pgm"))), kColumns * kRows);
}

}  // namespace
