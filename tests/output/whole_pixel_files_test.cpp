// Bitmap files in whole pixels (KvxBarCodefWholePixels): at the resolutions of label printers
// every module is the same whole number of pixels, and both readers decode the files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "korvexa.h"
#include "korvexa_platform.h"
#include "support/element_widths.h"
#include "support/image_readers.h"
#include "support/symbol_image.h"
#include "writer_support.h"

namespace {

struct Symbol {
    const char* name;
    int32_t code;
    const char* data;
    int32_t achk;
    RECT rect;           // horizontal; the vertical orientations take it turned
    const char* zxing;   // ZXing's name of the format
    const char* read;    // what both readers give back
};

const Symbol kEan13{"EAN-13", 0, "590123412345", 1, {0, 0, 3900, 2700}, "EAN-13", "5901234123457"};
const Symbol kEan8{"EAN-8", 1, "9638507", 1, {0, 0, 2900, 2200}, "EAN-8", "96385074"};
const Symbol kCode128{"Code 128", 9, "Korvexa 128", 0, {0, 0, 4000, 1500}, "Code128", "Korvexa 128"};
const Symbol kItf14{"ITF-14", 6, "1540014128876", 1, {0, 0, 15400, 4200}, "ITF", "15400141288763"};

kvxtest::GreyImage ReadPng(const kvx::test::ScratchDir& dir, const std::string& png) {
    const kvx::test::GreyImage read = kvx::test::ConvertToGrey(png, dir.file("read.pgm"));
    kvxtest::GreyImage image;
    image.width = static_cast<int>(read.width);
    image.height = static_cast<int>(read.height);
    image.pixels = read.pixels;
    return image;
}

// Runs of dark ('1') and light modules of an element string from its first bar to its last.
std::vector<int> ModuleRuns(const std::string& modules) {
    std::vector<int> runs;
    const size_t first = modules.find('1'), last = modules.rfind('1');
    if (first == std::string::npos) return runs;
    for (size_t i = first; i <= last;) {
        size_t j = i;
        while (j <= last && (modules[j] == '1') == (modules[i] == '1')) ++j;
        runs.push_back(static_cast<int>(j - i));
        i = j;
    }
    return runs;
}

class WholePixelFiles : public kvxtest::LiveHandleTest {
protected:
    void TearDown() override {
        SetDpi(600, 600);
        kvxtest::LiveHandleTest::TearDown();
    }

    BarParams Params(const Symbol& s, int32_t orien, int32_t brdr = 0, int32_t ratio = 0) const {
        BarParams p = kvxtest::Block(s.code, s.data);
        p.achk = s.achk;
        p.orien = orien;
        p.brdr = brdr;
        p.ratio = ratio;
        return p;
    }
    static RECT RectFor(const Symbol& s, int32_t orien) {
        return orien == 1 || orien == 2 ? RECT{0, 0, s.rect.bottom, s.rect.right} : s.rect;
    }

    // The symbol at dpi in whole pixels: every element as many pixels as its modules take,
    // with one pixel count per module (two-width symbols, ratio in tenths: one per narrow and one
    // per wide element, the narrow one the nearest whole pixels to what the rectangle gives it and
    // the wide one the nearest to narrow x ratio), read back by ZXing and by zbarimg from the file.
    void ExpectWholePixels(const Symbol& s, int32_t dpi, int32_t orien, int32_t brdr, int32_t ratio = 0) {
        SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(dpi) + " dpi, orien " + std::to_string(orien) +
                     ", brdr " + std::to_string(brdr));
        SetDpi(dpi, dpi);
        BarParams p = Params(s, orien, brdr, ratio);
        RECT r = RectFor(s, orien);
        const std::string path = dir_.file("w.png");
        const kvxtest::FileDrawing drawing = kvxtest::WholePixelDrawing(r, font_, p);
        ASSERT_EQ(KvxBarCodefWholePixels(nullptr, &r, &font_, &p, path.c_str()), 1);
        ASSERT_EQ(p.errcode, 0);
        EXPECT_EQ(kvxtest::CheckDrawnFile(path, drawing), "");

        BarParams q = Params(s, orien, brdr, ratio);
        std::string elements(16384, '\0');
        elements.resize(static_cast<size_t>(BarCodep(elements.data(), &q)));
        const std::vector<int> runs = ModuleRuns(elements);

        kvxtest::GreyImage image = ReadPng(dir_, path);
        ASSERT_FALSE(image.empty());
        // The reported extents are the image's at the resolution.
        EXPECT_EQ(p.width, image.width * 2540 / dpi);
        EXPECT_EQ(p.height, image.height * 2540 / dpi);
        EXPECT_EQ(r.right - r.left, p.width);
        EXPECT_EQ(r.bottom - r.top, p.height);
        if (orien == 1 || orien == 2) image = kvxtest::Turn(image, orien == 1);
        // Half a turn puts the text on top and the first module at the right.
        std::vector<int> widths = kvxtest::RowElementWidths(image, orien == 3 ? image.height * 3 / 4 : image.height / 4);
        if (orien == 3) std::reverse(widths.begin(), widths.end());
        ASSERT_EQ(widths.size(), runs.size());
        std::map<int, std::set<int>> byModules;
        for (size_t i = 0; i < runs.size(); ++i) byModules[runs[i]].insert(widths[i]);
        const int perModule = widths[0] / runs[0];
        EXPECT_GE(perModule, 1);
        for (const auto& [modules, seen] : byModules) {
            EXPECT_EQ(seen.size(), 1u) << modules << "-module elements of several widths";
            if (ratio == 0) EXPECT_EQ(*seen.begin(), modules * perModule) << modules << "-module elements";
        }
        if (ratio != 0) {
            ASSERT_TRUE(byModules.count(1) && byModules.count(2)) << "narrow and wide elements";
            const int narrow = *byModules[1].begin(), wide = *byModules[2].begin();
            EXPECT_EQ(wide, (narrow * ratio + 5) / 10) << "wide: the nearest whole pixels to narrow x " << ratio / 10.0;
            // Without a quiet-zone gap the symbol is narrow elements and wide ones ("00", "11"),
            // ratio / 10 narrow elements each; the rectangle gives the narrow one its share.
            if (elements.find('9') == std::string::npos) {
                double units = 0;
                for (size_t i = 0; i < elements.size();) {
                    const bool pair = i + 1 < elements.size() && elements[i + 1] == elements[i];
                    units += pair ? ratio / 10.0 : 1.0;
                    i += pair ? 2 : 1;
                }
                const double share = (s.rect.right - s.rect.left) * dpi / 2540.0 / units;
                EXPECT_LE(std::abs(narrow - std::max(share, 1.0)), 0.5)
                    << "narrow: the nearest whole pixels to " << share;
            }
        }

        const kvxtest::Decoded d = kvxtest::DecodeLinear(kvxtest::Pad(image, 10), s.zxing);
        EXPECT_TRUE(d.ok);
        EXPECT_EQ(d.text, s.read);
        EXPECT_EQ(kvx::test::RunCommand("(zbarimg -q --raw '" + path + "' 2>/dev/null)").output,
                  std::string(s.read) + "\n");
    }

    kvx::test::ScratchDir dir_;
    LOGFONTA font_ = kvxtest::TestFont(8);
};

TEST_F(WholePixelFiles, LabelPrinterResolutions) {
    if (!kvxtest::HaveDecoder()) GTEST_SKIP() << "ZXing-C++ not built in";
    KVX_REQUIRE_TOOL("zbarimg");
    KVX_REQUIRE_TOOL("convert");
    for (const Symbol* s : {&kEan13, &kEan8, &kCode128})
        for (const int32_t dpi : {150, 203, 300}) ExpectWholePixels(*s, dpi, 0, 0);
}

TEST_F(WholePixelFiles, TurnedSymbolsAndBorders) {
    if (!kvxtest::HaveDecoder()) GTEST_SKIP() << "ZXing-C++ not built in";
    KVX_REQUIRE_TOOL("zbarimg");
    KVX_REQUIRE_TOOL("convert");
    ExpectWholePixels(kEan13, 203, 1, 0);    // modules along the height
    ExpectWholePixels(kCode128, 300, 2, 0);
    ExpectWholePixels(kCode128, 203, 3, 0);  // half a turn
    ExpectWholePixels(kEan13, 150, 0, 5);    // the border as whole pixels around the symbol
    // A long symbol: 389 modules of 6 pixels, within the 2500 pixels the drawing's 5000 units
    // along the bars place exactly.
    const Symbol longest{"long Code 128", 9, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 0, {0, 0, 21000, 1500},
                         "Code128", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"};
    ExpectWholePixels(longest, 300, 0, 0);
}

TEST_F(WholePixelFiles, TwoWidthSymbolsTakeTheNearestWholePixels) {
    if (!kvxtest::HaveDecoder()) GTEST_SKIP() << "ZXing-C++ not built in";
    KVX_REQUIRE_TOOL("zbarimg");
    KVX_REQUIRE_TOOL("convert");
    const Symbol code39{"Code 39", 8, "WHOLE", 0, {0, 0, 4000, 1500}, "Code39", "WHOLE"};
    const Symbol i25{"I-2/5", 12, "1234567890", 0, {0, 0, 3000, 1500}, "ITF", "1234567890"};
    const struct {
        const Symbol* symbol;
        int32_t dpi, ratio;
    } rows[] = {
        {&code39, 150, 25},  // 2.35 pixels a narrow element: 2 and 5, the ratio itself
        {&code39, 203, 25},  // 3.18: 3 and 8 (7.5 rounded up), 2.67
        {&code39, 300, 25},  // 4.7: 5 and 13, 2.6
        {&code39, 203, 21},  // ratios between the tenths of whole pixels, each the nearest one
        {&code39, 203, 23},
        {&code39, 203, 24},
        {&code39, 203, 26},
        {&code39, 203, 29},
        {&i25, 203, 22},
        {&i25, 203, 27},
        {&i25, 300, 23},
        {&i25, 150, 28},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("ratio " + std::to_string(row.ratio));
        ExpectWholePixels(*row.symbol, row.dpi, 0, 0, row.ratio);
    }
}

TEST_F(WholePixelFiles, PostalBarsTakeWholePixels) {
    KVX_REQUIRE_TOOL("convert");
    // USPS Intelligent Mail: bars 0.015 to 0.025 inch wide at 20 to 24 bars an inch.
    const double usps[] = {0.381, 0.635, 25.4 / 24, 25.4 / 20};
    const struct {
        const char* name;
        int32_t code;
        const char* data;
        size_t bars;
        const double* range;  // bar width and pitch in mm, when the symbology sets them
    } rows[] = {
        {"One Code", 61, "01234567094987654321", 65, usps},
        {"PostNet-A", 28, "12345", 32, nullptr},
        {"RM4SCC", 34, "SN34RD1A", 0, nullptr},
        {"Japan Post", 58, "15400233-16-4-205", 67, nullptr},
    };
    for (const auto& row : rows)
        for (const int32_t dpi : {150, 203, 300, 600}) {
            SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(dpi) + " dpi");
            SetDpi(dpi, dpi);
            BarParams p = kvxtest::Block(row.code, row.data);
            p.nompc = 100;  // the symbology's nominal size
            RECT r{0, 0, 1000, 1000};
            const std::string path = dir_.file("p.png");
            const kvxtest::FileDrawing drawing = kvxtest::WholePixelDrawing(r, font_, p);
            ASSERT_EQ(KvxBarCodefWholePixels(nullptr, &r, &font_, &p, path.c_str()), 1);
            ASSERT_EQ(p.errcode, 0);
            EXPECT_EQ(kvxtest::CheckDrawnFile(path, drawing), "");
            const kvxtest::GreyImage image = ReadPng(dir_, path);
            const std::vector<kvxtest::BarSpan> bars = kvxtest::Bars(image);
            ASSERT_GE(bars.size(), 2u);
            if (row.bars != 0) EXPECT_EQ(bars.size(), row.bars);
            std::set<int> widths, pitches;
            for (size_t i = 0; i < bars.size(); ++i) {
                widths.insert(bars[i].right - bars[i].left);
                if (i > 0) pitches.insert(bars[i].left - bars[i - 1].left);
            }
            // Every position of these symbols holds a bar.
            ASSERT_EQ(widths.size(), 1u) << "every bar as wide as the others";
            ASSERT_EQ(pitches.size(), 1u) << "every bar a pitch after the one before";
            const int pitch = *pitches.begin();
            if (row.range) {
                const double mm = 25.4 / dpi;
                EXPECT_GE(*widths.begin() * mm, row.range[0]) << *widths.begin() << " pixels";
                EXPECT_LE(*widths.begin() * mm, row.range[1]) << *widths.begin() << " pixels";
                EXPECT_GE(pitch * mm, row.range[2]) << pitch << " pixels";
                EXPECT_LE(pitch * mm, row.range[3]) << pitch << " pixels";
            }
        }
}

TEST_F(WholePixelFiles, Itf14AtLabelPrinterResolutions) {
    if (!kvxtest::HaveDecoder()) GTEST_SKIP() << "ZXing-C++ not built in";
    KVX_REQUIRE_TOOL("zbarimg");
    KVX_REQUIRE_TOOL("convert");
    BarParams probe = Params(kItf14, 0);
    probe.units = -1;  // the length alone
    BarCodep(nullptr, &probe);
    if (probe.errcode == KVX_ERR_CODE) GTEST_SKIP() << "ITF-14 has no encoder in this build";
    for (const int32_t dpi : {150, 203, 300}) ExpectWholePixels(kItf14, dpi, 0, 0, 25);
}

TEST_F(WholePixelFiles, FormatsAndFailures) {
    SetDpi(203, 203);
    const Symbol& s = kEan13;
    // Vector files are written as BarCodef writes them.
    for (const char* name : {"v.wmf", "v.eps"}) {
        SCOPED_TRACE(name);
        BarParams p = Params(s, 0);
        BarParams q = Params(s, 0);
        RECT r = s.rect, rq = s.rect;
        const int32_t viaBarCodef = BarCodef(nullptr, &rq, &font_, &q, dir_.file(std::string("f") + name).c_str());
        EXPECT_EQ(KvxBarCodefWholePixels(nullptr, &r, &font_, &p, dir_.file(name).c_str()), viaBarCodef);
        EXPECT_EQ(kvxtest::CheckDrawnFile(dir_.file(name), kvxtest::WholePixelDrawing(s.rect, font_, Params(s, 0))),
                  "");
        EXPECT_EQ(std::memcmp(&r, &rq, sizeof r), 0);
        EXPECT_EQ(kvx::test::ReadBytes(dir_.file(name)).size(), kvx::test::ReadBytes(dir_.file(std::string("f") + name)).size());
    }
    struct Row {
        const char* name;
        int32_t code;
        const char* file;
        bool rect;
        int32_t result, errcode;
    } rows[] = {
        {"PCX", 0, "w.pcx", true, -1, 0},
        {"BMP", 0, "w.bmp", true, 1, 0},
        {"GIF", 0, "w.gif", true, 1, 0},
        {"not a code of the catalogue", 72, "w2.png", true, 0, KVX_ERR_CODE},
        {"no rectangle", 0, "w3.png", false, 0, KVX_ERR_LINEWIDTH},
        {"not a file type of the library", 0, "w.txt", true, 0, KVX_ERR_FILE},
        {"a folder that does not exist", 0, "missing/w.png", true, 0, KVX_ERR_FILE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BarParams p = Params(s, 0);
        p.code = row.code;
        RECT r = s.rect;
        const std::string path = dir_.file(row.file);
        const kvxtest::FileDrawing drawing = kvxtest::WholePixelDrawing(r, font_, p);
        EXPECT_EQ(KvxBarCodefWholePixels(nullptr, row.rect ? &r : nullptr, &font_, &p, path.c_str()), row.result);
        EXPECT_EQ(p.errcode, row.errcode);
        EXPECT_EQ(kvx::test::Exists(path), row.result != 0);
        if (row.result != 0) EXPECT_EQ(kvxtest::CheckDrawnFile(path, drawing), "");
    }
    EXPECT_EQ(KvxBarCodefWholePixels(nullptr, nullptr, &font_, nullptr, dir_.file("x.png").c_str()), 0);
}

TEST_F(WholePixelFiles, TransparentPngLeavesTheBackgroundClear) {
    SetDpi(203, 203);
    BarParams p = Params(kCode128, 0);
    p.flags = KVX_FLAG_TRANSP;
    RECT r = kCode128.rect;
    const std::string path = dir_.file("t.png");
    const kvxtest::FileDrawing drawing = kvxtest::WholePixelDrawing(r, font_, p);
    ASSERT_EQ(KvxBarCodefWholePixels(nullptr, &r, &font_, &p, path.c_str()), 1);
    EXPECT_EQ(kvxtest::CheckDrawnFile(path, drawing), "") << "the background clear";
    EXPECT_NE(kvx::test::ReadText(path).find(std::string("tRNS\0\1", 6)), std::string::npos);
}

}  // namespace
