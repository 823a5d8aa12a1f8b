// Hostile values through the exports, as a host passes them from a label file a user edited:
// within the library's limits (docs/api.md, "Limits") a value draws, beyond them the call fails
// with its errcode, leaving no handle, no file and no object behind. Nothing wraps.
#include <gtest/gtest.h>

#include <cairo.h>
#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "korvexa.h"
#include "korvexa_platform.h"
#include "support/image_readers.h"
#include "support/sanitizers.h"
#include "support/symbol_image.h"


namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kModeNoText = 1;  // setMode: bars without text

enum class Out { Metafile, Bitmap, Dib, Dib3At294, Gif, Eps, Png, Pcx, Wmf };

const char* Extension(Out out) {
    switch (out) {
        case Out::Gif: return ".gif";
        case Out::Eps: return ".eps";
        case Out::Png: return ".png";
        case Out::Pcx: return ".pcx";
        case Out::Wmf: return ".wmf";
        default: return nullptr;
    }
}

class Limits : public kvxtest::LiveHandleTest {
protected:
    void SetUp() override {
        kvxtest::LiveHandleTest::SetUp();
        char dir[] = "/tmp/kvx-limits-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
    }
    void TearDown() override {
        std::system(("rm -rf '" + dir_ + "'").c_str());
        SetDpi(600, 600);
        kvxtest::LiveHandleTest::TearDown();
    }

    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        if (DIR* d = opendir(dir_.c_str())) {
            while (dirent* e = readdir(d))
                if (e->d_name[0] != '.') names.emplace_back(e->d_name);
            closedir(d);
        }
        return names;
    }

    // Draws through the export; true when it handed back a handle or wrote its file (the
    // handle is released here, the file removed).
    bool Draw(Out out, RECT rect, LOGFONTA font, BarParams& p) {
        switch (out) {
            case Out::Metafile: {
                HMETAFILE mf = nullptr;
                BarCodem(nullptr, &rect, &font, &p, &mf, nullptr);
                return mf != nullptr && KvxDeleteMetaFile(mf);
            }
            case Out::Bitmap: {
                HBITMAP bmp = nullptr;
                BarCodeb(nullptr, &rect, &font, &p, &bmp, nullptr);
                return bmp != nullptr && KvxDeleteObject(bmp);
            }
            case Out::Dib:
            case Out::Dib3At294: {
                HGLOBAL dib = nullptr;
                if (out == Out::Dib)
                    BarCoded(nullptr, &rect, &font, &p, &dib, nullptr);
                else
                    BarCoded3(nullptr, &rect, 294, &p, &font, &dib);
                return dib != nullptr && KvxGlobalFree(dib) == nullptr;
            }
            default: {
                const std::string path = dir_ + "/symbol" + Extension(out);
                const kvxtest::FileDrawing drawing = kvxtest::BarCodefDrawing(rect, font, p);
                const bool written = BarCodef(nullptr, &rect, &font, &p, path.c_str()) != 0;
                EXPECT_EQ(written, access(path.c_str(), F_OK) == 0) << "the result and the file disagree";
                if (written) EXPECT_EQ(kvxtest::CheckDrawnFile(path, drawing), "");
                EXPECT_LE(Files().size(), written ? 1u : 0u) << "files beside the target";
                std::remove(path.c_str());
                return written;
            }
        }
    }

    std::string dir_;
};

struct Row {
    const char* why;
    Out out;
    int32_t errcode;
    void (*set)(BarParams&, LOGFONTA&, RECT&) = nullptr;
    int32_t dpiX = 600, dpiY = 600;
};

TEST_F(Limits, EveryHostileValueDrawsOrGetsItsErrcode) {
    const Row rows[] = {
        // The rectangle: edges within +-(2^30 - 1), width and height at most 2^24.
        {"a rectangle to INT_MAX, 1690944 x 354 pixels when its width wrapped", Out::Bitmap, 6,
         [](BarParams&, LOGFONTA&, RECT& r) { r = {0, 0, kMax, 1500}; }},
        {"-2e9 to 2e9 is 4e9 wide, reported as -294967296", Out::Metafile, 6,
         [](BarParams&, LOGFONTA&, RECT& r) { r = {-2000000000, 0, 2000000000, 1500}; }},
        {"an EPS file from -100 to INT_MAX, written 2147483549 wide the wrong way", Out::Eps, 6,
         [](BarParams&, LOGFONTA&, RECT& r) { r = {-100, 0, kMax, 1500}; }},
        {"edges at 2^30 - 1 and a width of 3500 are within the limits", Out::Metafile, 0,
         [](BarParams&, LOGFONTA&, RECT& r) { r = {(1 << 30) - 3501, 0, (1 << 30) - 1, 1500}; }},
        {"a width of 2^24 + 1 is not", Out::Metafile, 6,
         [](BarParams&, LOGFONTA&, RECT& r) { r = {0, 0, (1 << 24) + 1, 1500}; }},
        {"6000 times longer than high: a window 5000 x 0 drew nothing, successfully", Out::Metafile, 6,
         [](BarParams&, LOGFONTA&, RECT& r) { r = {0, 0, 9000000, 1500}; }},
        {"5000 times longer draws in a window 5000 x 1", Out::Metafile, 0,
         [](BarParams&, LOGFONTA&, RECT& r) { r = {0, 0, 7500000, 1500}; }},
        {"a border of INT_MAX x 20 units leaves no room for the bars", Out::Metafile, 6,
         [](BarParams& p, LOGFONTA&, RECT&) { p.brdr = kMax; }},
        // The module width: the symbol it makes must stay within the rectangle's limits.
        {"536871168 mils a module at 294 dpi: an 850 MB bitmap when the length wrapped", Out::Dib3At294, 6,
         [](BarParams& p, LOGFONTA&, RECT&) { p.xmils = 536871168; }},
        {"a module of INT_MIN mils", Out::Metafile, 6, [](BarParams& p, LOGFONTA&, RECT&) { p.xmils = kMin; }},
        {"a module of 10 mils draws", Out::Bitmap, 0, [](BarParams& p, LOGFONTA&, RECT&) { p.xmils = 10; }},
        // The bar width reduction takes less than the whole bar.
        {"a reduction of INT_MIN percent, whose magnitude no int holds", Out::Metafile, 6,
         [](BarParams& p, LOGFONTA&, RECT&) { p.reduc = kMin; }},
        {"100 percent of each bar leaves no bar", Out::Bitmap, 6, [](BarParams& p, LOGFONTA&, RECT&) { p.reduc = 100; }},
        {"100 percent of the narrow module leaves no narrow bar", Out::Bitmap, 6,
         [](BarParams& p, LOGFONTA&, RECT&) { p.reduc = -100; }},
        {"99 percent leaves a sliver", Out::Bitmap, 0, [](BarParams& p, LOGFONTA&, RECT&) { p.reduc = 99; }},
        // The font: at most 32767 points high and 32767 units wide for the text.
        {"a font of 2^30 points, INT_MIN when doubled", Out::Metafile, 7,
         [](BarParams&, LOGFONTA& f, RECT&) { f.lfHeight = 0x40000000; }},
        {"a font of INT_MIN points, whose size no int holds", Out::Bitmap, 7,
         [](BarParams&, LOGFONTA& f, RECT&) { f.lfHeight = kMin; }},
        {"without the text the font's height only sizes nothing", Out::Metafile, 0,
         [](BarParams& p, LOGFONTA& f, RECT&) {
             f.lfHeight = 0x40000000;
             p.shtext = 0;
         }},
        {"a font 2^30 units wide, which cairo lost memory over", Out::Bitmap, 7,
         [](BarParams&, LOGFONTA& f, RECT&) { f.lfWidth = 0x40000000; }},
        {"a font of 32767 points is drawn (its text covers the window)", Out::Bitmap, 0,
         [](BarParams&, LOGFONTA& f, RECT&) { f.lfHeight = 32767; }},
        // The resolution: a pixel for every module, at most 32767 pixels a side and 2^25 in all.
        {"a million dpi across: a bitmap of 1.5 million pixels", Out::Bitmap, 8, nullptr, 1000000, 600},
        {"2000 x 1000 mm at 600 dpi, 18.7 s as GIF: 47244 pixels across", Out::Gif, 8,
         [](BarParams&, LOGFONTA&, RECT& r) { r = {0, 0, 200000, 100000}; }},
        {"1000 x 1000 mm at 600 dpi: 558 million pixels, the 2 GB DIB", Out::Dib, 8,
         [](BarParams&, LOGFONTA&, RECT& r) { r = {0, 0, 100000, 100000}; }},
        {"300 x 300 mm at 600 dpi: sides within 32767, 7086 x 7086 pixels beyond 2^25", Out::Png, 8,
         [](BarParams&, LOGFONTA&, RECT& r) { r = {0, 0, 30000, 30000}; }},
        {"200 x 200 mm at 600 dpi is within them", Out::Png, 0,
         [](BarParams&, LOGFONTA&, RECT& r) { r = {0, 0, 20000, 20000}; }},
        {"0 dpi gave a 1 x 1 image", Out::Png, 6, nullptr, 0, 0},
        {"1 dpi gave a 16 x 1 image for 132 modules", Out::Gif, 6, nullptr, 1, 1},
        {"95 dpi gives the 132 narrow modules of 35 mm 130 pixels", Out::Pcx, 6, nullptr, 95, 95},
        {"a negative resolution", Out::Bitmap, 6, nullptr, -600, 600},
        {"no pixel row across the bars", Out::Bitmap, 6, nullptr, 600, 1},
        {"96 dpi gives them 132", Out::Gif, 0, nullptr, 96, 96},
        // A placeable metafile says the picture's size in 16 signed bits of 1/1000 inch.
        {"900 mm does not fit the WMF header", Out::Wmf, 8,
         [](BarParams&, LOGFONTA&, RECT& r) { r = {0, 0, 90000, 1500}; }},
        {"800 mm does", Out::Wmf, 0, [](BarParams&, LOGFONTA&, RECT& r) { r = {0, 0, 80000, 1500}; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        BarParams p = kvxtest::Block(8, "KORVEXA");
        LOGFONTA font = kvxtest::TestFont(10);
        RECT rect{0, 0, 3500, 1500};
        if (row.set) row.set(p, font, rect);
        SetDpi(row.dpiX, row.dpiY);
        const bool made = Draw(row.out, rect, font, p);
        EXPECT_EQ(p.errcode, row.errcode);
        EXPECT_EQ(made, row.errcode == 0) << "a handle or file exactly when the call succeeded";
    }
}

// Monochrome bitmap bytes of a Code 39 drawing, empty when none was made.
std::vector<uint8_t> BitmapBytes(BarParams p, LOGFONTA font, int32_t mode = 0) {
    RECT rect{0, 0, 3500, 1500};
    HBITMAP bmp = nullptr;
    setMode(mode, 0);
    BarCodeb(nullptr, &rect, &font, &p, &bmp, nullptr);
    setMode(0, 0);
    std::vector<uint8_t> bytes;
    if (bmp == nullptr) return bytes;
    bytes.resize(static_cast<size_t>(KvxGetBitmapBits(bmp, 0, nullptr)));
    KvxGetBitmapBits(bmp, static_cast<LONG>(bytes.size()), bytes.data());
    KvxDeleteObject(bmp);
    return bytes;
}

// Shifts whose products overflowed (undefined behaviour, caught by the sanitizer build) now stop
// at the edge of the drawing: the text lies outside the picture, which is that of the bars alone
// (drawing mode 1 draws them without the text, in the same place).
TEST_F(Limits, TextShiftedBeyondTheDrawingLeavesTheBars) {
    const struct {
        const char* why;
        int32_t code;
        const char* data;
        int32_t tshift;
    } rows[] = {
        {"2e9 percent of the text height towards the bars", 8, "KORVEXA", 2000000000},
        {"INT_MIN percent, away from them", 8, "KORVEXA", kMin},
        {"the digits of EAN-13 lifted by INT_MAX percent", 0, "590123412345", kMax},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        const LOGFONTA font = kvxtest::TestFont(10);
        BarParams shifted = kvxtest::Block(row.code, row.data);
        shifted.achk = 1;
        BarParams bars = shifted;
        shifted.tshift = row.tshift;
        const std::vector<uint8_t> a = BitmapBytes(shifted, font), b = BitmapBytes(bars, font, kModeNoText);
        ASSERT_FALSE(a.empty());
        EXPECT_TRUE(a == b) << "text left in the picture";
    }
}

// Pixel sizes a host gives, and devices whose resolution it states.
TEST_F(Limits, PixelSizesAndDeviceResolutions) {
    const LOGFONTA font = kvxtest::TestFont(10);
    const struct {
        const char* why;
        SIZE size;
        int32_t errcode;
    } sizes[] = {
        {"200 x 50 pixels as asked", {200, 50}, 0},
        {"200 x 0 pixels gave a 1 x 1 bitmap", {200, 0}, 6},
        {"200 x -5 pixels", {200, -5}, 6},
        {"40000 pixels across is beyond a side of 32767", {40000, 50}, 8},
        {"32768 too: cairo draws no text cell that wide", {32768, 64}, 8},
        {"32767 is a side cairo holds, the text cell as wide", {32767, 64}, 0},
        {"8192 x 8192 is beyond 2^25 pixels", {8192, 8192}, 8},
        {"8192 x 4096 is within", {8192, 4096}, 0},
    };
    for (const auto& row : sizes) {
        SCOPED_TRACE(row.why);
        BarParams p = kvxtest::Block(8, "KORVEXA");
        RECT rect{0, 0, 3500, 1500};
        LOGFONTA f = font;
        SIZE size = row.size;
        HBITMAP bmp = nullptr;
        BarCodeb2(nullptr, nullptr, &rect, &f, &size, &p, &bmp, nullptr);
        EXPECT_EQ(p.errcode, row.errcode);
        EXPECT_EQ(bmp != nullptr, row.errcode == 0);
        if (bmp != nullptr) KvxDeleteObject(bmp);
    }

    // BarCodeh3 places every module on whole pixels of the resolution it is given.
    const struct {
        const char* why;
        int32_t xdpi, ydpi;
        int32_t errcode;
    } whole[] = {
        {"600 dpi: whole pixels a module", 600, 600, 0},
        {"0 dpi has no pixels", 0, 600, 6},
        {"10 dpi gives the modules a fifth of a pixel, rounded to none", 10, 10, 6},
        {"INT_MAX dpi puts the symbol beyond the device's coordinates", kMax, kMax, 6},
    };
    for (const auto& row : whole) {
        SCOPED_TRACE(row.why);
        kvxtest::MemoryCanvas canvas(64, 64);
        BarParams p = kvxtest::Block(8, "KORVEXA");
        RECT rect{0, 0, 3500, 1500};
        LOGFONTA f = font;
        BarCodeh3(canvas.dc(), &rect, &f, &p, 1, row.xdpi, row.ydpi);
        EXPECT_EQ(p.errcode, row.errcode);
    }

    // A cairo device states its own resolution: the picture's frame and playback follow it.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
    cairo_t* cr = cairo_create(surface);
    for (const int dpi : {96, 100000, kMax}) {
        SCOPED_TRACE(dpi);
        HDC dc = KvxCreateCairoDC(cr, dpi, dpi);
        ASSERT_NE(dc, nullptr);
        // A frame in the device's pixels that was divided by a size of 0 mm.
        BarParams p = kvxtest::Block(8, "KORVEXA");
        RECT rect{0, 0, 3500, 1500};
        LOGFONTA f = font;
        HENHMETAFILE emf = nullptr;
        BarCodemx(dc, nullptr, &rect, &f, &p, &emf, nullptr);
        EXPECT_EQ(p.errcode, 0);
        EXPECT_NE(emf, nullptr);
        if (emf != nullptr) KvxDeleteEnhMetaFile(emf);
        // Played at its physical size: a viewport of dpi x 3500 / 2540 pixels must fit the device.
        POINT origin{0, 0};
        SIZE size{3500, 1500};
        BarCodeh2(dc, nullptr, &origin, &size, &f, &p);
        EXPECT_EQ(p.errcode, dpi == kMax ? 6 : 0);
        KvxDeleteDC(dc);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);

    // An origin far off puts the picture off the device (its position overflowed on the way).
    for (const POINT origin : {POINT{0, kMin}, POINT{kMax, kMax}}) {
        kvxtest::MemoryCanvas canvas(64, 64);  // all black: nothing drawn leaves it so
        BarParams p = kvxtest::Block(8, "KORVEXA");
        LOGFONTA f = font;
        POINT at = origin;
        SIZE size{3500, 1500};
        BarCodeh2(canvas.dc(), nullptr, &at, &size, &f, &p);
        EXPECT_EQ(p.errcode, 0);
        const kvxtest::GreyImage image = canvas.Read();
        EXPECT_EQ(std::count(image.pixels.begin(), image.pixels.end(), 0), 64 * 64) << "drawn onto the device";
    }
}

// Header fields of fixed width carry the most they hold, not the low bits of more.
TEST_F(Limits, HeaderFieldsSaturate) {
    LOGFONTA font = kvxtest::TestFont(10);
    SetDpi(kMax, 70000);
    const std::string bmp = dir_ + "/s.bmp", pcx = dir_ + "/s.pcx";
    for (const std::string& path : {bmp, pcx}) {
        BarParams p = kvxtest::Block(8, "KORVEXA");
        RECT rect{0, 0, 3500, 1500};
        SIZE size{400, 100};  // pixels of the host's own: the resolution only goes into the header
        const kvxtest::FileDrawing drawing = kvxtest::BarCodef2Drawing(nullptr, rect, font, size, p);
        ASSERT_NE(BarCodef2(nullptr, nullptr, &rect, &font, &size, &p, path.c_str()), 0) << path;
        EXPECT_EQ(kvxtest::CheckDrawnFile(path, drawing), "") << path;
    }
    std::ifstream b(bmp, std::ios::binary), x(pcx, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> pcxBytes((std::istreambuf_iterator<char>(x)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 54u);
    ASSERT_GE(pcxBytes.size(), 128u);
    auto le32 = [](const uint8_t* q) { return int32_t(q[0] | q[1] << 8 | q[2] << 16 | uint32_t(q[3]) << 24); };
    auto le16 = [](const uint8_t* q) { return q[0] | q[1] << 8; };
    EXPECT_EQ(le32(&bytes[14 + 24]), kMax) << "pixels per metre of INT_MAX dpi";
    EXPECT_EQ(le32(&bytes[14 + 28]), 2755905) << "70000 dpi";
    EXPECT_EQ(le16(&pcxBytes[12]), 65535) << "PCX resolution";
    EXPECT_EQ(le16(&pcxBytes[14]), 65535);
}

// What a refused call leaves in width and height: a value refused before the drawing starts leaves
// them as they were; a failure the drawing finds on its way reports the size it was drawing at.
TEST_F(Limits, RefusalsFoundWhileDrawingReportTheSize) {
    const struct {
        const char* why;
        Out out;
        int32_t errcode;
        void (*set)(BarParams&, LOGFONTA&, RECT&);
        bool reported;
    } rows[] = {
        {"a rectangle 1 unit high", Out::Metafile, 6, [](BarParams&, LOGFONTA&, RECT& r) { r.bottom = 1; }, false},
        {"a reduction of 150 percent", Out::Metafile, 6, [](BarParams& p, LOGFONTA&, RECT&) { p.reduc = 150; }, false},
        {"a border that leaves no room", Out::Metafile, 6, [](BarParams& p, LOGFONTA&, RECT&) { p.brdr = 1000; }, true},
        {"a font that cannot be made", Out::Metafile, 7, [](BarParams&, LOGFONTA& f, RECT&) { f.lfHeight = 40000; }, true},
        {"modules narrower than a pixel", Out::Bitmap, 6,
         [](BarParams& p, LOGFONTA&, RECT& r) {
             std::strcpy(p.data, "KORVEXA-KORVEXA-KORVEXA");
             r.right = 100;
         },
         true},
        {"a bitmap beyond the pixel limits", Out::Bitmap, 8, [](BarParams&, LOGFONTA&, RECT& r) { r.right = 1000000; }, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        BarParams p = kvxtest::Block(8, "KORVEXA");
        LOGFONTA font = kvxtest::TestFont(10);
        RECT rect{0, 0, 3500, 1500};
        row.set(p, font, rect);
        p.width = -7;
        p.height = -7;
        SetDpi(600, 600);
        EXPECT_FALSE(Draw(row.out, rect, font, p));
        EXPECT_EQ(p.errcode, row.errcode);
        EXPECT_EQ(p.width, row.reported ? rect.right - rect.left : -7);
        EXPECT_EQ(p.height, row.reported ? rect.bottom - rect.top : -7);
    }
}

#if !defined(KVX_SANITIZED)
// Under a memory limit (a forked child with an address-space cap; the sanitizers' runtimes map
// too much for one): a bitmap or DIB that cannot be had is error 8 and no handle, where the DIB
// used to come back null with errcode 0. The child's exit status: 0 when it was so.
int ColourDibUnderCap(long headroomMb) {
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t cap = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) +
                       (static_cast<rlim_t>(headroomMb) << 20);
    const rlimit limit{cap, cap};
    if (setrlimit(RLIMIT_AS, &limit) != 0) return 1;
    BarParams p = kvxtest::Block(8, "KORVEXA");
    LOGFONTA font = kvxtest::TestFont(10);
    RECT rect{0, 0, 27000, 27000};  // 6384 x 5102 colour pixels: 130 MB, and as much for the DIB
    SetDpi(600, 480);
    HGLOBAL dib = nullptr;
    HGLOBAL* r = BarCodedc(nullptr, &rect, &font, &p, &dib, nullptr);
    return r == nullptr && dib == nullptr && p.errcode == 8 ? 0 : 10 + p.errcode;
}

TEST(LimitsMemory, ExhaustionIsErrorEight) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(ColourDibUnderCap(48)), ::testing::ExitedWithCode(0), "") << "no room for the bitmap";
    EXPECT_EXIT(std::exit(ColourDibUnderCap(200)), ::testing::ExitedWithCode(0), "") << "room for the bitmap only";
}
#endif

}  // namespace
