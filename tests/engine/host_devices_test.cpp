// Symbols drawn into a host's own device context: a raster device (a bitmap, a cairo image) puts
// every edge on a whole device unit, so modules narrower than one are error 6 and never a symbol
// of other module counts; a context left in a fixed mapping mode gets the symbol in the
// rectangle where that mode puts it; BarCodeh3 puts two-width and postal symbols on whole pixels.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/element_widths.h"
#include "support/symbol_image.h"

namespace {

using kvxtest::Block;
using kvxtest::GreyImage;

// A cairo RGB image, black until something is drawn on it.
class CairoImage {
public:
    CairoImage(int w, int h)
        : surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h)), cr_(cairo_create(surface_)) {}
    ~CairoImage() {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    CairoImage(const CairoImage&) = delete;
    CairoImage& operator=(const CairoImage&) = delete;
    cairo_t* cr() const { return cr_; }
    GreyImage Read() const {
        cairo_surface_flush(surface_);
        GreyImage image;
        image.width = cairo_image_surface_get_width(surface_);
        image.height = cairo_image_surface_get_height(surface_);
        const unsigned char* data = cairo_image_surface_get_data(surface_);
        const int stride = cairo_image_surface_get_stride(surface_);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                uint32_t px;
                std::memcpy(&px, data + y * stride + 4 * x, 4);
                image.pixels.push_back(static_cast<uint8_t>(((px >> 16 & 0xFF) + (px >> 8 & 0xFF) + (px & 0xFF)) / 3));
            }
        return image;
    }

private:
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

GreyImage Crop(const GreyImage& image, const RECT& r) {
    GreyImage out;
    out.width = r.right - r.left;
    out.height = r.bottom - r.top;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) out.pixels.push_back(image.at(x, y));
    return out;
}

std::string Show(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// Code 128 "Korvexa" without text: 132 modules with its quiet zones, 31 bars (three a
// character, four in the stop).
BarParams Code128Block() {
    BarParams p = Block(9, "Korvexa");
    p.msize = -10;
    p.shtext = 0;
    return p;
}

class HostDevices : public kvxtest::LiveHandleTest {
protected:
    LOGFONTA font_ = kvxtest::TestFont(8);
};

// What a drawing left on its device: its errcode and the device's pixels.
struct Drawn {
    int32_t errcode = -1;
    GreyImage image;
};

TEST_F(HostDevices, AFixedMappingModePutsTheSymbolWhereItPutsTheRectangle) {
    // Code 128: 3 pixels a module in 400 pixels.
    const struct {
        const char* name;
        std::function<Drawn(const LOGFONTA&)> draw;
        RECT device;  // where the background shows
    } rows[] = {
        {"a cairo image in its default mode, the rectangle in pixels",
         [&](const LOGFONTA& f) {
             CairoImage img(480, 200);
             HDC dc = KvxCreateCairoDC(img.cr(), 96, 96);
             BarParams p = Code128Block();
             LOGFONTA font = f;
             RECT rect{40, 20, 440, 180};
             BarCodeh(dc, nullptr, &rect, &font, &p, nullptr);
             KvxDeleteDC(dc);
             return Drawn{p.errcode, img.Read()};
         },
         {40, 20, 440, 180}},
        {"a bitmap in MM_TEXT with its viewport origin moved",
         [&](const LOGFONTA& f) {
             kvxtest::MemoryCanvas canvas(480, 200);
             KvxSetMapMode(canvas.dc(), MM_TEXT);
             KvxSetViewportOrgEx(canvas.dc(), 10, 5, nullptr);
             BarParams p = Code128Block();
             LOGFONTA font = f;
             RECT rect{0, 0, 400, 160};
             BarCodeh(canvas.dc(), nullptr, &rect, &font, &p, nullptr);
             return Drawn{p.errcode, canvas.Read()};
         },
         {10, 5, 410, 165}},
        {"a bitmap in MM_LOMETRIC, y growing upwards",
         [&](const LOGFONTA& f) {
             kvxtest::MemoryCanvas canvas(480, 200);
             KvxSetMapMode(canvas.dc(), MM_LOMETRIC);
             BarParams p = Code128Block();
             LOGFONTA font = f;
             RECT rect{0, 0, 1060, -420};  // 106 x 42 mm below the origin: 401 x 159 pixels at 96 dpi
             BarCodeh(canvas.dc(), nullptr, &rect, &font, &p, nullptr);
             return Drawn{p.errcode, canvas.Read()};
         },
         {0, 0, 401, 159}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Drawn d = row.draw(font_);
        EXPECT_EQ(d.errcode, 0);
        const RECT painted = kvxtest::BoundingBox(d.image, false);
        EXPECT_EQ(Show(painted), Show(row.device)) << "the background fills the rectangle";
        const GreyImage symbol = Crop(d.image, row.device);
        EXPECT_EQ(kvxtest::DarkRuns(symbol, symbol.height / 2).size(), 31u);
        if (kvxtest::HaveDecoder())
            EXPECT_EQ(kvxtest::DecodeLinear(kvxtest::Pad(symbol, 10), "Code128").text, "Korvexa");
    }
}

TEST_F(HostDevices, ModulesNarrowerThanADeviceUnitAreError6) {
    // One Code has 65 bars, each 0.44 of its pitch; EAN-13 113 modules with its quiet zones,
    // 3729 x 2590 at its nominal size.
    const auto barCodeh = [&](int width, BarParams p) {
        return [=, this]() {
            kvxtest::MemoryCanvas canvas(width, 60);
            BarParams q = p;
            LOGFONTA font = font_;
            RECT rect{0, 0, 4000, 1000};
            BarCodeh(canvas.dc(), nullptr, &rect, &font, &q, nullptr);
            return Drawn{q.errcode, canvas.Read()};
        };
    };
    const auto ean13OnCairo = [&](int dpi) {
        return [=, this]() {
            CairoImage img(400, 300);
            cairo_set_source_rgb(img.cr(), 1, 1, 1);
            cairo_paint(img.cr());
            HDC dc = KvxCreateCairoDC(img.cr(), dpi, dpi);
            BarParams p = Block(0, "590123412345");
            p.achk = 1;
            p.shtext = 0;
            POINT origin{10, 10};
            SIZE size{3729, 2590};
            LOGFONTA font = font_;
            BarCodeh2(dc, nullptr, &origin, &size, &font, &p);
            KvxDeleteDC(dc);
            return Drawn{p.errcode, img.Read()};
        };
    };
    const auto barCodeh3 = [&](int32_t right) {
        return [=, this]() {
            kvxtest::MemoryCanvas canvas(400, 200);
            BarParams p = Code128Block();
            LOGFONTA font = font_;
            RECT rect{0, 0, right, 1500};
            BarCodeh3(canvas.dc(), &rect, &font, &p, 0, 600, 600);  // the device's 96 dpi, not 600
            return Drawn{p.errcode, canvas.Read()};
        };
    };
    BarParams oneCode = Block(61, "01234567094987654321");
    const struct {
        const char* name;
        std::function<Drawn()> draw;
        int32_t errcode;
        size_t bars;  // dark runs across the middle; 0: none, nothing drawn
    } rows[] = {
        {"BarCodeh, 150 pixels for 132 modules", barCodeh(150, Code128Block()), 0, 31},
        {"BarCodeh, 120 pixels for 132 modules", barCodeh(120, Code128Block()), 6, 0},
        {"BarCodeh2 on a cairo image at 144 dpi: 211 pixels for 113 modules", ean13OnCairo(144), 0, 30},
        {"BarCodeh2 on a cairo image at 72 dpi: 105 pixels for 113 modules", ean13OnCairo(72), 6, 0},
        {"BarCodeh3 at 600 dpi on a 96 dpi device: 8 pixels a module, 1.3 on the device", barCodeh3(4500), 0, 31},
        {"BarCodeh3 at 600 dpi on a 96 dpi device: 3 pixels a module, 0.5 on the device", barCodeh3(1700), 6, 0},
        {"One Code in 200 pixels: bars 1.35 pixels wide", barCodeh(200, oneCode), 0, 65},
        {"One Code in 100 pixels: bars 0.67 pixels wide", barCodeh(100, oneCode), 6, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Drawn d = row.draw();
        EXPECT_EQ(d.errcode, row.errcode);
        // The bars inside what the drawing painted (a bitmap starts black), along the row that
        // crosses most of them (One Code's trackers are in the middle of its height).
        const RECT painted = kvxtest::BoundingBox(d.image, false);
        const GreyImage symbol = Crop(d.image, painted);
        size_t most = 0;
        for (int y = 0; y < symbol.height; ++y) most = std::max(most, kvxtest::DarkRuns(symbol, y).size());
        EXPECT_EQ(most, row.bars);
    }
}

TEST_F(HostDevices, BarCodeh3PutsTwoWidthAndPostalSymbolsOnWholePixels) {
    const struct {
        const char* name;
        int32_t code;
        const char* data;
        int32_t ratio;
        RECT rect;
        int32_t dpi;
    } rows[] = {
        {"Code 39 at 2.5, 3.2 pixels a narrow element", 8, "WHOLE", 25, {0, 0, 4000, 1500}, 203},
        {"I-2/5 at 2.3, 2.5 pixels a narrow element", 12, "1234567890", 23, {0, 0, 3000, 1500}, 300},
        {"One Code at 203 dpi", 61, "01234567094987654321", 0, {0, 0, 7500, 500}, 203},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        kvxtest::MemoryCanvas canvas(700, 100);
        BarParams p = Block(row.code, row.data);
        p.ratio = row.ratio;
        p.shtext = 0;
        LOGFONTA font = font_;
        RECT rect = row.rect;
        BarCodeh3(canvas.dc(), &rect, &font, &p, 1, row.dpi, row.dpi);
        ASSERT_EQ(p.errcode, 0);
        const GreyImage image = canvas.Read();
        const RECT painted = kvxtest::BoundingBox(image, false);
        EXPECT_EQ(p.width, static_cast<int32_t>((painted.right - painted.left) * 2540.0 / row.dpi))
            << "the width the whole pixels give";
        const std::vector<kvxtest::BarSpan> bars = kvxtest::Bars(Crop(image, painted));
        ASSERT_GE(bars.size(), 2u);
        std::set<int> widths, gaps;
        for (size_t i = 0; i < bars.size(); ++i) {
            widths.insert(bars[i].right - bars[i].left);
            if (i > 0) gaps.insert(bars[i].left - bars[i - 1].right);
        }
        if (row.ratio == 0) {
            EXPECT_EQ(widths.size(), 1u) << "one bar width";
            EXPECT_EQ(gaps.size(), 1u) << "one pitch";
            continue;
        }
        // Bars and spaces of two widths, the wide one the nearest whole pixels to narrow x ratio.
        widths.insert(gaps.begin(), gaps.end());
        ASSERT_EQ(widths.size(), 2u);
        const int narrow = *widths.begin(), wide = *widths.rbegin();
        EXPECT_EQ(wide, (narrow * row.ratio + 5) / 10) << narrow << " and " << wide << " pixels";
    }
}

}  // namespace
