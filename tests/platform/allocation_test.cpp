// Filling rectangles and replaying bars allocate nothing per rectangle. Counts operator new calls,
// so it is left out of sanitizer builds, whose runtimes own the allocator.
#include <atomic>
#include <cstdlib>
#include <new>

#include "platform_fixture.h"
#include "support/sanitizers.h"

// AddressSanitizer replaces the allocator these counts go through.
#if defined(KVX_ADDRESS_SANITIZED)
#define KVX_COUNT_ALLOCATIONS 0
#else
#define KVX_COUNT_ALLOCATIONS 1
#endif

#if KVX_COUNT_ALLOCATIONS
namespace {
std::atomic<long> allocations{0};
}
void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n != 0 ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace {
using namespace kvx::win;
using kvxtest::Canvas;
using kvxtest::PlatformTest;

class AllocationTest : public PlatformTest {
protected:
    void SetUp() override {
#if !KVX_COUNT_ALLOCATIONS
        GTEST_SKIP() << "allocations are not counted under the sanitizers";
#endif
        PlatformTest::SetUp();
    }
    static long Count() {
#if KVX_COUNT_ALLOCATIONS
        return allocations.load();
#else
        return 0;
#endif
    }
};

TEST_F(AllocationTest, FillingRectanglesAllocatesNothing) {
    const long start = Count();
    int* volatile probe = new int(1);
    delete probe;
    ASSERT_EQ(Count() - start, 1) << "the counter sees operator new";
    for (const bool colour : {false, true}) {
        Canvas c(200, 100, colour);
        SetMapMode(c.dc(), MM_ANISOTROPIC);
        SetWindowExtEx(c.dc(), 2000, 1000, nullptr);
        SetViewportExtEx(c.dc(), 200, 100, nullptr);
        HBRUSH black = CreateSolidBrush(0);
        HGDIOBJ oldPen = SelectObject(c.dc(), GetStockObject(NULL_PEN));
        HGDIOBJ oldBrush = SelectObject(c.dc(), black);
        const long before = Count();
        for (int i = 0; i < 500; ++i) {
            const RECT r{i * 3, 50, i * 3 + 17, 950};
            FillRect(c.dc(), &r, black);
            Rectangle(c.dc(), r.left, r.top, r.right, r.bottom);
            PatBlt(c.dc(), r.left, r.top, 9, 400, PATCOPY);
        }
        EXPECT_EQ(Count() - before, 0) << (colour ? "colour" : "mono");
        SelectObject(c.dc(), oldPen);
        SelectObject(c.dc(), oldBrush);
        DeleteObject(black);
    }
}

TEST_F(AllocationTest, ReplayAllocatesNothingPerBar) {
    auto record = [](int bars) {
        HDC m = CreateMetaFileA(nullptr);
        SetMapMode(m, MM_ANISOTROPIC);
        SetWindowExtEx(m, 5000, 3000, nullptr);
        HBRUSH black = CreateSolidBrush(0);
        for (int i = 0; i < bars; ++i) {
            const RECT r{40 * i, 100, 40 * i + 20, 2900};
            FillRect(m, &r, black);
        }
        DeleteObject(black);
        return CloseMetaFile(m);
    };
    HMETAFILE few = record(10), many = record(100);
    Canvas c(1000, 600);
    SetMapMode(c.dc(), MM_ANISOTROPIC);
    SetViewportExtEx(c.dc(), 1000, 600, nullptr);
    PlayMetaFile(c.dc(), few);  // warm up
    long before = Count();
    PlayMetaFile(c.dc(), few);
    const long forFew = Count() - before;
    before = Count();
    PlayMetaFile(c.dc(), many);
    const long forMany = Count() - before;
    EXPECT_LE(forMany, forFew + 2) << "the same objects and buffers, however many bars";
    DeleteMetaFile(few);
    DeleteMetaFile(many);
}

TEST_F(AllocationTest, RecordingAllocatesNothingPerRecord) {
    // Bars, selections and text runs into an open recording: a recording after the first reuses
    // its buffers, so that only making the DC, the objects and the metafile allocates.
    auto record = [](int items) {
        HDC m = CreateMetaFileA(nullptr);
        HBRUSH black = CreateSolidBrush(0);
        LOGFONTA lf{};
        lf.lfHeight = -30;
        HFONT font = CreateFontIndirectA(&lf);
        SelectObject(m, font);
        const int dx[4] = {10, 10, 10, 10};
        const long start = Count();
        for (int i = 0; i < items; ++i) {
            const RECT r{40 * i, 100, 40 * i + 20, 2900};
            FillRect(m, &r, black);
            SelectObject(m, i % 2 == 0 ? GetStockObject(WHITE_BRUSH) : black);
            ExtTextOutA(m, 40 * i, 2950, ETO_CLIPPED, &r, "5901", 4, dx);
        }
        const long whileRecording = Count() - start;
        SelectObject(m, GetStockObject(SYSTEM_FONT));
        SelectObject(m, GetStockObject(WHITE_BRUSH));
        DeleteObject(black);
        DeleteObject(font);
        DeleteMetaFile(CloseMetaFile(m));
        return whileRecording;
    };
    record(100);  // warm up
    EXPECT_EQ(record(10), 0);
    EXPECT_EQ(record(100), 0) << "nothing per bar, selection or text run";
}

}  // namespace
