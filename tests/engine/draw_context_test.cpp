// One drawing, one context: what a drawing takes from the library-wide switches (a snapshot of
// their values at its start), what it leaves in its context, and the host records it only
// reads.
#include <gtest/gtest.h>

#include <thread>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/branch.h"
#include "engine/draw_context.h"
#include "engine/frame.h"
#include "output/metafile_exports.h"
#include "params/symbology_codes.h"
#include "platform/win.h"
#include "support/image_readers.h"
#include "support/symbol_image.h"

namespace {

namespace win = kvx::win;
using kvxtest::Block;
using kvxtest::LiveHandleTest;

class DrawContextTest : public LiveHandleTest {
protected:
    void TearDown() override {
        setMode(0, 0);
        SetDpi(600, 600);
        LiveHandleTest::TearDown();
    }
};

// The records of a memory metafile drawn on a context.
std::vector<kvxtest::MetaRecord> Draw(kvx::DrawContext& ctx, BarParams& p, RECT rect = {0, 0, 4000, 1500}) {
    const LOGFONTA font = kvxtest::TestFont();
    HMETAFILE mf = kvx::MemoryMetafileDrawing(ctx, nullptr, &rect, &font, &p, static_cast<char*>(nullptr));
    if (!mf) return {};
    std::vector<kvxtest::MetaRecord> records = kvxtest::MetaRecords(mf);
    win::DeleteMetaFile(mf);
    return records;
}

size_t BarFills(const std::vector<kvxtest::MetaRecord>& records) {
    size_t n = 0;
    for (const auto& r : records)
        if (r.function == 0x061D || r.function == 0x041B) ++n;  // PatBlt, Rectangle
    return n;
}

size_t Texts(const std::vector<kvxtest::MetaRecord>& records) {
    size_t n = 0;
    for (const auto& r : records)
        if (r.function == 0x0A32) ++n;  // ExtTextOut
    return n;
}

TEST_F(DrawContextTest, ADrawingSeesTheSwitchesAsTheyWereAtItsStart) {
    BarParams normal = Block(kvx::kCode39, "SNAP");
    kvx::DrawContext before;  // taken while the mode is 0
    setMode(2, 0x0000FF);     // changed by another thread while the drawing runs
    const auto drawn = Draw(before, normal);
    ASSERT_EQ(normal.errcode, 0);

    BarParams textOnly = Block(kvx::kCode39, "SNAP");
    kvx::DrawContext after;  // a drawing started after the change
    const auto textOnlyDrawn = Draw(after, textOnly);
    ASSERT_EQ(textOnly.errcode, 0);
    EXPECT_EQ(after.library.drawingMode, 2);
    EXPECT_GT(BarFills(drawn), BarFills(textOnlyDrawn)) << "mode 2 fills no bars; the earlier drawing keeps mode 0";
    EXPECT_EQ(Texts(drawn), Texts(textOnlyDrawn)) << "both draw the text";
}

TEST_F(DrawContextTest, TheSnapshotHoldsEverySwitch) {
    setMode(3, 0x00FF00);
    SetDpi(300, 150);
    set128Controls(7, '~');
    const kvx::LibrarySnapshot s = kvx::TakeLibrarySnapshot();
    EXPECT_EQ(s.drawingMode, 3);
    EXPECT_EQ(s.modeTextColour, 0x00FF00u);
    EXPECT_EQ(s.dpiX, 300);
    EXPECT_EQ(s.dpiY, 150);
    EXPECT_EQ(s.code128.slots[7], '~');
    EXPECT_TRUE(s.code128.custom);
    // A copy: later changes leave it as it was.
    set128Controls(-1, 0);
    set128Controls(7, 204);
    EXPECT_TRUE(s.code128.custom);
    EXPECT_EQ(s.code128.slots[7], '~');
    kvx::SetCode128Slots(kvx::DefaultCode128Controls());
    EXPECT_EQ(get128Controls(7), 204);
    EXPECT_EQ(get128Controls(-1), 0);
}

// A thread keeps its last snapshot while nothing changes; a change made on any thread is in the
// next snapshot of every thread, each switch of it.
TEST_F(DrawContextTest, ASnapshotAfterAChangeOnAnotherThreadHasIt) {
    SetDpi(600, 600);
    setMode(0, 0);
    EXPECT_EQ(kvx::TakeLibrarySnapshot().dpiX, 600);  // kept by this thread now
    std::thread([] {
        EXPECT_EQ(kvx::TakeLibrarySnapshot().dpiX, 600);
        SetDpi(203, 300);
    }).join();
    kvx::LibrarySnapshot s = kvx::TakeLibrarySnapshot();
    EXPECT_EQ(s.dpiX, 203);
    EXPECT_EQ(s.dpiY, 300);
    std::thread([] { setMode(1, 0x0000FF); }).join();
    s = kvx::TakeLibrarySnapshot();
    EXPECT_EQ(s.drawingMode, 1);
    EXPECT_EQ(s.modeTextColour, 0x0000FFu);
    EXPECT_EQ(s.dpiX, 203);
    std::thread([] { set128Controls(3, '#'); }).join();
    EXPECT_EQ(kvx::TakeLibrarySnapshot().code128.slots[3], '#');
    kvx::SetCode128Slots(kvx::DefaultCode128Controls());
    setMode(0, 0);
    SetDpi(600, 600);
}

TEST_F(DrawContextTest, TheFrameMakesTheFamilyTableOfTheCodeCurrent) {
    struct Row {
        int32_t code;
        int family;  // -1: no table, the code is not in the catalogue
    } rows[] = {
        {kvx::kEan13, kvx::kFamilyEan},
        {kvx::kPzn, kvx::kFamilyCode39},
        {kvx::kSscc, kvx::kFamilyCode128},
        {kvx::kCode93, kvx::kFamilyCode93},  // no encoder yet: error 2, but looked up
        {kvx::kAustraliaPost, kvx::kFamilyAusPost},
        {72, -1},
    };
    for (const Row& r : rows) {
        kvx::DrawContext ctx;
        BarParams p = Block(r.code, "1234567");
        RECT rect{0, 0, 4000, 1500};
        HDC dc = win::CreateMetaFileA(nullptr);
        kvx::EngineDraw(ctx, dc, nullptr, &rect, nullptr, &p, nullptr, kvx::kDrawingPass);
        win::DeleteMetaFile(win::CloseMetaFile(dc));
        if (r.family < 0)
            EXPECT_EQ(ctx.patternTable, nullptr) << r.code;
        else
            EXPECT_EQ(ctx.patternTable, kvx::GetPatternTable(r.family)) << r.code;
    }
}

// A font record in a read-only page: any write to it during a call would fault.
class ReadOnlyFont {
public:
    ReadOnlyFont() {
        page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        void* p = mmap(nullptr, page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return;
        memory_ = p;
        const LOGFONTA font = kvxtest::TestFont(12);
        std::memcpy(memory_, &font, sizeof font);
        if (mprotect(memory_, page_, PROT_READ) != 0) {
            munmap(memory_, page_);
            memory_ = nullptr;
        }
    }
    ~ReadOnlyFont() {
        if (memory_) munmap(memory_, page_);
    }
    ReadOnlyFont(const ReadOnlyFont&) = delete;
    ReadOnlyFont& operator=(const ReadOnlyFont&) = delete;
    LOGFONTA* get() const { return static_cast<LOGFONTA*>(memory_); }

private:
    size_t page_ = 0;
    void* memory_ = nullptr;
};

TEST_F(DrawContextTest, AFontRecordSharedBetweenThreadsIsOnlyRead) {
    ReadOnlyFont font;
    ASSERT_NE(font.get(), nullptr);
    char dir[] = "/tmp/kvx-context-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string eps = std::string(dir) + "/symbol.eps";
    const std::string png = std::string(dir) + "/symbol.png";
    // Every path that draws text: the doubled height, the copies of the nominal size, the
    // measuring pass, the monochrome bitmap and the EPS recording.
    for (const int32_t code : {kvx::kCode39, kvx::kEan13, kvx::kIsbn}) {
        SCOPED_TRACE(code);
        BarParams p = Block(code, code == kvx::kCode39 ? "READ" : code == kvx::kIsbn ? "0-306-40615-2" : "590123412345");
        p.achk = code == kvx::kEan13;
        RECT r{0, 0, 4000, 2000};
        HMETAFILE mf = nullptr;
        ASSERT_EQ(BarCodem(nullptr, &r, font.get(), &p, &mf, nullptr), &mf);
        KvxDeleteMetaFile(mf);
        HBITMAP bmp = nullptr;
        ASSERT_EQ(BarCodeb(nullptr, &r, font.get(), &p, &bmp, nullptr), &bmp);
        KvxDeleteObject(bmp);
        p.xmils = 10;  // the measuring pass
        const kvxtest::FileDrawing epsDrawing = kvxtest::BarCodefDrawing(r, *font.get(), p);
        ASSERT_NE(BarCodef(nullptr, &r, font.get(), &p, eps.c_str()), 0);
        EXPECT_EQ(kvxtest::CheckDrawnFile(eps, epsDrawing), "");
        p.nompc = 100;
        const kvxtest::FileDrawing pngDrawing = kvxtest::BarCodefDrawing(r, *font.get(), p);
        ASSERT_NE(BarCodef(nullptr, &r, font.get(), &p, png.c_str()), 0);
        EXPECT_EQ(p.errcode, 0);
        EXPECT_EQ(kvxtest::CheckDrawnFile(png, pngDrawing), "");
    }
    EXPECT_EQ(font.get()->lfHeight, 12);
    std::remove(eps.c_str());
    std::remove(png.c_str());
    rmdir(dir);
}

// A branch's finish on a recording: the quiet zone, the bars, then bearers and text in the
// order the symbology gives.
TEST_F(DrawContextTest, FinishModulesDrawsBearersAndTextInTheGivenOrder) {
    for (const kvx::BearerOrder order : {kvx::BearerOrder::kBearersThenText, kvx::BearerOrder::kTextThenBearers}) {
        kvx::DrawContext ctx;
        ctx.library.drawingMode = 0;
        ctx.engine.bearerSize = 100;
        ctx.engine.margin = -2;
        ctx.engine.textHeight = 100;
        ctx.engine.callerRect = {0, 0, 1000, 500};
        BarParams p = Block(kvx::kCode39, "AB");
        kvx::SymbologyDescriptor sym{};
        std::string data = "AB";
        std::string elements = "0110101";
        RECT caller = ctx.engine.callerRect;
        HDC dc = win::CreateMetaFileA(nullptr);
        kvx::BranchContext b{ctx, dc, nullptr, &p, sym, data, elements, RECT{0, 0, 1100, 500}, caller, 100};
        b.FinishModules("AB", order);
        const std::vector<kvxtest::MetaRecord> records = [&] {
            HMETAFILE mf = win::CloseMetaFile(dc);
            std::vector<kvxtest::MetaRecord> r = kvxtest::MetaRecords(mf);
            win::DeleteMetaFile(mf);
            return r;
        }();
        EXPECT_EQ(elements, "000110101" "00") << "two light modules on each side";
        EXPECT_STREQ(p.text, "AB");
        // The bearer is the last fill; the text comes after it or before it.
        size_t lastFill = 0, text = 0;
        for (size_t i = 0; i < records.size(); ++i) {
            const uint16_t f = records[i].function;
            if (f == 0x061D || f == 0x041B) lastFill = i;
            if (f == 0x0A32 && text == 0) text = i;
        }
        ASSERT_NE(text, 0u);
        if (order == kvx::BearerOrder::kBearersThenText)
            EXPECT_GT(text, lastFill);
        else
            EXPECT_LT(text, lastFill);
    }
}

}  // namespace
