// The platform layer on many threads at once: handles made on one thread and deleted on another,
// recordings, playback and text on every thread with one host font shared among them, the
// clipboard taken in turns. Every result equals the one drawn on a single thread, and every
// handle made is gone at the end.
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform_fixture.h"
#include "support/sanitizers.h"

namespace {
using namespace kvx::win;
using kvxtest::PlatformTest;

#if defined(KVX_SANITIZED)
constexpr int kRounds = 300;  // the sanitizers' runtimes are slower, not the races rarer
#else
constexpr int kRounds = 4000;
#endif
constexpr int kThreads = 8;
constexpr int kVariants = 4;

using Bytes = std::vector<BYTE>;

Bytes BitsOf(HMETAFILE mf) {
    Bytes b(GetMetaFileBitsEx(mf, 0, nullptr));
    GetMetaFileBitsEx(mf, static_cast<UINT>(b.size()), b.data());
    return b;
}

Bytes BitsOf(HBITMAP bmp) {
    Bytes b(static_cast<size_t>(GetBitmapBits(bmp, 0, nullptr)));
    GetBitmapBits(bmp, static_cast<LONG>(b.size()), b.data());
    return b;
}

LOGFONTA Arial(int height, int escapement = 0) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfEscapement = lf.lfOrientation = escapement;
    std::strcpy(lf.lfFaceName, "Arial");
    return lf;
}

// A symbol-like picture of variant v: its own pen, brushes and font, made and deleted while
// recording, saves and restores, bars, and text in its own font and in the shared host font.
HMETAFILE RecordPicture(int v, HFONT hostFont) {
    HDC m = CreateMetaFileA(nullptr);
    SetMapMode(m, MM_ANISOTROPIC);
    SetWindowExtEx(m, 2000, 1000, nullptr);
    const COLORREF ink = RGB(40 * v, 0, 120 - 30 * v);
    HPEN frame = CreatePen(PS_INSIDEFRAME, 0, ink);
    HBRUSH bars = CreateSolidBrush(ink);
    HBRUSH paper = CreateSolidBrush(RGB(255, 255, 250 - v));
    const LOGFONTA lf = Arial(-120 - 20 * v, v % 2 == 0 ? 0 : 900);
    HFONT own = CreateFontIndirectA(&lf);
    HGDIOBJ oldPen = SelectObject(m, GetStockObject(NULL_PEN));
    HGDIOBJ oldBrush = SelectObject(m, paper);
    Rectangle(m, 0, 0, 2000, 1000);
    SelectObject(m, frame);
    SelectObject(m, bars);
    SaveDC(m);
    for (int i = 0; i < 12 + v; ++i) {
        const RECT r{100 + 120 * i, 50, 160 + 120 * i + 10 * v, 700 + 20 * (i % 3)};
        FillRect(m, &r, i % 3 == 0 ? bars : static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    RestoreDC(m, -1);
    HGDIOBJ oldFont = SelectObject(m, own);
    SetBkMode(m, TRANSPARENT);
    SetTextAlign(m, TA_CENTER | TA_BASELINE);
    ExtTextOutA(m, 1000, 950, 0, nullptr, "5901234", 7, nullptr);
    SelectObject(m, hostFont);
    const int dx[4] = {150, 150, 150, 150};
    ExtTextOutA(m, 200, 300, 0, nullptr, "Kv12", 4, dx);
    SelectObject(m, oldFont);
    SelectObject(m, oldPen);
    SelectObject(m, oldBrush);
    DeleteObject(frame);
    DeleteObject(bars);
    DeleteObject(paper);
    DeleteObject(own);
    return CloseMetaFile(m);
}

// The picture played into a bitmap, monochrome or colour, of 200 x 100 pixels.
Bytes Played(HMETAFILE mf, bool colour) {
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = colour ? CreateCompatibleBitmap(screen, 200, 100) : CreateCompatibleBitmap(mem, 200, 100);
    HGDIOBJ old = SelectObject(mem, bmp);
    PatBlt(mem, 0, 0, 200, 100, WHITENESS);
    SetMapMode(mem, MM_ANISOTROPIC);
    SetViewportExtEx(mem, 200, 100, nullptr);
    PlayMetaFile(mem, mf);
    SelectObject(mem, old);
    Bytes bits = BitsOf(bmp);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return bits;
}

// Text drawn straight into a colour bitmap with the shared host font selected.
Bytes DrawnText(int v, HFONT hostFont) {
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 120, 40);
    ReleaseDC(nullptr, screen);
    HGDIOBJ oldBmp = SelectObject(mem, bmp);
    PatBlt(mem, 0, 0, 120, 40, WHITENESS);
    HGDIOBJ oldFont = SelectObject(mem, hostFont);
    SetTextColor(mem, RGB(0, 0, 60 * v));
    SetBkMode(mem, TRANSPARENT);
    const char* texts[kVariants] = {"0123", "4567", "89AB", "W\xe9x"};
    ExtTextOutA(mem, 4, 4, 0, nullptr, texts[v], 4, nullptr);
    SelectObject(mem, oldFont);
    SelectObject(mem, oldBmp);
    Bytes bits = BitsOf(bmp);
    DeleteObject(bmp);
    DeleteDC(mem);
    return bits;
}

struct Expected {
    Bytes metafile, mono, colour, text;
};

// Handles passed from the thread that made them to whichever thread takes them next.
class HandOver {
public:
    void Put(HGDIOBJ h) {
        std::lock_guard<std::mutex> guard(mutex_);
        handles_.push_back(h);
    }
    HGDIOBJ Take() {
        std::lock_guard<std::mutex> guard(mutex_);
        if (handles_.empty()) return nullptr;
        HGDIOBJ h = handles_.front();
        handles_.pop_front();
        return h;
    }

private:
    std::mutex mutex_;
    std::deque<HGDIOBJ> handles_;
};

// Deletes a handle of any kind this test hands over; false when its call refused it.
bool DeleteAnyKind(HGDIOBJ h) {
    switch (GetObjectType(h)) {
        case OBJ_METAFILE: return DeleteMetaFile(static_cast<HMETAFILE>(h)) != FALSE;
        case 0: return GlobalFree(static_cast<HGLOBAL>(h)) == nullptr;  // global blocks have no GDI type
        default: return DeleteObject(h) != FALSE;
    }
}

class ConcurrencyTest : public PlatformTest {};

TEST_F(ConcurrencyTest, EveryThreadDrawsWhatOneThreadDraws) {
    const LOGFONTA hostLf = Arial(-18);
    HFONT hostFont = CreateFontIndirectA(&hostLf);
    Expected expected[kVariants];
    for (int v = 0; v < kVariants; ++v) {
        HMETAFILE mf = RecordPicture(v, hostFont);
        expected[v] = {BitsOf(mf), Played(mf, false), Played(mf, true), DrawnText(v, hostFont)};
        DeleteMetaFile(mf);
    }

    HandOver handOver;
    std::atomic<int> mismatches{0}, refusedDeletes{0}, clipboardHolders{0}, clipboardOverlaps{0}, clipboardTurns{0};
    auto work = [&](int thread) {
        for (int round = 0; round < kRounds; ++round) {
            const int v = (thread + round) % kVariants;
            HMETAFILE mf = RecordPicture(v, hostFont);
            const Expected& want = expected[v];
            if (BitsOf(mf) != want.metafile) ++mismatches;
            if (round % 4 == 0 && Played(mf, false) != want.mono) ++mismatches;
            if (round % 4 == 1 && Played(mf, true) != want.colour) ++mismatches;
            if (round % 4 == 2 && DrawnText(v, hostFont) != want.text) ++mismatches;
            // Made here, deleted by whichever thread takes it.
            handOver.Put(mf);
            handOver.Put(CreatePen(PS_SOLID, round % 3, RGB(thread, round % 256, 0)));
            handOver.Put(CreateSolidBrush(RGB(round % 256, thread, 1)));
            const LOGFONTA lf = Arial(-10 - round % 7);
            handOver.Put(CreateFontIndirectA(&lf));
            handOver.Put(GlobalAlloc(GHND, 16 + round % 5));
            for (int i = 0; i < 5; ++i)
                if (HGDIOBJ h = handOver.Take()) {
                    if (!DeleteAnyKind(h)) ++refusedDeletes;
                    if (GetObjectType(h) != 0 || GlobalSize(h) != 0) ++refusedDeletes;  // the handle died with it
                }
            // One opener at a time; the others' OpenClipboard fails meanwhile.
            if (round % 8 == 0 && OpenClipboard(nullptr)) {
                if (clipboardHolders.fetch_add(1) != 0) ++clipboardOverlaps;
                EmptyClipboard();
                HGLOBAL block = GlobalAlloc(GHND, 4);
                *static_cast<int*>(GlobalLock(block)) = thread;
                GlobalUnlock(block);
                SetClipboardData(CF_DIB, block);
                HGLOBAL back = GetClipboardData(CF_DIB);
                if (back != block || *static_cast<int*>(GlobalLock(back)) != thread) ++clipboardOverlaps;
                GlobalUnlock(back);
                clipboardHolders.fetch_sub(1);
                CloseClipboard();
                ++clipboardTurns;
            }
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back(work, t);
    for (std::thread& t : threads) t.join();
    while (HGDIOBJ h = handOver.Take()) EXPECT_TRUE(DeleteAnyKind(h));

    EXPECT_EQ(mismatches.load(), 0) << "a result differs from the single-threaded one";
    EXPECT_EQ(refusedDeletes.load(), 0) << "a handle deleted on another thread was refused or survived";
    EXPECT_EQ(clipboardOverlaps.load(), 0) << "two threads had the clipboard open at once";
    EXPECT_GT(clipboardTurns.load(), 0);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    EXPECT_TRUE(DeleteObject(hostFont));
}

TEST_F(ConcurrencyTest, RacingCallsOnOneObjectHaveOneWinner) {
    // Two threads delete the same brush, or one selects it while the other deletes it: exactly
    // one deletion succeeds, and a selection never holds a deleted brush.
    HDC dcs[2] = {CreateCompatibleDC(nullptr), CreateCompatibleDC(nullptr)};
    for (int round = 0; round < kRounds; ++round) {
        HBRUSH brush = CreateSolidBrush(RGB(round % 256, 1, 2));
        std::atomic<int> deleted{0}, selected{0};
        std::atomic<bool> go{false};
        const bool selecting = round % 2 == 1;
        auto racer = [&](int i) {
            while (!go.load()) {
            }
            if (selecting && i == 0) {
                HGDIOBJ old = SelectObject(dcs[0], brush);
                if (old != nullptr) {
                    ++selected;
                    SelectObject(dcs[0], old);
                }
            } else if (DeleteObject(brush)) {
                ++deleted;
            }
        };
        std::thread a(racer, 0), b(racer, 1);
        go = true;
        a.join();
        b.join();
        if (deleted.load() == 0) {
            ASSERT_TRUE(selecting) << "two deleters, and neither won";
            ASSERT_EQ(selected.load(), 1);
            ASSERT_TRUE(DeleteObject(brush)) << "the selection was undone";
        } else {
            ASSERT_EQ(deleted.load(), 1) << round;
        }
        ASSERT_EQ(GetObjectType(brush), 0u);
    }
    DeleteDC(dcs[0]);
    DeleteDC(dcs[1]);
}

TEST_F(ConcurrencyTest, ThreadsReadingAFilledBitmapAtOnceSeeItsPixels) {
    // A bitmap only filled as a whole has its pixels set when first read: readers on many threads
    // at once all see the fill.
    HDC dc = CreateCompatibleDC(nullptr);
    for (int round = 0; round < kRounds / 20; ++round) {
        HBITMAP bmp = CreateCompatibleBitmap(dc, 37, 5);
        HGDIOBJ old = SelectObject(dc, bmp);
        PatBlt(dc, 0, 0, 37, 5, WHITENESS);
        SelectObject(dc, old);
        std::atomic<int> wrong{0};
        std::atomic<bool> go{false};
        auto reader = [&] {
            while (!go.load()) {
            }
            const Bytes bits = BitsOf(bmp);
            for (size_t i = 0; i < bits.size(); ++i) {
                const uint8_t want = i % 6 < 4 ? 0xFF : i % 6 == 4 ? 0xF8 : 0x00;  // 37 pixels, then padding
                if (bits[i] != want) ++wrong;
            }
        };
        std::vector<std::thread> readers;
        for (int t = 0; t < kThreads; ++t) readers.emplace_back(reader);
        go = true;
        for (std::thread& t : readers) t.join();
        ASSERT_EQ(wrong.load(), 0) << round;
        DeleteObject(bmp);
    }
    DeleteDC(dc);
}

TEST_F(ConcurrencyTest, ADeletionOnAnotherThreadReachesTheRecording) {
    // A font the recording created is deleted by another thread while the recording is open: the
    // deletion is written before the recording's next record, and its slot is free again.
    const LOGFONTA lf = Arial(-50);
    HFONT font = CreateFontIndirectA(&lf);
    HDC m = CreateMetaFileA(nullptr);
    SelectObject(m, GetStockObject(NULL_PEN));  // slot 0
    HGDIOBJ old = SelectObject(m, font);       // slot 1
    SelectObject(m, old);                      // slot 2: the stock font
    std::thread([font] { EXPECT_TRUE(DeleteObject(font)); }).join();
    SetBkMode(m, TRANSPARENT);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    SelectObject(m, brush);  // takes the freed slot 1
    SelectObject(m, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
    HMETAFILE mf = CloseMetaFile(m);
    const Bytes b = BitsOf(mf);
    std::vector<std::vector<uint16_t>> records;  // function, then its first three parameters
    for (size_t at = 18; at + 6 <= b.size();) {
        const uint32_t words = b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t{b[at + 3]} << 24;
        std::vector<uint16_t> r;
        for (uint32_t i = 2; i < words && i < 6; ++i) r.push_back(static_cast<uint16_t>(b[at + 2 * i] | b[at + 2 * i + 1] << 8));
        records.push_back(r);
        if (words < 3 || r[0] == 0) break;
        at += size_t{words} * 2;
    }
    const std::vector<std::vector<uint16_t>> want = {
        {0x02FA, PS_NULL, 0, 0},   // the null pen
        {0x012D, 0},               //
        {0x02FB, 0xFFCE, 0, 0},    // the font, 50 units high
        {0x012D, 1},               //
        {0x02FB, 16, 0, 0},        // the stock system font
        {0x012D, 2},               //
        {0x01F0, 1},               // the other thread's deletion, before the next record
        {0x0102, TRANSPARENT},     //
        {0x02FC, 0, 0x0201, 3},    // the brush, in the freed slot
        {0x012D, 1},               //
        {0x02FC, 0, 0xFFFF, 0xFF}, // the stock white brush
        {0x012D, 3},               //
        {0x01F0, 1},               // the brush's own deletion
        {0x0000},                  // end
    };
    EXPECT_EQ(records, want);
    DeleteMetaFile(mf);
}

TEST_F(ConcurrencyTest, OnlyTheOpenerUsesTheClipboard) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL mine = GlobalAlloc(GHND, 8);
    SetClipboardData(CF_DIB, mine);
    std::thread([] {
        EXPECT_FALSE(OpenClipboard(nullptr)) << "open on another thread";
        EXPECT_EQ(GetClipboardData(CF_DIB), nullptr);
        EXPECT_FALSE(EmptyClipboard());
        HGLOBAL other = GlobalAlloc(GHND, 8);
        EXPECT_EQ(SetClipboardData(CF_DIB, other), nullptr);
        GlobalFree(other);
        EXPECT_FALSE(CloseClipboard());
    }).join();
    EXPECT_EQ(GetClipboardData(CF_DIB), mine) << "still the opener's";
    ASSERT_TRUE(CloseClipboard());
    std::thread([mine] {
        ASSERT_TRUE(OpenClipboard(nullptr)) << "free again";
        EXPECT_EQ(GetClipboardData(CF_DIB), mine);
        EmptyClipboard();
        CloseClipboard();
    }).join();
}

}  // namespace
