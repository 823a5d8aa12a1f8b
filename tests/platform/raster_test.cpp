// Rectangles on monochrome and colour bitmaps: which device pixels FillRect, Rectangle and PatBlt
// cover through every mapping mode, and how the bitmap bits read back.
#include <algorithm>
#include <climits>
#include <cstring>

#include "platform_fixture.h"

namespace {
using namespace kvx::win;
using kvxtest::Canvas;
using kvxtest::PlatformTest;

constexpr int kW = 32, kH = 24;

// Rows of a white kW x kH picture with the device rectangle (right and bottom excluded) dark.
std::vector<std::string> Picture(const RECT& r) {
    std::vector<std::string> rows(kH, std::string(kW, '.'));
    for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, kH); ++y)
        for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, kW); ++x) rows[y][x] = '#';
    return rows;
}

struct Space {
    int mode;
    POINT wOrg;
    SIZE wExt;  // {0, 0}: not set (fixed modes)
    POINT vOrg;
    SIZE vExt;
};

void Apply(HDC dc, const Space& s) {
    SetMapMode(dc, s.mode);
    if (s.wExt.cx != 0) SetWindowExtEx(dc, s.wExt.cx, s.wExt.cy, nullptr);
    if (s.vExt.cx != 0) SetViewportExtEx(dc, s.vExt.cx, s.vExt.cy, nullptr);
    SetWindowOrgEx(dc, s.wOrg.x, s.wOrg.y, nullptr);
    SetViewportOrgEx(dc, s.vOrg.x, s.vOrg.y, nullptr);
}

struct RectCase {
    const char* why;
    Space space;
    RECT logical;
    RECT device;  // what FillRect covers
};

// Device edges worked out by hand: D = round((L - window origin) * viewport ext / window ext) + viewport origin.
const RectCase kRects[] = {
    {"text mode, window origin shifts", {MM_TEXT, {2, 1}, {0, 0}, {0, 0}, {0, 0}}, {5, 4, 9, 7}, {3, 3, 7, 6}},
    {"text mode, viewport origin shifts", {MM_TEXT, {0, 0}, {0, 0}, {4, 5}, {0, 0}}, {0, 0, 3, 2}, {4, 5, 7, 7}},
    {"anisotropic, a tenth, rounded to nearest", {MM_ANISOTROPIC, {0, 0}, {100, 100}, {0, 0}, {10, 10}}, {12, 23, 57, 88}, {1, 2, 6, 9}},
    {"anisotropic, x and y scaled apart", {MM_ANISOTROPIC, {0, 0}, {5000, 1000}, {0, 0}, {30, 20}}, {1000, 150, 4200, 950}, {6, 3, 25, 19}},
    {"anisotropic, both origins", {MM_ANISOTROPIC, {50, 50}, {10, 10}, {4, 3}, {30, 20}}, {51, 51, 57, 58}, {7, 5, 25, 19}},
    {"anisotropic, exact halves round up", {MM_ANISOTROPIC, {0, 0}, {4, 4}, {0, 0}, {2, 2}}, {1, 3, 9, 13}, {1, 2, 5, 7}},
    {"window turned by 180 degrees", {MM_ANISOTROPIC, {200, 160}, {-200, -160}, {0, 0}, {20, 16}}, {30, 20, 110, 90}, {9, 7, 17, 14}},
    {"turned window, rectangle at its origin corner", {MM_ANISOTROPIC, {200, 160}, {-200, -160}, {0, 0}, {20, 16}}, {190, 150, 200, 160}, {0, 0, 1, 1}},
    {"x mirrored by the window", {MM_ANISOTROPIC, {0, 0}, {-10, 10}, {20, 0}, {10, 10}}, {2, 3, 7, 9}, {13, 3, 18, 9}},
    {"y mirrored by the viewport", {MM_ANISOTROPIC, {0, 0}, {1, 1}, {0, 20}, {1, -1}}, {3, 2, 8, 6}, {3, 14, 8, 18}},
    {"isotropic takes the smaller scale", {MM_ISOTROPIC, {0, 0}, {100, 50}, {0, 0}, {20, 20}}, {10, 10, 60, 40}, {2, 2, 12, 8}},
    {"isotropic keeps a negative viewport", {MM_ISOTROPIC, {0, 0}, {100, 100}, {0, 15}, {10, -20}}, {20, 10, 70, 60}, {2, 9, 7, 14}},
    {"lometric, y up", {MM_LOMETRIC, {0, 0}, {0, 0}, {0, 20}, {0, 0}}, {8, 40, 53, 5}, {3, 5, 20, 18}},
    {"himetric", {MM_HIMETRIC, {0, 0}, {0, 0}, {0, 20}, {0, 0}}, {100, 500, 700, 100}, {4, 1, 26, 16}},
    {"loenglish", {MM_LOENGLISH, {0, 0}, {0, 0}, {0, 20}, {0, 0}}, {10, 20, 30, 5}, {10, 1, 29, 15}},
    {"hienglish", {MM_HIENGLISH, {0, 0}, {0, 0}, {0, 20}, {0, 0}}, {50, 150, 300, 20}, {5, 6, 29, 18}},
    {"twips", {MM_TWIPS, {0, 0}, {0, 0}, {0, 20}, {0, 0}}, {30, 100, 400, 16}, {2, 13, 27, 19}},
    {"inverted logical rectangle is ordered", {MM_TEXT, {0, 0}, {0, 0}, {0, 0}, {0, 0}}, {9, 7, 5, 4}, {5, 4, 9, 7}},
    {"clipped to the bitmap", {MM_TEXT, {0, 0}, {0, 0}, {0, 0}, {0, 0}}, {-5, 20, 40, 30}, {-5, 20, 40, 30}},
    {"narrower than a pixel covers nothing", {MM_ANISOTROPIC, {0, 0}, {10, 10}, {0, 0}, {1, 1}}, {21, 21, 24, 99}, {2, 2, 2, 10}},
};

class RectGeometry : public PlatformTest, public ::testing::WithParamInterface<std::tuple<RectCase, bool>> {
protected:
    const RectCase& Case() const { return std::get<0>(GetParam()); }
    bool Colour() const { return std::get<1>(GetParam()); }
};

TEST_P(RectGeometry, FillRectCoversTheMappedRectangleWithoutRightAndBottomEdges) {
    Canvas c(kW, kH, Colour());
    Apply(c.dc(), Case().space);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    ASSERT_NE(FillRect(c.dc(), &Case().logical, black), 0);
    EXPECT_EQ(c.Rows(), Picture(Case().device)) << Case().why;
}

TEST_P(RectGeometry, RectangleWithNullPenFillsOnePixelShort) {
    Canvas c(kW, kH, Colour());
    Apply(c.dc(), Case().space);
    HGDIOBJ oldPen = SelectObject(c.dc(), GetStockObject(NULL_PEN));
    HGDIOBJ oldBrush = SelectObject(c.dc(), GetStockObject(BLACK_BRUSH));
    const RECT& l = Case().logical;
    ASSERT_TRUE(Rectangle(c.dc(), l.left, l.top, l.right, l.bottom));
    RECT d = Case().device;
    --d.right;
    --d.bottom;
    EXPECT_EQ(c.Rows(), Picture(d)) << Case().why;
    SelectObject(c.dc(), oldPen);
    SelectObject(c.dc(), oldBrush);
}

TEST_P(RectGeometry, RectangleWithInsideFramePenCoversTheWholeRectangle) {
    Canvas c(kW, kH, Colour());
    Apply(c.dc(), Case().space);
    HPEN pen = CreatePen(PS_INSIDEFRAME, 0, RGB(0, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(c.dc(), pen);
    HGDIOBJ oldBrush = SelectObject(c.dc(), brush);
    const RECT& l = Case().logical;
    ASSERT_TRUE(Rectangle(c.dc(), l.left, l.top, l.right, l.bottom));
    EXPECT_EQ(c.Rows(), Picture(Case().device)) << Case().why;
    SelectObject(c.dc(), oldPen);
    SelectObject(c.dc(), oldBrush);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
}

TEST_P(RectGeometry, PatBltCoversTheSameRectangleAsFillRect) {
    Canvas c(kW, kH, Colour());
    Apply(c.dc(), Case().space);
    HGDIOBJ old = SelectObject(c.dc(), GetStockObject(BLACK_BRUSH));
    const RECT& l = Case().logical;
    ASSERT_TRUE(PatBlt(c.dc(), l.left, l.top, l.right - l.left, l.bottom - l.top, PATCOPY));
    EXPECT_EQ(c.Rows(), Picture(Case().device)) << Case().why;
    SelectObject(c.dc(), old);
}

// The same calls recorded in a metafile (with the window and mapping mode) and played into a DC
// holding the viewport cover the same pixels as drawing directly.
TEST_P(RectGeometry, RecordedRectanglesReplayToTheSamePixels) {
    const Space& s = Case().space;
    const RECT& l = Case().logical;
    for (int call = 0; call < 3; ++call) {
        HDC m = CreateMetaFileA(nullptr);
        SetMapMode(m, s.mode);
        if (s.wExt.cx != 0) SetWindowExtEx(m, s.wExt.cx, s.wExt.cy, nullptr);
        SetWindowOrgEx(m, s.wOrg.x, s.wOrg.y, nullptr);
        HBRUSH black = CreateSolidBrush(0);
        HGDIOBJ oldBrush = SelectObject(m, black);
        HGDIOBJ oldPen = SelectObject(m, GetStockObject(NULL_PEN));
        if (call == 0) FillRect(m, &l, black);
        if (call == 1) Rectangle(m, l.left, l.top, l.right, l.bottom);
        if (call == 2) PatBlt(m, l.left, l.top, l.right - l.left, l.bottom - l.top, PATCOPY);
        SelectObject(m, oldBrush);
        SelectObject(m, oldPen);
        DeleteObject(black);
        HMETAFILE mf = CloseMetaFile(m);
        Canvas c(kW, kH, Colour());
        Apply(c.dc(), s);
        ASSERT_TRUE(PlayMetaFile(c.dc(), mf));
        RECT d = Case().device;
        if (call == 1) --d.right, --d.bottom;
        EXPECT_EQ(c.Rows(), Picture(d)) << Case().why << ", call " << call;
        DeleteMetaFile(mf);
    }
}

INSTANTIATE_TEST_SUITE_P(MappingModes, RectGeometry, ::testing::Combine(::testing::ValuesIn(kRects), ::testing::Bool()));

class RasterTest : public PlatformTest {};

// A metafile played into a bitmap draws its fills gathered: one row per band of rows copied onto
// a bitmap of one colour, masks laid over the rows of any other. The bytes, padding included,
// are those of the same fills made one after the other, whatever the colours, overlaps, widths
// (whole bytes or not) and what the bitmap held before.
TEST_F(RasterTest, GatheredFillsGiveTheBitsOfFillsMadeOneByOne) {
    uint32_t seed = 99;
    auto next = [&seed](int bound) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(bound));
    };
    const COLORREF colours[] = {0x000000, 0xFFFFFF, 0x00FF00, 0x202020};
    auto bytes = [](HBITMAP b) {
        BITMAP bm{};
        GetObjectA(b, sizeof bm, &bm);
        std::vector<uint8_t> v(static_cast<size_t>(bm.bmWidthBytes) * bm.bmHeight);
        GetBitmapBits(b, static_cast<LONG>(v.size()), v.data());
        return v;
    };
    for (const int width : {64, 37, 130, 8}) {
        for (const bool colour : {false, true}) {
            for (const bool fresh : {true, false}) {
                for (int round = 0; round < 20; ++round) {
                    struct Fill {
                        RECT r;
                        COLORREF c;
                    };
                    std::vector<Fill> fills;
                    const int n = 1 + next(40);
                    const int height = 20 + next(30);
                    for (int i = 0; i < n; ++i) {
                        // Mostly bars of one colour sharing their top, some wider, off the edges.
                        const int left = next(width + 20) - 10, top = next(4) == 0 ? next(height) - 5 : 2;
                        fills.push_back({RECT{left, top, left + 1 + next(width / 2 + 2), top + 1 + next(height + 5)},
                                         colours[next(4) == 0 ? next(4) : 0]});
                    }
                    HDC m = CreateMetaFileA(nullptr);
                    std::vector<HBRUSH> brushes;
                    for (COLORREF c : colours) brushes.push_back(CreateSolidBrush(c));
                    auto brushOf = [&](COLORREF c) { return brushes[static_cast<size_t>(std::find(std::begin(colours), std::end(colours), c) - std::begin(colours))]; };
                    for (const Fill& f : fills) FillRect(m, &f.r, brushOf(f.c));
                    HMETAFILE mf = CloseMetaFile(m);
                    Canvas played(width, height, colour), direct(width, height, colour);
                    if (!fresh) {  // some drawing already there: the bitmap is not of one colour
                        for (Canvas* c : {&played, &direct}) {
                            const RECT before{width / 3, 1, width / 3 + 5, height - 1};
                            FillRect(c->dc(), &before, brushes[0]);
                        }
                    }
                    ASSERT_TRUE(PlayMetaFile(played.dc(), mf));
                    for (const Fill& f : fills) FillRect(direct.dc(), &f.r, brushOf(f.c));
                    ASSERT_EQ(bytes(played.bitmap()), bytes(direct.bitmap()))
                        << "width " << width << (colour ? " colour" : " mono") << (fresh ? " fresh" : " drawn") << " round " << round;
                    DeleteMetaFile(mf);
                    for (HBRUSH b : brushes) DeleteObject(b);
                }
            }
        }
    }
}

// A bitmap only ever filled as a whole reads back as that fill: every pixel of it, and zero
// padding after the last pixel of a monochrome row, as a bitmap whose rows were written.
TEST_F(RasterTest, BitmapFilledAsAWholeReadsBackAsTheFill) {
    struct Row {
        int width;
        bool colour;
        std::vector<DWORD> fills;  // PatBlt raster operations over the whole bitmap, in turn
        const char* why;
    };
    const Row rows[] = {
        {20, false, {}, "a new monochrome bitmap is black"},
        {20, false, {WHITENESS}, "white, the last byte of each row half padding"},
        {16, false, {WHITENESS}, "white, whole words"},
        {1, false, {WHITENESS}, "one pixel a row"},
        {37, false, {WHITENESS, BLACKNESS}, "filled twice"},
        {3, true, {}, "a new colour bitmap is black"},
        {3, true, {WHITENESS}, "colour, white"},
    };
    for (const Row& r : rows) {
        const int height = 3;
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bmp = nullptr;
        if (r.colour) {
            HDC screen = GetDC(nullptr);
            bmp = CreateCompatibleBitmap(screen, r.width, height);
            ReleaseDC(nullptr, screen);
        } else {
            bmp = CreateCompatibleBitmap(dc, r.width, height);
        }
        HGDIOBJ old = SelectObject(dc, bmp);
        for (DWORD rop : r.fills) PatBlt(dc, 0, 0, r.width, height, rop);
        const bool white = !r.fills.empty() && r.fills.back() == WHITENESS;
        std::vector<uint8_t> expect;
        for (int y = 0; y < height; ++y) {
            if (r.colour) {
                for (int x = 0; x < r.width; ++x)
                    for (uint8_t b : {0xFF, 0xFF, 0xFF, 0x00}) expect.push_back(white ? b : 0);
                continue;
            }
            std::vector<uint8_t> row(static_cast<size_t>((r.width + 15) / 16 * 2), 0);
            for (int x = 0; x < r.width && white; ++x) row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
            expect.insert(expect.end(), row.begin(), row.end());
        }
        std::vector<uint8_t> bits(expect.size() + 4, 0xAB);
        EXPECT_EQ(GetBitmapBits(bmp, static_cast<LONG>(bits.size()), bits.data()), static_cast<LONG>(expect.size())) << r.why;
        bits.resize(expect.size());
        EXPECT_EQ(bits, expect) << r.why;
        EXPECT_EQ(GetPixel(dc, r.width - 1, height - 1), white ? 0xFFFFFFu : 0u) << r.why;
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
}

TEST_F(RasterTest, InsideFramePenOfAnotherColourOutlinesTheBrushFill) {
    Canvas c(8, 6, true);
    HPEN pen = CreatePen(PS_INSIDEFRAME, 0, RGB(255, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ oldPen = SelectObject(c.dc(), pen);
    HGDIOBJ oldBrush = SelectObject(c.dc(), brush);
    ASSERT_TRUE(Rectangle(c.dc(), 1, 1, 7, 5));
    const char* expect[] = {"........", ".RRRRRR.", ".RBBBBR.", ".RBBBBR.", ".RRRRRR.", "........"};
    for (int y = 0; y < 6; ++y) {
        std::string row;
        for (int x = 0; x < 8; ++x) {
            const COLORREF px = c.At(x, y);
            row += px == RGB(255, 0, 0) ? 'R' : px == RGB(0, 0, 255) ? 'B' : px == RGB(255, 255, 255) ? '.' : '?';
        }
        EXPECT_EQ(row, expect[y]) << "row " << y;
    }
    SelectObject(c.dc(), oldPen);
    SelectObject(c.dc(), oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

TEST_F(RasterTest, ColoursOnAMonochromeBitmapGoToBlackOrWhiteByLuminance) {
    struct Row {
        COLORREF colour;
        bool white;
    };
    const Row rows[] = {
        {RGB(255, 0, 0), false},     {RGB(0, 255, 0), true},       {RGB(0, 0, 255), false},
        {RGB(255, 255, 0), true},    {RGB(128, 128, 128), true},   {RGB(127, 127, 127), false},
        {RGB(0, 0, 0), false},       {RGB(255, 255, 255), true},   {RGB(0, 200, 255), true},
    };
    for (const Row& r : rows) {
        for (const bool startWhite : {true, false}) {
            Canvas c(20, 3);
            if (!startWhite) PatBlt(c.dc(), 0, 0, 20, 3, BLACKNESS);
            HBRUSH b = CreateSolidBrush(r.colour);
            const RECT rect{3, 0, 17, 3};
            FillRect(c.dc(), &rect, b);
            EXPECT_EQ(c.At(10, 1), r.white ? 0xFFFFFFu : 0u) << std::hex << r.colour;
            EXPECT_EQ(c.At(1, 1), startWhite ? 0xFFFFFFu : 0u) << "outside stays";
            DeleteObject(b);
        }
    }
}

TEST_F(RasterTest, ColourBitmapKeepsTheExactColour) {
    Canvas c(4, 4, true);
    HBRUSH b = CreateSolidBrush(RGB(12, 34, 56));
    const RECT rect{1, 1, 3, 3};
    FillRect(c.dc(), &rect, b);
    EXPECT_EQ(c.At(1, 1), RGB(12, 34, 56));
    EXPECT_EQ(GetPixel(c.dc(), 2, 2), RGB(12, 34, 56));
    EXPECT_EQ(GetPixel(c.dc(), 3, 3), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(c.dc(), 4, 0), CLR_INVALID);
    DeleteObject(b);
}

TEST_F(RasterTest, MonochromeBitsAreTopDownSixteenBitRowsMsbLeftZeroBlack) {
    Canvas c(20, 3);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    const RECT a{0, 0, 3, 1};    // row 0: pixels 0..2
    const RECT b{17, 2, 19, 3};  // row 2: pixels 17, 18
    FillRect(c.dc(), &a, black);
    FillRect(c.dc(), &b, black);
    BITMAP bm{};
    ASSERT_EQ(GetObjectA(c.bitmap(), sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 20);
    EXPECT_EQ(bm.bmHeight, 3);
    EXPECT_EQ(bm.bmWidthBytes, 4) << "20 pixels pad to 32 bits";
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_EQ(bm.bmPlanes, 1);
    ASSERT_EQ(GetBitmapBits(c.bitmap(), 0, nullptr), 12);
    uint8_t bits[12];
    ASSERT_EQ(GetBitmapBits(c.bitmap(), sizeof bits, bits), 12);
    const uint8_t mask[4] = {0xFF, 0xFF, 0xF0, 0x00};  // the 20 pixels of a row
    const uint8_t expect[12] = {0x1F, 0xFF, 0xF0, 0, 0xFF, 0xFF, 0xF0, 0, 0xFF, 0xFF, 0x90, 0};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(bits[i] & mask[i % 4], expect[i]) << "byte " << i;
    uint8_t part[5] = {0, 0, 0, 0, 0xAB};
    EXPECT_EQ(GetBitmapBits(c.bitmap(), 4, part), 4) << "a short buffer takes what fits";
    EXPECT_EQ(part[4], 0xAB);
}

TEST_F(RasterTest, GetDIBitsGivesBottomUpRowsPaddedTo32Bits) {
    Canvas mono(20, 3);
    const RECT a{0, 0, 3, 1};
    FillRect(mono.dc(), &a, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD colours[2];
    } info{};
    info.h.biSize = sizeof(BITMAPINFOHEADER);
    auto* bi = reinterpret_cast<BITMAPINFO*>(&info);
    ASSERT_EQ(GetDIBits(mono.dc(), mono.bitmap(), 0, 3, nullptr, bi, DIB_RGB_COLORS), 3);
    EXPECT_EQ(info.h.biWidth, 20);
    EXPECT_EQ(info.h.biHeight, 3);
    EXPECT_EQ(info.h.biBitCount, 1);
    EXPECT_EQ(info.h.biSizeImage, 12u);
    uint8_t bits[12];
    ASSERT_EQ(GetDIBits(mono.dc(), mono.bitmap(), 0, 3, bits, bi, DIB_RGB_COLORS), 3);
    // The painted row is the top one, so it comes last.
    EXPECT_EQ(bits[0], 0xFF);
    EXPECT_EQ(bits[8], 0x1F);
    EXPECT_EQ(bits[9], 0xFF);
    EXPECT_EQ(bits[10] & 0xF0, 0xF0);
    EXPECT_EQ(info.colours[0].rgbRed, 0);
    EXPECT_EQ(info.colours[1].rgbRed, 0xFF);
    EXPECT_EQ(info.colours[1].rgbGreen, 0xFF);
    EXPECT_EQ(info.colours[1].rgbBlue, 0xFF);

    Canvas colour(3, 2, true);
    HBRUSH b = CreateSolidBrush(RGB(10, 20, 30));
    const RECT px{1, 0, 2, 1};
    FillRect(colour.dc(), &px, b);
    DeleteObject(b);
    BITMAPINFO ci{};
    ci.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    ci.bmiHeader.biWidth = 3;
    ci.bmiHeader.biHeight = 2;
    ci.bmiHeader.biPlanes = 1;
    ci.bmiHeader.biBitCount = 24;
    uint8_t rgb[2 * 12];
    ASSERT_EQ(GetDIBits(colour.dc(), colour.bitmap(), 0, 2, rgb, &ci, DIB_RGB_COLORS), 2);
    EXPECT_EQ(ci.bmiHeader.biSizeImage, 24u) << "9 bytes a row pad to 12";
    // Bottom-up: the top row is the second in the buffer; blue, green, red per pixel.
    EXPECT_EQ(rgb[12 + 3], 30);
    EXPECT_EQ(rgb[12 + 4], 20);
    EXPECT_EQ(rgb[12 + 5], 10);
    EXPECT_EQ(rgb[3], 0xFF);
    ci.bmiHeader.biBitCount = 32;
    uint32_t argb[6];
    ASSERT_EQ(GetDIBits(colour.dc(), colour.bitmap(), 0, 2, argb, &ci, DIB_RGB_COLORS), 2);
    EXPECT_EQ(argb[3 + 1] & 0xFFFFFF, 0x0A141Eu);
    EXPECT_EQ(argb[1] & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(RasterTest, HugeCoordinatesClipInsteadOfWrapping) {
    Canvas c(kW, kH);
    SetMapMode(c.dc(), MM_ANISOTROPIC);
    SetWindowExtEx(c.dc(), 1, 1, nullptr);
    SetViewportExtEx(c.dc(), 1000, 1000, nullptr);
    const RECT r{0, 0, INT_MAX, INT_MAX};
    FillRect(c.dc(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(c.CountDark(), kW * kH) << "a rectangle beyond the bitmap covers all of it";
    PatBlt(c.dc(), 0, 0, kW, kH, WHITENESS);
    const RECT neg{INT_MIN, INT_MIN, 0, 0};
    FillRect(c.dc(), &neg, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(c.CountDark(), 0);
    // The widest origin and extent: the products need more than 64 bits.
    SetWindowOrgEx(c.dc(), INT_MIN, INT_MIN, nullptr);
    SetViewportExtEx(c.dc(), INT_MAX, INT_MAX, nullptr);
    const RECT far{INT_MAX - 1, INT_MAX - 1, INT_MAX, INT_MAX};
    FillRect(c.dc(), &far, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(c.CountDark(), 0) << "far beyond the bitmap";
    POINT p{INT_MAX, INT_MAX};
    ASSERT_TRUE(LPtoDP(c.dc(), &p, 1));
    EXPECT_EQ(p.x, 1 << 29) << "saturated";
    // Isotropic fitting of the widest extents, and a wide pen, stay in range.
    SetMapMode(c.dc(), MM_ISOTROPIC);
    SetWindowExtEx(c.dc(), INT_MAX, 1, nullptr);
    SetViewportExtEx(c.dc(), INT_MIN, INT_MAX, nullptr);
    SIZE v{};
    GetViewportExtEx(c.dc(), &v);
    EXPECT_EQ(v.cx, INT_MIN);
    EXPECT_EQ(v.cy, 1) << "the y scale shrinks to the x scale";
    HPEN wide = CreatePen(PS_INSIDEFRAME, INT_MAX, 0);
    HGDIOBJ old = SelectObject(c.dc(), wide);
    EXPECT_TRUE(Rectangle(c.dc(), 0, 0, 1, 1));
    SelectObject(c.dc(), old);
    DeleteObject(wide);
}

TEST_F(RasterTest, DrawingAfterRestoreUsesTheRestoredMapping) {
    Canvas c(kW, kH);
    SetMapMode(c.dc(), MM_ANISOTROPIC);
    SetWindowExtEx(c.dc(), 10, 10, nullptr);
    SetViewportExtEx(c.dc(), 20, 20, nullptr);
    ASSERT_EQ(SaveDC(c.dc()), 1);
    SetViewportOrgEx(c.dc(), 10, 0, nullptr);
    SetWindowExtEx(c.dc(), 20, 20, nullptr);
    ASSERT_EQ(SaveDC(c.dc()), 2);
    SetMapMode(c.dc(), MM_TEXT);
    ASSERT_TRUE(RestoreDC(c.dc(), -1));
    const RECT r{1, 1, 3, 2};
    FillRect(c.dc(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(c.Rows(), Picture({11, 1, 13, 2})) << "unit scale, shifted viewport";
    PatBlt(c.dc(), -100, -100, 200, 200, WHITENESS);
    ASSERT_TRUE(RestoreDC(c.dc(), 1));
    FillRect(c.dc(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(c.Rows(), Picture({2, 2, 6, 4})) << "doubled, no shift";
}

TEST_F(RasterTest, TheScreenIsAColourSurface) {
    HDC screen = GetDC(nullptr);
    HBRUSH b = CreateSolidBrush(RGB(1, 2, 3));
    const RECT r{1900, 1070, 1925, 1085};
    FillRect(screen, &r, b);
    EXPECT_EQ(GetPixel(screen, 1919, 1079), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(screen, 1920, 1079), CLR_INVALID) << "outside the screen";
    HDC other = GetDC(nullptr);
    EXPECT_EQ(GetPixel(other, 1919, 1079), RGB(1, 2, 3)) << "every screen DC shows the same pixels";
    HBITMAP bmp = CreateCompatibleBitmap(screen, 2, 2);
    BITMAP bm{};
    GetObjectA(bmp, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    DeleteObject(bmp);
    DeleteObject(b);
    ReleaseDC(nullptr, other);
    ReleaseDC(nullptr, screen);
}

TEST_F(RasterTest, BadArgumentsFailWithoutDrawing) {
    Canvas c(8, 8);
    const RECT r{0, 0, 8, 8};
    EXPECT_EQ(FillRect(c.dc(), &r, nullptr), 0);
    EXPECT_EQ(FillRect(nullptr, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
    EXPECT_EQ(FillRect(c.dc(), nullptr, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
    HPEN pen = CreatePen(PS_SOLID, 0, 0);
    EXPECT_EQ(FillRect(c.dc(), &r, reinterpret_cast<HBRUSH>(pen)), 0) << "a pen is no brush";
    DeleteObject(pen);
    EXPECT_FALSE(PatBlt(c.dc(), 0, 0, 8, 8, 0x12345678));
    EXPECT_FALSE(Rectangle(nullptr, 0, 0, 8, 8));
    EXPECT_EQ(c.CountDark(), 0);
}

}  // namespace
