// The clipboard, global memory, upper-casing in Windows-1252, the local time, the module handle, files.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "platform_fixture.h"

namespace {
using namespace kvx::win;
using kvxtest::PlatformTest;

HMETAFILE TinyMetafile() {
    HDC m = CreateMetaFileA(nullptr);
    Rectangle(m, 0, 0, 10, 10);
    return CloseMetaFile(m);
}

HGLOBAL PictureBlock(HMETAFILE mf) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(METAFILEPICT));
    auto* pict = static_cast<METAFILEPICT*>(GlobalLock(block));
    *pict = METAFILEPICT{MM_ANISOTROPIC, 1000, 500, mf};
    GlobalUnlock(block);
    return block;
}

HENHMETAFILE TinyEnhMetafile() {
    HMETAFILE mf = TinyMetafile();
    std::vector<BYTE> bits(GetMetaFileBitsEx(mf, 0, nullptr));
    GetMetaFileBitsEx(mf, static_cast<UINT>(bits.size()), bits.data());
    DeleteMetaFile(mf);
    const METAFILEPICT pict{MM_ANISOTROPIC, 1000, 500, nullptr};
    return SetWinMetaFileBits(static_cast<UINT>(bits.size()), bits.data(), nullptr, &pict);
}

// Every clipboard test leaves the clipboard closed and empty, whatever it asserted.
class ClipboardTest : public PlatformTest {
protected:
    void TearDown() override {
        OpenClipboard(nullptr);  // fails when a test left it open, which is as good
        EmptyClipboard();
        CloseClipboard();
        PlatformTest::TearDown();
    }
};

TEST_F(ClipboardTest, TheClipboardOwnsWhatIsPutOnItAndEmptyingFreesIt) {
    const int start = LiveObjects();
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(dc, 8, 8);
    DeleteDC(dc);
    HMETAFILE mf = TinyMetafile();
    HGLOBAL pict = PictureBlock(mf);
    HGLOBAL dib = GlobalAlloc(GHND, 64);
    HENHMETAFILE emf = TinyEnhMetafile();
    EXPECT_EQ(LiveObjects(), start + 5);

    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_EQ(SetClipboardData(CF_BITMAP, bmp), bmp);
    EXPECT_EQ(SetClipboardData(CF_METAFILEPICT, pict), pict);
    EXPECT_EQ(SetClipboardData(CF_DIB, dib), dib);
    EXPECT_EQ(SetClipboardData(CF_ENHMETAFILE, emf), emf);
    ASSERT_TRUE(CloseClipboard());

    // Another "process" reads it through the host API.
    ASSERT_TRUE(KvxOpenClipboard(nullptr));
    EXPECT_EQ(KvxGetClipboardData(CF_BITMAP), bmp);
    EXPECT_EQ(KvxGetClipboardData(CF_DIB), dib);
    EXPECT_EQ(KvxGetClipboardData(CF_ENHMETAFILE), emf);
    HGLOBAL got = KvxGetClipboardData(CF_METAFILEPICT);
    ASSERT_EQ(got, pict);
    const auto* p = static_cast<const METAFILEPICT*>(KvxGlobalLock(got));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->hMF, mf);
    EXPECT_EQ(p->xExt, 1000);
    KvxGlobalUnlock(got);
    EXPECT_EQ(KvxGetClipboardData(99), nullptr);
    ASSERT_TRUE(KvxCloseClipboard());
    EXPECT_EQ(LiveObjects(), start + 5) << "reading takes nothing";

    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_EQ(LiveObjects(), start) << "the bitmap, both metafiles and both blocks are freed";
    EXPECT_EQ(GetClipboardData(CF_BITMAP), nullptr);
    CloseClipboard();
}

TEST_F(ClipboardTest, ReplacingAFormatFreesTheOldData) {
    const int start = LiveObjects();
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL a = GlobalAlloc(GHND, 8), b = GlobalAlloc(GHND, 8);
    SetClipboardData(CF_DIB, a);
    EXPECT_EQ(LiveObjects(), start + 2);
    SetClipboardData(CF_DIB, b);
    EXPECT_EQ(LiveObjects(), start + 1) << "the first block went with its replacement";
    EXPECT_EQ(GetClipboardData(CF_DIB), b);
    SetClipboardData(CF_DIB, b);
    EXPECT_EQ(GlobalSize(b), 8u) << "putting the same block again keeps it";
    // A picture block too small for a METAFILEPICT is freed without reading past its end.
    SetClipboardData(CF_METAFILEPICT, GlobalAlloc(GHND, 4));
    EmptyClipboard();
    EXPECT_EQ(LiveObjects(), start);
    CloseClipboard();
}

TEST_F(ClipboardTest, OpeningTwiceAndUsingItClosedFail) {
    EXPECT_FALSE(CloseClipboard()) << "not open";
    EXPECT_FALSE(EmptyClipboard());
    HGLOBAL block = GlobalAlloc(GHND, 8);
    EXPECT_EQ(SetClipboardData(CF_DIB, block), nullptr) << "closed";
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr)) << "already open";
    EXPECT_EQ(SetClipboardData(CF_DIB, nullptr), nullptr);
    EXPECT_EQ(SetClipboardData(CF_BITMAP, block), nullptr) << "a memory block is no bitmap";
    EXPECT_EQ(SetClipboardData(CF_ENHMETAFILE, block), nullptr);
    // A bitmap still selected into a DC cannot be given away.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(dc, 4, 4);
    HGDIOBJ old = SelectObject(dc, bmp);
    EXPECT_EQ(SetClipboardData(CF_BITMAP, bmp), nullptr);
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(bmp));
    CloseClipboard();
    EXPECT_EQ(GetClipboardData(CF_DIB), nullptr) << "closed";
    EXPECT_EQ(GlobalFree(block), nullptr) << "refused data stays the caller's";
}

class KernelTest : public PlatformTest {};

TEST_F(KernelTest, MovableBlocksLockUnlockGrowAndFree) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 100);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalSize(h), 100u);
    EXPECT_EQ(KvxGlobalSize(h), 100u);
    auto* p = static_cast<uint8_t*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    EXPECT_NE(static_cast<void*>(p), h) << "a movable block's handle is not its memory";
    for (int i = 0; i < 100; ++i) ASSERT_EQ(p[i], 0) << "zeroed";
    std::memset(p, 0xAB, 100);
    EXPECT_EQ(GlobalLock(h), p) << "locked twice";
    EXPECT_TRUE(GlobalUnlock(h)) << "still locked once";
    EXPECT_FALSE(GlobalUnlock(h)) << "now unlocked";
    EXPECT_FALSE(GlobalUnlock(h)) << "not locked at all";
    HGLOBAL grown = GlobalReAlloc(h, 300, GMEM_ZEROINIT);
    ASSERT_EQ(grown, h) << "a movable block keeps its handle";
    EXPECT_EQ(GlobalSize(h), 300u);
    p = static_cast<uint8_t*>(GlobalLock(h));
    EXPECT_EQ(p[99], 0xAB) << "content kept";
    EXPECT_EQ(p[100], 0) << "the growth is zeroed";
    EXPECT_EQ(p[299], 0);
    GlobalUnlock(h);
    ASSERT_EQ(GlobalReAlloc(h, 10, 0), h);
    EXPECT_EQ(GlobalSize(h), 10u);
    EXPECT_EQ(GlobalFree(h), nullptr);
    EXPECT_EQ(GlobalFree(h), h) << "freed twice fails";
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_EQ(KvxGlobalFree(nullptr), nullptr);
}

TEST_F(KernelTest, FixedBlocksAreTheirMemory) {
    HGLOBAL h = GlobalAlloc(GMEM_FIXED, 16);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalLock(h), h);
    EXPECT_FALSE(GlobalUnlock(h)) << "fixed blocks are never locked";
    std::memset(h, 7, 16);
    HGLOBAL moved = GlobalReAlloc(h, 1 << 20, 0);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(GlobalLock(moved), moved);
    EXPECT_EQ(static_cast<uint8_t*>(moved)[15], 7);
    EXPECT_EQ(GlobalSize(moved), size_t{1} << 20);
    EXPECT_EQ(GlobalFree(moved), nullptr);
    EXPECT_EQ(GlobalAlloc(0x8000, 16), nullptr) << "unknown flags";
}

TEST_F(KernelTest, CharUpperFollowsWindows1252) {
    struct Row {
        unsigned char in, out;
        const char* why;
    };
    const Row rows[] = {
        {'a', 'A', "ASCII"},          {'z', 'Z', "ASCII"},          {'A', 'A', "already upper"},
        {'1', '1', "digit"},          {0xE9, 0xC9, "e acute"},      {0xE0, 0xC0, "a grave"},
        {0xFE, 0xDE, "thorn"},        {0xFF, 0x9F, "y diaeresis"},  {0x9A, 0x8A, "s caron"},
        {0x9C, 0x8C, "oe"},           {0x9E, 0x8E, "z caron"},      {0xB5, 0xB5, "micro sign stays"},
        {0xDF, 0xDF, "sharp s stays"}, {0xF7, 0xF7, "division sign"}, {0xC9, 0xC9, "E acute"},
        {0x83, 0x83, "f hook"},       {0xAA, 0xAA, "ordinal"},      {0x80, 0x80, "euro"},
    };
    for (const Row& r : rows) {
        char s[2] = {static_cast<char>(r.in), 0};
        EXPECT_EQ(CharUpperA(s), s);
        EXPECT_EQ(static_cast<unsigned char>(s[0]), r.out) << r.why;
        // A single character passed in the pointer's low word comes back the same way.
        char* one = CharUpperA(reinterpret_cast<char*>(static_cast<uintptr_t>(r.in)));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(one), r.out) << r.why;
    }
    char text[] = "abc\xe9\xff-x";
    CharUpperA(text);
    EXPECT_STREQ(text, "ABC\xc9\x9f-X");
}

TEST_F(KernelTest, LocalTimeIsNow) {
    const time_t before = time(nullptr);
    SYSTEMTIME st{};
    GetLocalTime(&st);
    tm local{};
    localtime_r(&before, &local);
    EXPECT_EQ(st.wYear, local.tm_year + 1900);
    EXPECT_EQ(st.wMonth, local.tm_mon + 1);
    EXPECT_EQ(st.wDay, local.tm_mday);
    EXPECT_EQ(st.wDayOfWeek, local.tm_wday);
    EXPECT_LT(st.wHour, 24);
    EXPECT_LT(st.wMinute, 60);
    EXPECT_LT(st.wSecond, 61);
    EXPECT_LT(st.wMilliseconds, 1000);
    GetLocalTime(nullptr);  // harmless
}

TEST_F(KernelTest, ModuleHandleNamesThisLibrary) {
    HMODULE self = GetModuleHandleA("KORVEXA");
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(GetModuleHandleA("korvexa"), self);
    EXPECT_EQ(GetModuleHandleA("KORVEXA.DLL"), self);
    EXPECT_EQ(GetModuleHandleA(nullptr), self);
    EXPECT_EQ(GetModuleHandleA("USER32"), nullptr);
}

}  // namespace
