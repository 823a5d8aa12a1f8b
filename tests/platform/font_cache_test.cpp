// The font cache under face names from label files: requests that name one font file share one
// face, the process keeps the requests it saw last, each drawing thread its faces, fonts and
// glyph images within fixed bounds, however many names and sizes arrive.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/gdi/fonts.h"
#include "platform_fixture.h"
#include "support/sanitizers.h"

namespace {
using namespace kvx::win;
using kvx::gdi::FontCacheUsage;
using kvx::gdi::FontCacheUse;
using kvx::gdi::ResolveFace;
using kvxtest::Canvas;
using kvxtest::PlatformTest;

LOGFONTA Font(const std::string& face, int height = -20, bool bold = false, bool italic = false) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = italic ? 1 : 0;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face.c_str());
    return lf;
}

void DrawWith(Canvas& c, const LOGFONTA& lf, const char* text) {
    HFONT f = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(c.dc(), f);
    SetBkMode(c.dc(), TRANSPARENT);
    ExtTextOutA(c.dc(), 2, 2, 0, nullptr, text, static_cast<UINT>(std::strlen(text)), nullptr);
    SelectObject(c.dc(), old);
    DeleteObject(f);
}

// The process's resident memory in bytes.
size_t Resident() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

void ExpectThreadWithinBounds(const FontCacheUse& use, const std::string& where) {
    EXPECT_LE(use.threadFaces, kvx::gdi::kThreadFaces) << where;
    EXPECT_LE(use.threadFonts, kvx::gdi::kThreadFonts) << where;
    EXPECT_LE(use.threadGlyphBytes, kvx::gdi::kThreadGlyphBytes) << where;
}

class FontCacheTest : public PlatformTest {};

TEST_F(FontCacheTest, RequestsNamingOneFontFileShareOneFace) {
    const auto arial = ResolveFace(Font("Arial")), liberation = ResolveFace(Font("Liberation Sans"));
    EXPECT_EQ(arial.get(), liberation.get()) << "Arial is Liberation Sans here";
    const auto unknown1 = ResolveFace(Font("No Such Face 1")), unknown2 = ResolveFace(Font("no such face 2"));
    EXPECT_EQ(unknown1.get(), unknown2.get()) << "both fall back to the same face";
    EXPECT_NE(ResolveFace(Font("Arial", -20, true)).get(), arial.get()) << "bold is another file";
}

TEST_F(FontCacheTest, TheRequestsUsedLeastRecentlyGoFirst) {
    // Faces no thread of this test draws with, held only by the cache: one asked for again and
    // again stays, the other goes once as many other requests came after it as the cache keeps.
    std::weak_ptr<const kvx::gdi::FaceInfo> kept = ResolveFace(Font("C059", -20, true, true));
    std::weak_ptr<const kvx::gdi::FaceInfo> dropped = ResolveFace(Font("D050000L"));
    ASSERT_NE(kept.lock(), dropped.lock());
    for (size_t i = 0; i < kvx::gdi::kCachedNames; ++i) {
        ResolveFace(Font("Stand-in " + std::to_string(i)));
        if (i % 16 == 0) ResolveFace(Font("c059", -20, true, true));  // the same request, in other letters
        ASSERT_LE(FontCacheUsage().names, kvx::gdi::kCachedNames);
    }
    EXPECT_FALSE(kept.expired()) << "used recently, still kept";
    EXPECT_TRUE(dropped.expired()) << "its request was the least recently used";
}

// Ten thousand distinct face names drawn on four threads at once, as a label server meets them:
// among them the machine's own families, bold and italic, so that the threads open more faces
// than they keep. The process grows by a few megabytes, not by a face per name.
TEST_F(FontCacheTest, TenThousandFaceNamesStayWithinTheCache) {
    constexpr int kThreads = 4, kNames = 10000;
    const char* const families[] = {"Arial", "Times New Roman", "Courier New", "DejaVu Sans", "DejaVu Serif",
                                    "DejaVu Sans Mono", "Nimbus Roman", "Nimbus Sans", "C059", "P052",
                                    "URW Bookman", "Z003"};
    {
        Canvas warm(64, 32);
        DrawWith(warm, Font("Arial"), "12");  // fontconfig's configuration and the first face
    }
    const size_t before = Resident();
    std::atomic<size_t> peak{before};
    auto work = [&](int thread, FontCacheUse& last) {
        Canvas c(64, 32);
        for (int i = thread; i < kNames; i += kThreads) {
            const LOGFONTA lf = i % 7 == 0 ? Font(families[i % 12], -12 - i % 9, i % 2 == 0, i % 3 == 0)
                                           : Font("Label face " + std::to_string(i), -12 - i % 9);
            DrawWith(c, lf, "A1");
            if (i % 500 < kThreads) {
                ExpectThreadWithinBounds(FontCacheUsage(), "name " + std::to_string(i));
                for (size_t now = Resident(), seen = peak.load(); now > seen && !peak.compare_exchange_weak(seen, now);) {
                }
            }
        }
        last = FontCacheUsage();
    };
    std::vector<FontCacheUse> last(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back(work, t, std::ref(last[static_cast<size_t>(t)]));
    for (std::thread& t : threads) t.join();
    for (const FontCacheUse& use : last) {
        ExpectThreadWithinBounds(use, "at the end");
        EXPECT_GT(use.threadFaces, 1u) << "the families were drawn";
    }
    const FontCacheUse process = FontCacheUsage();
    EXPECT_EQ(process.names, kvx::gdi::kCachedNames);
    EXPECT_LE(process.faces, kvx::gdi::kCachedNames + (kThreads + 1) * kvx::gdi::kThreadFaces);
    // (A sanitizer's runtime keeps freed memory for a while and pads every block: the process's
    // size says nothing of the cache there, its own accounting above does.)
#if !defined(KVX_SANITIZED)
    const size_t grown = std::max(peak.load(), Resident()) - before;
    EXPECT_LT(grown, size_t{64} << 20) << "grown by " << (grown >> 20) << " MiB at most";
#endif
}

// Glyph images at the largest size, more of them than the images a thread keeps: those beyond
// are drawn for their one use, and the text is the same whether its glyphs were kept or not.
TEST_F(FontCacheTest, GlyphImagesStayWithinTheirBytes) {
    std::string text;  // every printable Windows-1252 byte but the space
    for (int ch = 0x21; ch <= 0xFF; ++ch)
        if (ch != 0x7F && ch != 0xA0 && (ch < 0x80 || ch > 0x9F)) text += static_cast<char>(ch);
    const LOGFONTA huge = Font("Arial", -2048);
    Canvas first(300, 600), second(300, 600);
    DrawWith(first, huge, text.c_str());
    const FontCacheUse use = FontCacheUsage();
    ExpectThreadWithinBounds(use, "after the large text");
    EXPECT_GT(use.threadGlyphBytes, kvx::gdi::kThreadGlyphBytes / 2) << "as many kept as fit";
    DrawWith(second, huge, text.c_str());
    EXPECT_EQ(first.Rows(), second.Rows());
    EXPECT_GT(first.CountDark(), 1000);
}

}  // namespace
