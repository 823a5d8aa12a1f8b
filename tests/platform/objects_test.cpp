// The handle table: live counts, selection, deletion rules, and what GetObjectA reports.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform_fixture.h"

namespace {
using namespace kvx::win;
using kvxtest::PlatformTest;

// These tests take handles from creation through selection to deletion, and judge the result by
// return values, GetObjectType and the live count. Selection drives much of the order in them: an
// object held by a DC, or by a state that DC has saved, cannot be deleted, so a test first puts
// the displaced object back or deletes the DC. The fixture class adds nothing to PlatformTest, so
// its tests share no members declared here.
class ObjectsTest : public PlatformTest {};

TEST_F(ObjectsTest, EveryKindOfHandleCountsWhileItLives) {
    // Later counts are compared with this baseline, so handles that were alive before the test do
    // not disturb it.
    const int start = LiveObjects();
    HDC mem = CreateCompatibleDC(nullptr);
    HDC screen = GetDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    HBRUSH brush = CreateSolidBrush(0);
    LOGFONTA lf{};
    lf.lfHeight = 20;
    HFONT font = CreateFontIndirectA(&lf);
    HBITMAP bmp = CreateCompatibleBitmap(mem, 8, 8);
    HGLOBAL block = GlobalAlloc(GHND, 16);
    HDC meta = CreateMetaFileA(nullptr);
    // Eight handles: two DCs, a pen, a brush, a font, a bitmap, the global block and the recording
    // DC.
    EXPECT_EQ(LiveObjects(), start + 8);
    HMETAFILE mf = CloseMetaFile(meta);
    EXPECT_EQ(LiveObjects(), start + 8) << "the recording DC became the metafile";
    METAFILEPICT pict{MM_ANISOTROPIC, 1000, 1000, nullptr};
    // Called with no buffer, GetMetaFileBitsEx returns the size needed; the next call fills the
    // vector sized from it.
    std::vector<BYTE> bytes(GetMetaFileBitsEx(mf, 0, nullptr));
    GetMetaFileBitsEx(mf, static_cast<UINT>(bytes.size()), bytes.data());
    HENHMETAFILE emf = SetWinMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data(), nullptr, &pict);
    // The enhanced metafile is built from the copied bytes and is an object of its own, so mf
    // still counts and the total rises from 8 to 9.
    EXPECT_EQ(LiveObjects(), start + 9);
    // Nothing here was selected into a DC, so these four can go while mem is still alive.
    for (HGDIOBJ o : {static_cast<HGDIOBJ>(pen), static_cast<HGDIOBJ>(brush), static_cast<HGDIOBJ>(font),
                      static_cast<HGDIOBJ>(bmp)})
        EXPECT_TRUE(DeleteObject(o));
    // GlobalFree reports success with null, the reverse of the delete calls around it.
    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_TRUE(DeleteMetaFile(mf));
    EXPECT_TRUE(DeleteEnhMetaFile(emf));
    EXPECT_TRUE(DeleteDC(mem));
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    EXPECT_EQ(LiveObjects(), start);
    EXPECT_EQ(KvxLiveObjects(), start) << "the host sees the same count";
}

TEST_F(ObjectsTest, DeletionFailsForSelectedDeletedNullAndStockObjects) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HBITMAP bmp = CreateCompatibleBitmap(dc, 4, 4);
    // The displaced objects are kept because selecting them back is how the brush and bitmap are
    // freed for deletion further down.
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldBmp = SelectObject(dc, bmp);
    ASSERT_NE(oldBrush, nullptr);
    ASSERT_NE(oldBmp, nullptr);
    EXPECT_FALSE(DeleteObject(brush)) << "selected brush";
    EXPECT_FALSE(DeleteObject(bmp)) << "selected bitmap";
    EXPECT_EQ(GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH)) << "still alive";
    EXPECT_FALSE(DeleteObject(nullptr));
    EXPECT_FALSE(DeleteObject(GetStockObject(BLACK_PEN)));
    EXPECT_NE(GetObjectType(GetStockObject(BLACK_PEN)), 0u) << "stock objects survive";
    EXPECT_FALSE(DeleteObject(dc)) << "a DC has its own release call";
    // SelectObject returns what it displaces, so getting brush back also shows that the refused
    // deletion left it selected.
    EXPECT_EQ(SelectObject(dc, oldBrush), brush);
    EXPECT_EQ(SelectObject(dc, oldBmp), bmp);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(brush)) << "deleted twice";
    EXPECT_EQ(GetObjectType(brush), 0u);
    EXPECT_EQ(SelectObject(dc, brush), nullptr) << "a deleted handle cannot be selected";
    // The address of a local variable stands in for a pointer that no create call returned.
    int garbage = 0;
    EXPECT_FALSE(DeleteObject(&garbage)) << "not a handle at all";
    EXPECT_EQ(SelectObject(dc, &garbage), nullptr);
    EXPECT_TRUE(DeleteObject(bmp));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(nullptr));
}

TEST_F(ObjectsTest, AStaleHandleStaysDeadWhenItsPlaceIsTakenAgain) {
    // New objects take the memory and table places of deleted ones; the old handle names none.
    HDC dc = CreateCompatibleDC(nullptr);
    HPEN stale = CreatePen(PS_SOLID, 1, RGB(1, 1, 1));
    ASSERT_TRUE(DeleteObject(stale));
    std::vector<HPEN> fresh;
    // Two hundred pens give the freed place many chances to be reused. All of them stay alive
    // until the checks on the stale handle are done, and a clash stops the test with the index of
    // the pen.
    for (int i = 0; i < 200; ++i) {
        fresh.push_back(CreatePen(PS_SOLID, 1, RGB(2, 2, 2)));
        ASSERT_NE(fresh.back(), stale) << i;
    }
    EXPECT_EQ(GetObjectType(stale), 0u);
    EXPECT_EQ(GetObjectA(stale, 0, nullptr), 0);
    EXPECT_EQ(SelectObject(dc, stale), nullptr);
    EXPECT_FALSE(DeleteObject(stale));
    for (HPEN p : fresh) EXPECT_TRUE(DeleteObject(p));
    DeleteDC(dc);
}

TEST_F(ObjectsTest, HandlesStillWorkWhileTheProcessExits) {
    // A host's static destructors run after this thread's own state is gone: drawing, recording
    // and releasing handles then must still work.
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // no fork while sanitizer threads run
    // The block ends its process, so it runs in a child. The exit code is 0 whether or not the
    // releases succeed; the text on stderr is what tells the two apart.
    EXPECT_EXIT(
        {
            struct AtExit {
                // Made before the exit begins and deleted during it, so a handle that crosses that
                // boundary is covered as well as new ones.
                HMETAFILE held;
                // std::exit destroys static objects but not automatic ones, which is why the
                // holder is a static local. Thread-local objects of the exiting thread are
                // destroyed before it.
                ~AtExit() {
                    HDC dc = CreateCompatibleDC(nullptr);
                    HBITMAP bmp = CreateCompatibleBitmap(dc, 60, 20);
                    HGDIOBJ old = SelectObject(dc, bmp);
                    LOGFONTA lf{};
                    lf.lfHeight = -12;
                    HFONT font = CreateFontIndirectA(&lf);
                    SelectObject(dc, font);
                    ExtTextOutA(dc, 2, 2, 0, nullptr, "59", 2, nullptr);
                    // Frees bmp from dc. The font stays selected there, so the chain below must
                    // delete dc before the font.
                    SelectObject(dc, old);
                    HDC m = CreateMetaFileA(nullptr);
                    SelectObject(m, font);
                    // Displaces the font from the recording DC, which is still open when the font
                    // is deleted below.
                    SelectObject(m, GetStockObject(SYSTEM_FONT));
                    // The operands run left to right and stop at the first refusal, so one failed
                    // release is enough to print "refused".
                    const bool ok = DeleteDC(dc) && DeleteObject(font) && DeleteObject(bmp) &&
                                    DeleteMetaFile(CloseMetaFile(m)) && DeleteMetaFile(held);
                    std::fprintf(stderr, ok ? "released\n" : "refused\n");
                }
            };
            HDC m = CreateMetaFileA(nullptr);
            Rectangle(m, 0, 0, 10, 10);
            static AtExit holder{CloseMetaFile(m)};
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "released");
}

TEST_F(ObjectsTest, DeletingADcReleasesWhatIsSelectedInIt) {
    HDC dc = CreateCompatibleDC(nullptr);
    HPEN pen = CreatePen(PS_INSIDEFRAME, 0, 0);
    HBITMAP bmp = CreateCompatibleBitmap(dc, 4, 4);
    SelectObject(dc, pen);
    SelectObject(dc, bmp);
    // The pen and bitmap are now held twice, by the current state and by the saved one. DeleteDC
    // must give up both without a RestoreDC, or the two deletions after it would fail.
    SaveDC(dc);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(bmp));
}

TEST_F(ObjectsTest, ABitmapLivesInOneDcAtATime) {
    HDC a = CreateCompatibleDC(nullptr);
    HDC b = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(a, 4, 4);
    HGDIOBJ oldA = SelectObject(a, bmp);
    EXPECT_EQ(GetObjectType(oldA), static_cast<DWORD>(OBJ_BITMAP)) << "the 1 x 1 default bitmap";
    EXPECT_EQ(SelectObject(b, bmp), nullptr);
    EXPECT_EQ(SelectObject(a, bmp), bmp) << "selecting it again into its own DC is fine";
    // A saved state holds it too: selecting another bitmap over it does not free it.
    const int saved = SaveDC(a);
    HBITMAP spare = CreateCompatibleBitmap(a, 2, 2);
    SelectObject(a, spare);
    EXPECT_EQ(SelectObject(b, bmp), nullptr) << "still held by the saved state";
    // Puts bmp back as the current bitmap and drops spare, which no saved state holds, so spare
    // can go into b next.
    RestoreDC(a, saved);
    EXPECT_EQ(GetCurrentObject(a, OBJ_BITMAP), bmp);
    HGDIOBJ oldB = SelectObject(b, spare);
    EXPECT_NE(oldB, nullptr) << "the restore gave the spare up";
    // Takes spare out of b again; while selected there it could not be deleted.
    SelectObject(b, oldB);
    EXPECT_TRUE(DeleteObject(spare));
    // The restore used up the saved state, so this selection is the last hold on bmp.
    SelectObject(a, oldA);
    EXPECT_NE(SelectObject(b, bmp), nullptr) << "free again";
    HDC meta = CreateMetaFileA(nullptr);
    HBITMAP other = CreateCompatibleBitmap(a, 2, 2);
    EXPECT_EQ(SelectObject(meta, other), nullptr) << "a metafile DC holds no bitmap";
    DeleteMetaFile(CloseMetaFile(meta));
    // b still holds bmp here, and deleting b is what lets the deletion of bmp succeed.
    DeleteDC(b);
    EXPECT_TRUE(DeleteObject(bmp));
    EXPECT_TRUE(DeleteObject(other));
    DeleteDC(a);
}

TEST_F(ObjectsTest, CompatibleBitmapsFollowTheirDc) {
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    struct Row {
        HDC dc;
        int w, h;
        int bpp, width, height, widthBytes;
    };
    // Rows of pixels are padded to whole 16-bit words: 17 pixels at 1 bit need 17 bits, so 32 bits
    // or 4 bytes; 5 pixels at 32 bits need 160 bits, so 20 bytes.
    const Row rows[] = {
        {mem, 17, 3, 1, 17, 3, 4},       // monochrome: 17 pixels pad to 32 bits
        {mem, 16, 2, 1, 16, 2, 2},
        {screen, 5, 2, 32, 5, 2, 20},    // colour like the screen
        {mem, 0, 5, 1, 1, 1, 2},         // an empty size gives a 1 x 1 monochrome bitmap
    };
    for (const Row& r : rows) {
        HBITMAP bmp = CreateCompatibleBitmap(r.dc, r.w, r.h);
        ASSERT_NE(bmp, nullptr);
        BITMAP bm{};
        EXPECT_EQ(GetObjectA(bmp, 0, nullptr), static_cast<int>(sizeof(BITMAP)));
        ASSERT_EQ(GetObjectA(bmp, sizeof bm, &bm), static_cast<int>(sizeof(BITMAP)));
        EXPECT_EQ(bm.bmBitsPixel, r.bpp) << r.w;
        EXPECT_EQ(bm.bmWidth, r.width);
        EXPECT_EQ(bm.bmHeight, r.height);
        EXPECT_EQ(bm.bmWidthBytes, r.widthBytes);
        // Without a buffer the call returns the size of all the bits, such as 4 * 3 = 12 bytes for
        // the first row.
        EXPECT_EQ(GetBitmapBits(bmp, 0, nullptr), r.widthBytes * r.height);
        DeleteObject(bmp);
    }
    // A negative size is refused, unlike the zero size in the table, which still yields a bitmap.
    EXPECT_EQ(CreateCompatibleBitmap(mem, -1, 5), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 5, 5), nullptr);
    // A memory DC holding a colour bitmap makes colour bitmaps.
    HBITMAP colour = CreateCompatibleBitmap(screen, 2, 2);
    // Until now mem held its default monochrome bitmap, which is why its rows above expect 1 bit
    // per pixel although it was made from the screen DC.
    HGDIOBJ old = SelectObject(mem, colour);
    HBITMAP next = CreateCompatibleBitmap(mem, 2, 2);
    BITMAP bm{};
    GetObjectA(next, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    DeleteObject(next);
    // Must come before colour is deleted, since a selected bitmap cannot be.
    SelectObject(mem, old);
    DeleteObject(colour);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
}

TEST_F(ObjectsTest, GetObjectGivesBackTheFontAsCreated) {
    // Zeroing the whole structure also fixes the bytes after the end of "Arial", so the memcmp
    // below can compare every byte and not just the text.
    LOGFONTA lf{};
    lf.lfHeight = -37;
    lf.lfWidth = 12;
    lf.lfEscapement = 900;
    lf.lfOrientation = 900;
    lf.lfWeight = FW_BOLD;
    lf.lfItalic = 1;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfClipPrecision = CLIP_LH_ANGLES | CLIP_STROKE_PRECIS;
    std::strcpy(lf.lfFaceName, "Arial");
    HFONT f = CreateFontIndirectA(&lf);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(GetObjectType(f), static_cast<DWORD>(OBJ_FONT));
    EXPECT_EQ(GetObjectA(f, 0, nullptr), static_cast<int>(sizeof(LOGFONTA)));
    LOGFONTA back{};
    ASSERT_EQ(GetObjectA(f, sizeof back, &back), static_cast<int>(sizeof(LOGFONTA)));
    EXPECT_EQ(std::memcmp(&back, &lf, sizeof lf), 0);
    EXPECT_EQ(KvxGetObjectA(f, sizeof back, &back), static_cast<int>(sizeof(LOGFONTA)));
    EXPECT_EQ(GetObjectA(nullptr, sizeof back, &back), 0);
    EXPECT_EQ(CreateFontIndirectA(nullptr), nullptr);
    // A face name without its terminator is cut at the last byte.
    std::memset(lf.lfFaceName, 'x', LF_FACESIZE);
    // All LF_FACESIZE bytes are now 'x'. With a size of 32, the name that comes back has 31
    // characters and a terminator in the last byte.
    HFONT g = CreateFontIndirectA(&lf);
    GetObjectA(g, sizeof back, &back);
    EXPECT_EQ(std::strlen(back.lfFaceName), static_cast<size_t>(LF_FACESIZE - 1));
    DeleteObject(g);
    DeleteObject(f);
}

TEST_F(ObjectsTest, PensAndBrushesReportTheirStyleAndColour) {
    HPEN pen = CreatePen(PS_INSIDEFRAME, 3, RGB(9, 8, 7));
    LOGPEN lp{};
    ASSERT_EQ(GetObjectA(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
    EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_INSIDEFRAME));
    EXPECT_EQ(lp.lopnWidth.x, 3);
    EXPECT_EQ(lp.lopnColor, RGB(9, 8, 7));
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    LOGBRUSH lb{};
    ASSERT_EQ(GetObjectA(brush, sizeof lb, &lb), static_cast<int>(sizeof lb));
    EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_SOLID));
    EXPECT_EQ(lb.lbColor, RGB(1, 2, 3));
    // lb still holds BS_SOLID from the brush above, so reading BS_NULL shows that this call wrote
    // to it.
    GetObjectA(GetStockObject(NULL_BRUSH), sizeof lb, &lb);
    EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_NULL));
    GetObjectA(GetStockObject(NULL_PEN), sizeof lp, &lp);
    EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_NULL));
    EXPECT_EQ(CreatePen(99, 0, 0), nullptr);
    // An index past the stock objects and a negative one both give null.
    EXPECT_EQ(GetStockObject(99), nullptr);
    EXPECT_EQ(GetStockObject(-1), nullptr);
    DeleteObject(pen);
    DeleteObject(brush);
}

TEST_F(ObjectsTest, BitmapDimensionPaletteAndObjectTypes) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(dc, 4, 4);
    // Filled with -1 so that the 0 checked below must have been written by the call.
    SIZE old{-1, -1};
    // The dimension is a note kept with the bitmap and is independent of its 4 x 4 pixels.
    EXPECT_TRUE(SetBitmapDimensionEx(bmp, 3900, 2700, &old));
    EXPECT_EQ(old.cx, 0) << "none set before";
    SIZE now{};
    EXPECT_TRUE(GetBitmapDimensionEx(bmp, &now));
    EXPECT_EQ(now.cx, 3900);
    EXPECT_EQ(now.cy, 2700);
    EXPECT_FALSE(SetBitmapDimensionEx(nullptr, 1, 1, nullptr));
    HPALETTE pal = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    EXPECT_EQ(SelectPalette(dc, pal, FALSE), pal) << "the default palette was selected already";
    EXPECT_NE(RealizePalette(dc), GDI_ERROR);
    EXPECT_EQ(RealizePalette(nullptr), GDI_ERROR);
    EXPECT_EQ(GetObjectType(pal), static_cast<DWORD>(OBJ_PAL));
    HDC meta = CreateMetaFileA(nullptr);
    EXPECT_EQ(GetObjectType(meta), static_cast<DWORD>(OBJ_METADC));
    HMETAFILE mf = CloseMetaFile(meta);
    EXPECT_EQ(GetObjectType(mf), static_cast<DWORD>(OBJ_METAFILE));
    EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_MEMDC));
    EXPECT_EQ(GetObjectType(bmp), static_cast<DWORD>(OBJ_BITMAP));
    // The refused call leaves dc to be released by DeleteDC as usual, whereas meta was used up by
    // its own CloseMetaFile.
    EXPECT_EQ(CloseMetaFile(dc), nullptr) << "a memory DC is no recording";
    DeleteMetaFile(mf);
    DeleteObject(bmp);
    DeleteDC(dc);
}

TEST_F(ObjectsTest, DeviceCapsOfEveryKindOfDc) {
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(nullptr);
    HDC meta = CreateMetaFileA(nullptr);
    struct Cap {
        int index, value;
    };
    // The sizes in millimetres follow from the pixels at 96 per inch: 1920 * 25.4 / 96 = 508, and
    // 1080 * 25.4 / 96 = 285.75, rounded to 286.
    const Cap caps[] = {{LOGPIXELSX, 96}, {LOGPIXELSY, 96}, {HORZRES, 1920}, {VERTRES, 1080},
                        {HORZSIZE, 508},  {VERTSIZE, 286},  {BITSPIXEL, 32}, {PLANES, 1}};
    // Screen, memory and recording DCs must all report the same values.
    for (HDC dc : {screen, mem, meta})
        for (const Cap& c : caps) EXPECT_EQ(GetDeviceCaps(dc, c.index), c.value) << c.index;
    EXPECT_EQ(KvxGetDeviceCaps(screen, LOGPIXELSX), 96);
    // An unknown index gives 0 rather than an error value.
    EXPECT_EQ(GetDeviceCaps(screen, 9999), 0);
    DeleteMetaFile(CloseMetaFile(meta));
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
}

}  // namespace
