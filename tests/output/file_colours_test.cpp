// Files in the block's colours: every format shows the bars in fcolour on bcolour, read back by a
// reader of its own. The bitmap formats are compared pixel for pixel with a black-on-white bitmap
// of the same drawing; the vector formats are rendered by Ghostscript, libwmf, librsvg and
// poppler and looked at where the background and the bars are.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "korvexa.h"
#include "korvexa_platform.h"
#include "output/writer_support.h"
#include "support/image_readers.h"
#include "support/symbol_image.h"

namespace {

using kvxtest::DecodedImage;
using kvxtest::Rgba;

constexpr RECT kRect{0, 0, 3500, 1500};

struct Colours {
    const char* name;
    COLORREF bar, background;
};

const Colours kColours[] = {
    {"dark red on light yellow", 0x0000C0, 0x80FFFF},
    {"white on black", 0xFFFFFF, 0x000000},  // a shade each way from the usual
    {"black on white", 0x000000, 0xFFFFFF},
};

Rgba Of(COLORREF c) {
    return {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16), 255};
}

bool Near(const Rgba& a, const Rgba& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Share of the picture's pixels within the tolerance of a colour.
double Share(const DecodedImage& image, const Rgba& colour, int tolerance) {
    size_t n = 0;
    for (const Rgba& p : image.pixels) n += Near(p, colour, tolerance) ? 1 : 0;
    return image.pixels.empty() ? 0 : static_cast<double>(n) / static_cast<double>(image.pixels.size());
}

class FileColours : public kvxtest::LiveHandleTest {
protected:
    BarParams Params(const Colours& c, int32_t flags = 0) const {
        BarParams p = kvxtest::Block(8, "COLOUR");
        p.fcolour = c.bar;
        p.bcolour = c.background;
        p.flags = flags;
        return p;
    }

    // The drawing of a file in the colours, and its file written (BarCodef2's at a size).
    kvxtest::FileDrawing Drawing(const Colours& c, const SIZE* size = nullptr, int32_t flags = 0) const {
        return size != nullptr ? kvxtest::BarCodef2Drawing(nullptr, kRect, font_, *size, Params(c, flags))
                               : kvxtest::BarCodefDrawing(kRect, font_, Params(c, flags));
    }
    std::vector<uint8_t> Written(const Colours& c, const std::string& name, const SIZE* size = nullptr,
                                 int32_t flags = 0) {
        kvxtest::FileDrawing d = Drawing(c, size, flags);
        const std::string path = dir_.file(name);
        const int32_t result = size != nullptr
                                   ? BarCodef2(nullptr, nullptr, &d.rect, &d.font, &d.size, &d.params, path.c_str())
                                   : BarCodef(nullptr, &d.rect, &d.font, &d.params, path.c_str());
        EXPECT_NE(result, 0) << name << ": errcode " << d.params.errcode;
        return kvxtest::ReadFileBytes(path);
    }

    kvx::test::ScratchDir dir_;
    LOGFONTA font_ = kvxtest::TestFont();
};

TEST_F(FileColours, BitmapFilesShowTheBlocksColoursPixelForPixel) {
    const SIZE odd{201, 50};  // a pixel size whose rows carry padding
    for (const Colours& c : kColours) {
        for (const char* ext : {"png", "bmp", "gif", "pcx"}) {
            SCOPED_TRACE(std::string(c.name) + " ." + ext);
            const std::string name = std::string("f.") + ext;
            EXPECT_EQ(kvxtest::CheckDrawnBytes(ext, Written(c, name), Drawing(c)), "") << "BarCodef";
            // A second reader, as a user opens the file.
            if (std::strcmp(ext, "pcx") != 0)
                EXPECT_EQ(kvxtest::ComparePixels(kvxtest::ReadWithImageMagick(dir_.file(name)),
                                                 kvxtest::PictureOfDrawing(Drawing(c)), c.bar, c.background),
                          "")
                    << "BarCodef, read by ImageMagick";
        }
        for (const char* ext : {"png", "bmp", "gif", "pcx", "eps"}) {
            SCOPED_TRACE(std::string(c.name) + " BarCodef2 ." + ext);
            EXPECT_EQ(kvxtest::CheckDrawnBytes(ext, Written(c, std::string("s.") + ext, &odd), Drawing(c, &odd)), "");
        }
    }
}

TEST_F(FileColours, TransparentPngInColoursKeepsOnlyTheBars) {
    const Colours& c = kColours[0];
    const std::vector<uint8_t> png = Written(c, "t.png", nullptr, KVX_FLAG_TRANSP);
    EXPECT_EQ(kvxtest::CheckDrawnBytes("png", png, Drawing(c, nullptr, KVX_FLAG_TRANSP)), "");
    // A palette of the two colours, the second clear: same one bit a pixel as the grey image.
    const std::string text(png.begin(), png.end());
    EXPECT_EQ(png[24], 1) << "bit depth";
    EXPECT_EQ(png[25], 3) << "palette colour type";
    const size_t plte = text.find("PLTE"), trns = text.find("tRNS"), idat = text.find("IDAT");
    ASSERT_NE(plte, std::string::npos);
    ASSERT_NE(trns, std::string::npos);
    EXPECT_LT(plte, trns);
    EXPECT_LT(trns, idat);
    EXPECT_EQ(text.substr(plte + 4, 6), std::string("\xC0\x00\x00\xFF\xFF\x80", 6));
    EXPECT_EQ(text.substr(trns + 4, 2), std::string("\xFF\x00", 2));
}

// A rendered vector file: the background in its corner, the bars (and the text) in the bar
// colour, and between them no more than the edges an antialiasing renderer blends. libwmf
// widens the picture by its own guess at the text's extent: white page is left around it.
void ExpectRenderedColours(const char* what, const DecodedImage& image, const Colours& c, double plain,
                           bool pageAround = false) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(image.ok()) << image.error;
    const Rgba corner = image.at(1, 1);
    if (!pageAround)
        EXPECT_TRUE(Near(corner, Of(c.background), 2))
            << "corner " << int{corner.r} << "," << int{corner.g} << "," << int{corner.b};
    const double bars = Share(image, Of(c.bar), 2), background = Share(image, Of(c.background), 2);
    const double page = pageAround ? Share(image, Rgba{255, 255, 255, 255}, 0) : 0;
    EXPECT_GT(bars, 0.15);
    EXPECT_GT(background, 0.3);
    EXPECT_GT(bars + background + (c.background != 0xFFFFFF && c.bar != 0xFFFFFF ? page : 0), plain);
}

TEST_F(FileColours, VectorFilesShowTheBlocksColours) {
    for (const char* tool : {"gs", "wmf2gd"}) ASSERT_TRUE(kvx::test::HaveTool(tool)) << tool;
    constexpr double kSharp = 0.97, kAntialiased = 0.75;
    for (const Colours& c : kColours) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kvxtest::CheckDrawnBytes("eps", Written(c, "v.eps"), Drawing(c)), "");
        EXPECT_EQ(kvxtest::CheckDrawnBytes("wmf", Written(c, "v.wmf"), Drawing(c)), "");
        ExpectRenderedColours("EPS", kvxtest::RenderWithGhostscript(dir_.file("v.eps"), 300), c, kSharp);
        ExpectRenderedColours("WMF", kvxtest::RenderWithLibwmf(dir_.file("v.wmf"), 800), c, kAntialiased, true);
        ExpectRenderedColours("SVG", kvxtest::RenderSvg(Written(c, "v.svg"), 300), c, kAntialiased);
        ExpectRenderedColours("PDF", kvxtest::RenderPdf(Written(c, "v.pdf"), 300), c, kAntialiased);
        // The raster EPS of a pixel size, as Ghostscript shows it (its rows carry padding).
        const SIZE size{401, 100};
        EXPECT_EQ(kvxtest::CheckDrawnBytes("eps", Written(c, "r.eps", &size), Drawing(c, &size)), "");
        ExpectRenderedColours("raster EPS", kvxtest::RenderWithGhostscript(dir_.file("r.eps"), 300), c, kSharp);
    }
}

// A transparent drawing in colours leaves the vector page's background unpainted, as the PNG
// leaves it clear: Ghostscript, librsvg and poppler, rendering onto a white page, show the page
// in the corner (not the light yellow background) and the bars in their colour.
TEST_F(FileColours, TransparentVectorFilesPaintOnlyTheBars) {
    ASSERT_TRUE(kvx::test::HaveTool("gs"));
    const Colours& c = kColours[0];
    const auto expectPage = [&](const char* what, const DecodedImage& image) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(image.ok()) << image.error;
        const Rgba corner = image.at(1, 1);
        EXPECT_TRUE(Near(corner, Rgba{255, 255, 255, 255}, 2))
            << "corner " << int{corner.r} << "," << int{corner.g} << "," << int{corner.b};
        EXPECT_LT(Share(image, Of(c.background), 2), 0.01) << "no background painted";
        EXPECT_GT(Share(image, Of(c.bar), 2), 0.15);
    };
    EXPECT_EQ(kvxtest::CheckDrawnBytes("eps", Written(c, "t.eps", nullptr, KVX_FLAG_TRANSP),
                                       Drawing(c, nullptr, KVX_FLAG_TRANSP)),
              "");
    expectPage("EPS", kvxtest::RenderWithGhostscript(dir_.file("t.eps"), 300));
    expectPage("SVG", kvxtest::RenderSvg(Written(c, "t.svg", nullptr, KVX_FLAG_TRANSP), 300));
    expectPage("PDF", kvxtest::RenderPdf(Written(c, "t.pdf", nullptr, KVX_FLAG_TRANSP), 300));
}

}  // namespace
