// Logical-to-device arithmetic of the eight mapping modes.
#include "platform/gdi/mapping.h"
#include "platform_fixture.h"

namespace {
using namespace kvx::win;
using kvxtest::PlatformTest;

struct MapCase {
    const char* why;
    int mode;
    POINT wOrg;
    SIZE wExt;
    POINT vOrg;
    SIZE vExt;
    POINT logical;
    POINT device;
};

const MapCase kCases[] = {
    {"text mode is the identity plus origins", MM_TEXT, {10, 20}, {1, 1}, {5, 7}, {1, 1}, {13, 25}, {8, 12}},
    {"anisotropic scales x and y apart", MM_ANISOTROPIC, {0, 0}, {5000, 1000}, {0, 0}, {501, 201}, {2500, 500}, {251, 101}},
    {"a half rounds up", MM_ANISOTROPIC, {0, 0}, {4, 4}, {0, 0}, {2, 2}, {1, 3}, {1, 2}},
    {"a negative half rounds up too", MM_ANISOTROPIC, {0, 0}, {4, 4}, {0, 0}, {2, 2}, {-1, -3}, {0, -1}},
    {"below a half rounds down", MM_ANISOTROPIC, {0, 0}, {3, 3}, {0, 0}, {1, 1}, {1, 2}, {0, 1}},
    {"negative window extents turn by 180 degrees", MM_ANISOTROPIC, {5000, 1000}, {-5000, -1000}, {0, 0}, {100, 20}, {5000, 1000}, {0, 0}},
    {"turned window, far corner", MM_ANISOTROPIC, {5000, 1000}, {-5000, -1000}, {0, 0}, {100, 20}, {0, 0}, {100, 20}},
    {"negative viewport mirrors x", MM_ANISOTROPIC, {0, 0}, {10, 10}, {50, 0}, {-10, 10}, {20, 3}, {30, 3}},
    {"viewport origin offsets after scaling", MM_ANISOTROPIC, {100, 100}, {10, 10}, {7, 9}, {20, 30}, {105, 110}, {17, 39}},
    {"lometric: 254 units are an inch, y up", MM_LOMETRIC, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {254, 254}, {96, -96}},
    {"himetric: 0.01 mm", MM_HIMETRIC, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {2540, -1270}, {96, 48}},
    {"loenglish: 0.01 inch", MM_LOENGLISH, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {50, 100}, {48, -96}},
    {"hienglish: 0.001 inch", MM_HIENGLISH, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {1000, 500}, {96, -48}},
    {"twips: 1/1440 inch", MM_TWIPS, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {1440, 720}, {96, -48}},
    {"twips round to the nearest pixel", MM_TWIPS, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {7, 8}, {0, -1}},
    {"isotropic keeps the smaller scale", MM_ISOTROPIC, {0, 0}, {100, 100}, {0, 0}, {400, 200}, {100, 100}, {200, 200}},
    {"isotropic keeps the viewport's signs", MM_ISOTROPIC, {0, 0}, {100, 100}, {0, 0}, {200, -400}, {100, 100}, {200, -200}},
};

class MappingTest : public PlatformTest, public ::testing::WithParamInterface<MapCase> {};

TEST_P(MappingTest, LogicalToDevice) {
    const MapCase& c = GetParam();
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_EQ(SetMapMode(dc, c.mode), MM_TEXT);
    if (c.wExt.cx != 0) ASSERT_TRUE(SetWindowExtEx(dc, c.wExt.cx, c.wExt.cy, nullptr));
    if (c.vExt.cx != 0) ASSERT_TRUE(SetViewportExtEx(dc, c.vExt.cx, c.vExt.cy, nullptr));
    SetWindowOrgEx(dc, c.wOrg.x, c.wOrg.y, nullptr);
    SetViewportOrgEx(dc, c.vOrg.x, c.vOrg.y, nullptr);
    POINT p = c.logical;
    ASSERT_TRUE(LPtoDP(dc, &p, 1));
    EXPECT_EQ(p.x, c.device.x) << c.why;
    EXPECT_EQ(p.y, c.device.y) << c.why;
    // And back: the logical point nearest to the device point.
    POINT d = c.device;
    ASSERT_TRUE(DPtoLP(dc, &d, 1));
    POINT again = d;
    LPtoDP(dc, &again, 1);
    EXPECT_EQ(again.x, c.device.x) << c.why;
    EXPECT_EQ(again.y, c.device.y) << c.why;
    DeleteDC(dc);
}

INSTANTIATE_TEST_SUITE_P(Modes, MappingTest, ::testing::ValuesIn(kCases));

class MappingStateTest : public PlatformTest {};

// The rounding division takes 32 or 64 bits where the numbers allow: it must round exactly as
// the 128-bit form, halves up, on both sides of zero and at the edges of both narrow ranges.
TEST(RoundDivision, NarrowFormRoundsAsTheWideOne) {
    const int64_t edge = int64_t{1} << 61, small = int64_t{1} << 29;
    const __int128 nums[] = {0, 1, -1, 2, -2, 3, -3, 7, -7, 12345, -12345, small - 1, -(small - 1), small, -small,
                             edge - 1, -(edge - 1), edge, -edge, __int128{INT64_MAX}, __int128{INT64_MIN},
                             __int128{1} << 70, -(__int128{1} << 70)};
    const int64_t dens[] = {1, -1, 2, -2, 3, -3, 4, 5000, -5000, 7919, small - 1, -(small - 1), small, -small,
                            edge - 1, -(edge - 1), edge, INT64_MAX};
    for (__int128 n : nums)
        for (int64_t d : dens)
            EXPECT_EQ(kvx::gdi::RoundDiv(n, d), kvx::gdi::RoundDivWide(n, d))
                << static_cast<long long>(n) << " / " << d;
    uint64_t seed = 7;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        // Every other one about the 32-bit form's edge.
        const int64_t n = i % 2 ? static_cast<int64_t>(seed >> 20) - (int64_t{1} << 43)
                                : static_cast<int64_t>(seed >> 33) - (int64_t{1} << 30);
        const int64_t d = static_cast<int64_t>((seed >> 7) % 20001) - 10000;
        if (d == 0) continue;
        ASSERT_EQ(kvx::gdi::RoundDiv(n, d), kvx::gdi::RoundDivWide(n, d)) << n << " / " << d;
    }
}

TEST_F(MappingStateTest, FixedModesIgnoreExtentsAndZeroExtentsFail) {
    HDC dc = CreateCompatibleDC(nullptr);
    SetMapMode(dc, MM_LOMETRIC);
    SIZE old{};
    EXPECT_TRUE(SetWindowExtEx(dc, 7, 7, &old));
    EXPECT_EQ(old.cx, 254);
    SIZE now{};
    GetWindowExtEx(dc, &now);
    EXPECT_EQ(now.cx, 254) << "fixed modes keep their extents";
    SetMapMode(dc, MM_ANISOTROPIC);
    EXPECT_FALSE(SetWindowExtEx(dc, 0, 5, nullptr));
    EXPECT_FALSE(SetViewportExtEx(dc, 5, 0, nullptr));
    EXPECT_EQ(SetMapMode(dc, 99), 0);
    EXPECT_EQ(GetMapMode(dc), MM_ANISOTROPIC);
    DeleteDC(dc);
}

TEST_F(MappingStateTest, SaveAndRestoreBringBackMappingColoursAndObjects) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    const int first = SaveDC(dc);
    EXPECT_EQ(first, 1);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 10, 10, nullptr);
    SetTextAlign(dc, TA_RIGHT | TA_BASELINE);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(1, 2, 3));
    SetBkColor(dc, RGB(4, 5, 6));
    HGDIOBJ oldBrush = SelectObject(dc, red);
    EXPECT_EQ(SaveDC(dc), 2);
    SetMapMode(dc, MM_TWIPS);
    EXPECT_EQ(SaveDC(dc), 3);
    EXPECT_TRUE(RestoreDC(dc, -2)) << "relative: the second newest save";
    EXPECT_EQ(GetMapMode(dc), MM_ANISOTROPIC);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), red);
    EXPECT_FALSE(RestoreDC(dc, 2)) << "that save is gone";
    EXPECT_TRUE(RestoreDC(dc, 1));
    EXPECT_EQ(GetMapMode(dc), MM_TEXT);
    EXPECT_EQ(GetTextAlign(dc), static_cast<UINT>(TA_LEFT | TA_TOP));
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(GetTextColor(dc), 0u);
    EXPECT_EQ(GetBkColor(dc), 0xFFFFFFu);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), oldBrush);
    EXPECT_FALSE(RestoreDC(dc, -1)) << "nothing saved any more";
    EXPECT_FALSE(RestoreDC(dc, 0));
    EXPECT_TRUE(DeleteObject(red)) << "no longer selected anywhere";
    DeleteDC(dc);
}

TEST_F(MappingStateTest, ObjectHeldOnlyBySavedStateCannotBeDeleted) {
    HDC dc = CreateCompatibleDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 0, 0);
    HGDIOBJ old = SelectObject(dc, pen);
    SaveDC(dc);
    SelectObject(dc, old);
    EXPECT_FALSE(DeleteObject(pen)) << "the saved state still names it";
    RestoreDC(dc, -1);
    SelectObject(dc, old);
    EXPECT_TRUE(DeleteObject(pen));
    DeleteDC(dc);
}

TEST_F(MappingStateTest, DeviceCapsOfScreenAndMemoryDc) {
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    for (HDC dc : {screen, mem}) {
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1920);
        EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 1080);
        EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 508);
        EXPECT_EQ(GetDeviceCaps(dc, VERTSIZE), 286);
        EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
        EXPECT_EQ(GetDeviceCaps(dc, PLANES), 1);
    }
    EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSX), 0);
    DeleteDC(mem);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 0) << "released twice";
}

}  // namespace
