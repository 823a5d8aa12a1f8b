// Enhanced metafiles made from Windows metafiles: their bytes, and playing them into a rectangle.
#include <cstring>

#include "platform_fixture.h"

namespace {
using namespace kvx::win;
using kvxtest::Canvas;
using kvxtest::PlatformTest;

uint32_t U32(const std::vector<BYTE>& b, size_t at) {
    uint32_t v;
    std::memcpy(&v, &b[at], 4);
    return v;
}
int32_t I32(const std::vector<BYTE>& b, size_t at) { return static_cast<int32_t>(U32(b, at)); }

std::vector<BYTE> WmfBits(HMETAFILE mf) {
    std::vector<BYTE> bytes(GetMetaFileBitsEx(mf, 0, nullptr));
    GetMetaFileBitsEx(mf, static_cast<UINT>(bytes.size()), bytes.data());
    return bytes;
}

std::vector<BYTE> EmfBits(HENHMETAFILE emf) {
    std::vector<BYTE> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
    GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), bytes.data());
    return bytes;
}

// A picture in a 1000 x 600 window (turned by 180 degrees when asked): two bars, a framed box, text.
HMETAFILE Picture(bool turned, bool withMapMode = true) {
    HDC m = CreateMetaFileA(nullptr);
    if (withMapMode) SetMapMode(m, MM_ANISOTROPIC);
    SetWindowOrgEx(m, turned ? 1000 : 0, turned ? 600 : 0, nullptr);
    SetWindowExtEx(m, turned ? -1000 : 1000, turned ? -600 : 600, nullptr);
    HBRUSH black = CreateSolidBrush(0);
    const RECT a{100, 100, 200, 500}, b{300, 100, 350, 400};
    FillRect(m, &a, black);
    FillRect(m, &b, black);
    HPEN frame = CreatePen(PS_INSIDEFRAME, 0, 0);
    HGDIOBJ oldPen = SelectObject(m, frame);
    HGDIOBJ oldBrush = SelectObject(m, black);
    SaveDC(m);
    Rectangle(m, 500, 100, 900, 300);
    RestoreDC(m, -1);
    LOGFONTA lf{};
    lf.lfHeight = -120;
    lf.lfEscapement = turned ? 1800 : 0;
    std::strcpy(lf.lfFaceName, "Arial");
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ oldFont = SelectObject(m, font);
    SetBkMode(m, TRANSPARENT);
    SetTextAlign(m, TA_LEFT | TA_BASELINE);
    ExtTextOutA(m, turned ? 900 : 500, turned ? 420 : 500, 0, nullptr, "Ab1", 3, nullptr);
    const int dx[3] = {130, 150, 110};  // an advance array travels too
    const RECT clip{600, 510, 990, 590};
    ExtTextOutA(m, turned ? 400 : 600, turned ? 20 : 580, ETO_CLIPPED, &clip, "xyz", 3, dx);
    SelectObject(m, oldFont);
    SelectObject(m, oldPen);
    SelectObject(m, oldBrush);
    DeleteObject(font);
    DeleteObject(frame);
    DeleteObject(black);
    return CloseMetaFile(m);
}

HENHMETAFILE ToEnh(HMETAFILE mf, LONG xExt = 5000, LONG yExt = 3000, HDC ref = nullptr) {
    const std::vector<BYTE> bits = WmfBits(mf);
    const METAFILEPICT pict{MM_ANISOTROPIC, xExt, yExt, nullptr};
    return SetWinMetaFileBits(static_cast<UINT>(bits.size()), bits.data(), ref, &pict);
}

class EmfTest : public PlatformTest {};

TEST_F(EmfTest, HeaderRecordsAndEndAreConsistent) {
    HMETAFILE mf = Picture(false);
    HENHMETAFILE emf = ToEnh(mf, 5000, 3000);
    ASSERT_NE(emf, nullptr);
    EXPECT_EQ(GetObjectType(emf), static_cast<DWORD>(OBJ_ENHMETAFILE));
    const std::vector<BYTE> b = EmfBits(emf);
    ASSERT_GE(b.size(), 108u + 20u);
    EXPECT_EQ(U32(b, 0), 1u) << "EMR_HEADER";
    EXPECT_EQ(U32(b, 4), 108u) << "header with both extensions";
    EXPECT_EQ(std::memcmp(&b[40], " EMF", 4), 0) << "signature";
    EXPECT_EQ(U32(b, 44), 0x10000u) << "version";
    EXPECT_EQ(U32(b, 48), b.size()) << "nBytes";
    // Frame in 0.01 mm; the bounds in reference pixels (1920 pixels over 508 mm).
    EXPECT_EQ(I32(b, 24), 0);
    EXPECT_EQ(I32(b, 28), 0);
    EXPECT_EQ(I32(b, 32), 5000);
    EXPECT_EQ(I32(b, 36), 3000);
    EXPECT_EQ(I32(b, 16), 5000 * 1920 / 50800 - 1 + (5000 * 1920 % 50800 >= 25400 ? 1 : 0));
    EXPECT_EQ(I32(b, 72), 1920);
    EXPECT_EQ(I32(b, 76), 1080);
    EXPECT_EQ(I32(b, 80), 508);
    EXPECT_EQ(I32(b, 84), 286);
    EXPECT_EQ(I32(b, 100), 508000) << "micrometres";
    EXPECT_EQ(I32(b, 104), 286000);
    // Walk the records: sizes are multiples of four, the count matches, the last is EMR_EOF.
    size_t at = 0;
    uint32_t records = 0, lastType = 0, lastSize = 0;
    uint32_t maxHandle = 0;
    while (at + 8 <= b.size()) {
        const uint32_t type = U32(b, at), size = U32(b, at + 4);
        ASSERT_GE(size, 8u);
        ASSERT_EQ(size % 4, 0u) << "record " << records;
        ASSERT_LE(at + size, b.size());
        if (type == 38 || type == 39 || type == 82) maxHandle = std::max(maxHandle, U32(b, at + 8));
        ++records;
        lastType = type;
        lastSize = size;
        at += size;
    }
    EXPECT_EQ(at, b.size());
    EXPECT_EQ(U32(b, 52), records) << "nRecords";
    EXPECT_GT(U32(b, 56) & 0xFFFF, maxHandle) << "nHandles covers every object index";
    EXPECT_EQ(lastType, 14u) << "EMR_EOF";
    EXPECT_EQ(lastSize, 20u);
    EXPECT_EQ(U32(b, b.size() - 4), 20u) << "the EOF record repeats its size last";
    EXPECT_EQ(KvxGetEnhMetaFileBits(emf, 0, nullptr), b.size());
    std::vector<BYTE> small(b.size() - 1);
    EXPECT_EQ(GetEnhMetaFileBits(emf, static_cast<UINT>(small.size()), small.data()), 0u);
    EXPECT_TRUE(KvxDeleteEnhMetaFile(emf));
    EXPECT_FALSE(DeleteEnhMetaFile(emf));
    EXPECT_EQ(GetEnhMetaFileBits(emf, 0, nullptr), 0u);
    DeleteMetaFile(mf);
}

struct PlayCase {
    const char* why;
    bool turned;
    bool withMapMode;
};

class EmfPlay : public PlatformTest, public ::testing::WithParamInterface<PlayCase> {};

// The enhanced picture played into a rectangle looks like the metafile played into a viewport there.
TEST_P(EmfPlay, PlayingIntoARectangleMatchesTheMetafileInTheSameViewport) {
    const PlayCase& c = GetParam();
    HMETAFILE mf = Picture(c.turned, c.withMapMode);
    HENHMETAFILE emf = ToEnh(mf);
    ASSERT_NE(emf, nullptr);
    for (const bool colour : {false, true}) {
        Canvas viaWmf(130, 80, colour), viaEmf(130, 80, colour);
        SetMapMode(viaWmf.dc(), MM_ANISOTROPIC);
        SetViewportOrgEx(viaWmf.dc(), 10, 5, nullptr);
        SetViewportExtEx(viaWmf.dc(), 100, 60, nullptr);
        ASSERT_TRUE(PlayMetaFile(viaWmf.dc(), mf));
        const RECT frame{10, 5, 110, 65};
        const int live = LiveObjects();
        ASSERT_TRUE(PlayEnhMetaFile(viaEmf.dc(), emf, &frame));
        EXPECT_EQ(LiveObjects(), live);
        EXPECT_EQ(GetMapMode(viaEmf.dc()), MM_TEXT) << "the DC's state is back";
        EXPECT_GT(viaEmf.CountDark(), 400) << c.why;
        EXPECT_EQ(viaEmf.Rows(), viaWmf.Rows()) << c.why << (colour ? ", colour" : ", mono");
    }
    DeleteEnhMetaFile(emf);
    DeleteMetaFile(mf);
}

INSTANTIATE_TEST_SUITE_P(Pictures, EmfPlay,
                         ::testing::Values(PlayCase{"upright", false, true}, PlayCase{"turned", true, true},
                                           PlayCase{"no mapping mode of its own", false, false}));

TEST_F(EmfTest, TheRectangleIsInTheTargetsLogicalUnitsAndMayMirror) {
    HMETAFILE mf = Picture(false);
    HENHMETAFILE emf = ToEnh(mf);
    // A target with a doubling mapping: rectangle 5..55 x 2..32 covers device 10..110 x 4..64.
    Canvas scaled(130, 80), plain(130, 80);
    SetMapMode(scaled.dc(), MM_ANISOTROPIC);
    SetWindowExtEx(scaled.dc(), 1, 1, nullptr);
    SetViewportExtEx(scaled.dc(), 2, 2, nullptr);
    const RECT small{5, 2, 55, 32};
    ASSERT_TRUE(PlayEnhMetaFile(scaled.dc(), emf, &small));
    const RECT big{10, 4, 110, 64};
    ASSERT_TRUE(PlayEnhMetaFile(plain.dc(), emf, &big));
    EXPECT_EQ(scaled.Rows(), plain.Rows());
    SIZE ext{};
    GetViewportExtEx(scaled.dc(), &ext);
    EXPECT_EQ(ext.cx, 2) << "the target's mapping is restored";
    // A rectangle given right to left plays the picture mirrored.
    Canvas mirrored(130, 80);
    const RECT flipped{110, 4, 10, 64};
    ASSERT_TRUE(PlayEnhMetaFile(mirrored.dc(), emf, &flipped));
    const auto p = plain.Rows(), m = mirrored.Rows();
    int same = 0, dark = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 10; x < 110; ++x) {
            dark += p[y][x] == '#';
            same += p[y][x] == '#' && m[y][119 - x] == '#';
        }
    EXPECT_GT(same, dark * 9 / 10) << "mirrored about the rectangle's centre";
    DeleteEnhMetaFile(emf);
    DeleteMetaFile(mf);
}

TEST_F(EmfTest, BadArgumentsAreRefused) {
    HMETAFILE mf = Picture(false);
    const std::vector<BYTE> bits = WmfBits(mf);
    METAFILEPICT pict{MM_ANISOTROPIC, 5000, 3000, nullptr};
    const UINT n = static_cast<UINT>(bits.size());
    EXPECT_EQ(SetWinMetaFileBits(n, bits.data(), nullptr, nullptr), nullptr);
    EXPECT_EQ(SetWinMetaFileBits(n, nullptr, nullptr, &pict), nullptr);
    EXPECT_EQ(SetWinMetaFileBits(10, bits.data(), nullptr, &pict), nullptr);
    EXPECT_EQ(SetWinMetaFileBits(n - 2, bits.data(), nullptr, &pict), nullptr) << "shorter than its size field";
    int notADc = 0;
    EXPECT_EQ(SetWinMetaFileBits(n, bits.data(), reinterpret_cast<HDC>(&notADc), &pict), nullptr);
    pict.mm = MM_TEXT;
    EXPECT_EQ(SetWinMetaFileBits(n, bits.data(), nullptr, &pict), nullptr);
    pict.mm = MM_ANISOTROPIC;
    HENHMETAFILE emf = SetWinMetaFileBits(n, bits.data(), nullptr, &pict);
    ASSERT_NE(emf, nullptr);
    Canvas c(20, 20);
    EXPECT_FALSE(PlayEnhMetaFile(c.dc(), emf, nullptr));
    EXPECT_FALSE(PlayEnhMetaFile(nullptr, emf, nullptr));
    const RECT r{0, 0, 20, 20};
    EXPECT_FALSE(PlayEnhMetaFile(c.dc(), nullptr, &r));
    EXPECT_FALSE(PlayEnhMetaFile(c.dc(), reinterpret_cast<HENHMETAFILE>(mf), &r)) << "a metafile is not an enhanced one";
    DeleteEnhMetaFile(emf);
    DeleteMetaFile(mf);
}

TEST_F(EmfTest, ReferenceDeviceSetsTheHeaderSizes) {
    HDC screen = GetDC(nullptr);
    HMETAFILE mf = Picture(false);
    HENHMETAFILE emf = ToEnh(mf, 2540, 2540, screen);
    const std::vector<BYTE> b = EmfBits(emf);
    EXPECT_EQ(I32(b, 8), 0);
    EXPECT_EQ(I32(b, 16), 95) << "an inch of the 96-dpi screen: pixels 0 to 95";
    EXPECT_EQ(I32(b, 20), 95);
    DeleteEnhMetaFile(emf);
    DeleteMetaFile(mf);
    ReleaseDC(nullptr, screen);
}

}  // namespace
