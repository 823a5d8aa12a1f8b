// Device and metafile exports as a host calls them: BarCodeh, BarCodem, BarCodemx, BarCodeh2,
// BarCodeh3 and BarCodep, on success and on failure, leaving no handle behind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win.h"
#include "support/symbol_image.h"

namespace {

using kvxtest::Block;
using kvxtest::LiveHandleTest;

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Show(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

class ExportsTest : public LiveHandleTest {};

TEST_F(ExportsTest, BarCodemGivesTheHostAMetafile) {
    BarParams p = Block(8, "CODE39");
    LOGFONTA font = kvxtest::TestFont();
    RECT rect{0, 0, 9000, 2000};
    HMETAFILE mf = nullptr;
    char elements[4096];
    EXPECT_EQ(BarCodem(nullptr, &rect, &font, &p, &mf, elements), &mf);
    ASSERT_NE(mf, nullptr);
    EXPECT_EQ(p.errcode, 0);
    EXPECT_EQ(std::strlen(elements), static_cast<size_t>(p.nmod));
    // The recording starts with the frame's mapping mode and window.
    const std::vector<kvxtest::MetaRecord> records = kvxtest::MetaRecords(mf);
    ASSERT_GE(records.size(), 3u);
    EXPECT_EQ(records[0].function, 0x0103);
    EXPECT_EQ(records[0].words[0], MM_ANISOTROPIC);
    EXPECT_EQ(records[1].function, 0x020C);
    EXPECT_EQ(records[2].function, 0x020B);
    if (kvxtest::HaveDecoder()) {
        const kvxtest::GreyImage image = kvxtest::PlayToGrey(mf, 900, 200, 20);
        EXPECT_EQ(kvxtest::DecodeLinear(image, "Code39").text, "CODE39");
    }
    EXPECT_TRUE(KvxDeleteMetaFile(mf));
}

TEST_F(ExportsTest, BarCodemFailures) {
    struct Row {
        int32_t code;
        const char* data;
        int32_t errcode;
    };
    const Row rows[] = {{72, "CODE39", 2}, {8, "abc", 4}, {8, "", 9}, {67, "12345", 1}};
    for (const Row& r : rows) {
        BarParams p = Block(r.code, r.data);
        LOGFONTA font = kvxtest::TestFont();
        RECT rect{0, 0, 9000, 2000};
        HMETAFILE mf = reinterpret_cast<HMETAFILE>(1);
        EXPECT_EQ(BarCodem(nullptr, &rect, &font, &p, &mf, nullptr), &mf);
        EXPECT_EQ(mf, nullptr) << r.data;
        EXPECT_EQ(p.errcode, r.errcode) << r.data;
    }
    // No slot for the handle: nothing is kept.
    BarParams p = Block(8, "CODE39");
    LOGFONTA font = kvxtest::TestFont();
    RECT rect{0, 0, 9000, 2000};
    EXPECT_EQ(BarCodem(nullptr, &rect, &font, &p, nullptr, nullptr), nullptr);
}

TEST_F(ExportsTest, BarCodemxGivesAnEnhancedMetafileWithItsFrame) {
    for (HDC ref : {static_cast<HDC>(nullptr), KvxGetDC(nullptr)}) {
        BarParams p = Block(18, "Code 39: a+b");
        LOGFONTA font = kvxtest::TestFont();
        RECT rect{0, 0, 12000, 2500};
        HENHMETAFILE emf = nullptr;
        char elements[4096] = "";
        EXPECT_EQ(BarCodemx(ref, nullptr, &rect, &font, &p, &emf, elements), &emf);
        ASSERT_NE(emf, nullptr);
        EXPECT_EQ(std::strlen(elements), static_cast<size_t>(p.nmod));
        const UINT size = KvxGetEnhMetaFileBits(emf, 0, nullptr);
        std::vector<BYTE> bytes(size);
        ASSERT_EQ(KvxGetEnhMetaFileBits(emf, size, bytes.data()), size);
        int32_t frame[4];
        std::memcpy(frame, bytes.data() + 24, sizeof frame);
        EXPECT_EQ(frame[2] - frame[0], 12000) << "frame in 0.01 mm";
        EXPECT_EQ(frame[3] - frame[1], 2500);
        EXPECT_TRUE(KvxDeleteEnhMetaFile(emf));
        if (ref) KvxReleaseDC(nullptr, ref);
    }
}

// Disabled until the platform's enhanced metafiles play back at their frame: the conversion
// writes the viewport extent before the anisotropic mapping mode, and playback then draws
// the whole picture into one pixel.
TEST_F(ExportsTest, BarCodemxReadsBack) {
    if (!kvxtest::HaveDecoder()) GTEST_SKIP();
    BarParams p = Block(18, "Code 39: a+b");
    LOGFONTA font = kvxtest::TestFont();
    RECT rect{0, 0, 12000, 2500};
    HENHMETAFILE emf = nullptr;
    BarCodemx(nullptr, nullptr, &rect, &font, &p, &emf, nullptr);
    ASSERT_NE(emf, nullptr);
    const kvxtest::GreyImage image = kvxtest::PlayEnhToGrey(emf, 1200, 250, 20);
    EXPECT_EQ(kvxtest::DecodeLinear(image, "Code39", true).text, "Code 39: a+b");
    KvxDeleteEnhMetaFile(emf);
}

TEST_F(ExportsTest, BarCodemxFailures) {
    BarParams p = Block(8, "abc");
    LOGFONTA font = kvxtest::TestFont();
    RECT rect{0, 0, 9000, 2000};
    HENHMETAFILE emf = reinterpret_cast<HENHMETAFILE>(1);
    EXPECT_EQ(BarCodemx(nullptr, nullptr, &rect, &font, &p, &emf, nullptr), &emf);
    EXPECT_EQ(emf, nullptr);
    EXPECT_EQ(p.errcode, 4);
    BarParams q = Block(72, "abc");
    emf = reinterpret_cast<HENHMETAFILE>(1);
    BarCodemx(nullptr, nullptr, &rect, &font, &q, &emf, nullptr);
    EXPECT_EQ(emf, nullptr);
    EXPECT_EQ(q.errcode, 2);
}

TEST_F(ExportsTest, BarCodehDrawsWhereTheHostsViewportSays) {
    kvxtest::MemoryCanvas canvas(700, 160);
    BarParams p = Block(8, "KORVEXA");
    p.achk = 1;
    LOGFONTA font = kvxtest::TestFont();
    RECT rect{0, 0, 9000, 2000};
    char elements[4096] = "";
    EXPECT_EQ(BarCodeh(canvas.dc(), nullptr, &rect, &font, &p, elements), 0);
    EXPECT_EQ(p.errcode, 0);
    EXPECT_EQ(std::strlen(elements), static_cast<size_t>(p.nmod));
    EXPECT_EQ(font.lfHeight, 10);
    // The frame's window stays in the host's context.
    SIZE window{};
    KvxSetWindowExtEx(canvas.dc(), 1, 1, &window);
    EXPECT_EQ(window.cx, 5000);
    EXPECT_EQ(window.cy, 1111);
    const kvxtest::GreyImage image = canvas.Read();
    EXPECT_TRUE(Same(kvxtest::BoundingBox(image, false), {0, 0, 700, 160})) << "the background fills the viewport";
    if (kvxtest::HaveDecoder())
        EXPECT_EQ(kvxtest::DecodeLinear(kvxtest::Pad(image, 20), "Code39").text, "KORVEXAU");  // 159 mod 43 = 30
}

TEST_F(ExportsTest, BarCodehFailureDrawsNothing) {
    kvxtest::MemoryCanvas canvas(200, 100);
    BarParams p = Block(8, "ab");
    LOGFONTA font = kvxtest::TestFont();
    RECT rect{0, 0, 9000, 2000};
    EXPECT_EQ(BarCodeh(canvas.dc(), nullptr, &rect, &font, &p, nullptr), 0);
    EXPECT_EQ(p.errcode, 4);
    EXPECT_EQ(kvxtest::BoundingBox(canvas.Read(), true).right, 0) << "no bars, no text: only the background";
    EXPECT_TRUE(Same(kvxtest::BoundingBox(canvas.Read(), false), {0, 0, 200, 100}));
}

TEST_F(ExportsTest, BarCodeh2SetsThePhysicalViewport) {
    // Recorded, the playback shows the mapping the export sets before it plays.
    HDC dc = kvx::win::CreateMetaFileA(nullptr);
    const int dpiX = KvxGetDeviceCaps(dc, LOGPIXELSX);
    const int dpiY = KvxGetDeviceCaps(dc, LOGPIXELSY);
    ASSERT_GT(dpiX, 0);
    BarParams p = Block(8, "A");
    LOGFONTA font = kvxtest::TestFont();
    POINT origin{30, 40};
    SIZE size{4000, 1500};
    EXPECT_EQ(BarCodeh2(dc, nullptr, &origin, &size, &font, &p), 0);
    HMETAFILE mf = kvx::win::CloseMetaFile(dc);
    EXPECT_EQ(p.errcode, 0);
    EXPECT_EQ(size.cx, 4000);
    EXPECT_EQ(size.cy, 1500);
    EXPECT_EQ(font.lfHeight, 10) << "the caller's font is not touched";
    std::vector<uint16_t> functions;
    kvxtest::WindowSetup set;
    int viewportX = 0, viewportY = 0, orgX = -1, orgY = -1;
    for (const kvxtest::MetaRecord& r : kvxtest::MetaRecords(mf)) {
        functions.push_back(r.function);
        if (r.function == 0x020E && viewportX == 0) {
            viewportY = r.at(0);
            viewportX = r.at(1);
        }
        if (r.function == 0x020D && orgX < 0) {
            orgY = r.at(0);
            orgX = r.at(1);
        }
        if (r.function == 0x020C && set.extX == 0) {
            set.extY = r.at(0);
            set.extX = r.at(1);
        }
    }
    ASSERT_GE(functions.size(), 6u);
    EXPECT_EQ(functions[0], 0x001E) << "SaveDC first";
    EXPECT_EQ(set.extX, 4000);
    EXPECT_EQ(set.extY, 1500);
    EXPECT_EQ(orgX, 30);
    EXPECT_EQ(orgY, 40);
    EXPECT_EQ(viewportX, dpiX * 4000 / 2540);
    EXPECT_EQ(viewportY, dpiY * 1500 / 2540);
    if (dpiX == 96) EXPECT_EQ(viewportX, 151);
    if (dpiY == 96) EXPECT_EQ(viewportY, 56);
    kvx::win::DeleteMetaFile(mf);
}

// Disabled with the enhanced metafile read-back above (the same platform fault).
TEST_F(ExportsTest, BarCodeh2PlaysAtPhysicalSize) {
    kvxtest::MemoryCanvas canvas(600, 200);
    const int dpiX = KvxGetDeviceCaps(canvas.dc(), LOGPIXELSX);
    const int dpiY = KvxGetDeviceCaps(canvas.dc(), LOGPIXELSY);
    BarParams p = Block(8, "A");
    LOGFONTA font = kvxtest::TestFont();
    POINT origin{30, 40};
    SIZE size{4000, 1500};
    EXPECT_EQ(BarCodeh2(canvas.dc(), nullptr, &origin, &size, &font, &p), 0);
    // The background shows the viewport.
    const RECT painted = kvxtest::BoundingBox(canvas.Read(), false);
    EXPECT_TRUE(Same(painted, {30, 40, 30 + dpiX * 4000 / 2540, 40 + dpiY * 1500 / 2540})) << Show(painted);
    SIZE window{};
    KvxSetWindowExtEx(canvas.dc(), 1, 1, &window);
    EXPECT_EQ(window.cx, 1) << "the context's own mapping is back";
}

TEST_F(ExportsTest, BarCodeh2ReadsBack) {
    if (!kvxtest::HaveDecoder()) GTEST_SKIP();
    kvxtest::MemoryCanvas canvas(560, 160);
    BarParams p = Block(67, "123456");
    LOGFONTA font = kvxtest::TestFont(8);
    POINT origin{20, 20};
    SIZE size{13000, 3000};
    BarCodeh2(canvas.dc(), nullptr, &origin, &size, &font, &p);
    ASSERT_EQ(p.errcode, 0);
    // Outside the played picture the bitmap is still black: read the picture only.
    const kvxtest::GreyImage all = canvas.Read();
    const RECT box = kvxtest::BoundingBox(all, false);
    kvxtest::GreyImage picture;
    picture.width = box.right - box.left;
    picture.height = box.bottom - box.top;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) picture.pixels.push_back(all.at(x, y));
    EXPECT_EQ(kvxtest::DecodeLinear(kvxtest::Pad(picture, 20), "Code39").text, "-1234562");
}

TEST_F(ExportsTest, BarCodeh2FailurePlaysNothingButReportsTheSize) {
    kvxtest::MemoryCanvas canvas(200, 100);
    BarParams p = Block(8, "abc");
    p.width = 1234;
    p.height = 567;
    LOGFONTA font = kvxtest::TestFont();
    POINT origin{0, 0};
    SIZE size{4000, 1500};
    EXPECT_EQ(BarCodeh2(canvas.dc(), nullptr, &origin, &size, &font, &p), 0);
    EXPECT_EQ(p.errcode, 4);
    EXPECT_EQ(size.cx, 4000) << "the drawing's width";
    EXPECT_EQ(size.cy, 1500);
    EXPECT_EQ(kvxtest::BoundingBox(canvas.Read(), false).right, 0) << "nothing played";
}

// "ABCDE" with four light modules on each side: 100 modules.
BarParams HundredModules() {
    BarParams p = Block(8, "ABCDE");
    p.ratio = 20;
    p.msize = -4;
    return p;
}

TEST_F(ExportsTest, BarCodeh3SnapsTheWidthToWholePixels) {
    struct Row {
        RECT rect;
        int32_t xdpi;
        int32_t width;
    };
    const Row rows[] = {
        {{0, 0, 3500, 1500}, 600, 3386},   // p = 8, P = 800
        {{254, 0, 3754, 1500}, 600, 3386},
        {{0, 0, 3500, 1500}, 300, 3386},   // p = 4
        {{0, 0, 3500, 1500}, 96, 2645},    // p = 1
        {{0, 0, 2000, 1500}, 96, 2645},    // p = 0.76 + 0.5 -> 1
    };
    for (const Row& r : rows) {
        BarParams p = HundredModules();
        LOGFONTA font = kvxtest::TestFont();
        RECT rect = r.rect;
        EXPECT_EQ(BarCodeh3(nullptr, &rect, &font, &p, 1, r.xdpi, r.xdpi), 0);
        EXPECT_EQ(p.nmod, 100);
        EXPECT_EQ(p.width, r.width) << Show(r.rect) << " at " << r.xdpi;
        EXPECT_TRUE(Same(rect, r.rect)) << "the caller's rectangle is not written back";
        EXPECT_EQ(font.lfHeight, 10);
    }
}

TEST_F(ExportsTest, BarCodeh3Viewport) {
    struct Row {
        int32_t exact;
        RECT rect;
        RECT painted;  // at the canvas's resolution
    };
    kvxtest::MemoryCanvas probe(1, 1);
    const int dpi = KvxGetDeviceCaps(probe.dc(), LOGPIXELSX);
    ASSERT_EQ(dpi, KvxGetDeviceCaps(probe.dc(), LOGPIXELSY));
    const int x0 = static_cast<int>(static_cast<float>(dpi) * 508.0f / 2540.0);
    const Row rows[] = {
        {1, {0, 0, 3500, 1500}, {0, 0, 800, 354}},  // P and Q are device pixels
        {0, {0, 0, 3500, 1500}, {0, 0, dpi * 800 / 600, dpi * 354 / 600}},
        {1, {508, 508, 4008, 2008}, {x0, x0, x0 + 800, x0 + 354}},
    };
    for (const Row& r : rows) {
        kvxtest::MemoryCanvas canvas(900, 400);
        BarParams p = HundredModules();
        LOGFONTA font = kvxtest::TestFont();
        RECT rect = r.rect;
        EXPECT_EQ(BarCodeh3(canvas.dc(), &rect, &font, &p, r.exact, 600, 600), 0);
        EXPECT_EQ(p.width, 3386);
        const RECT painted = kvxtest::BoundingBox(canvas.Read(), false);
        EXPECT_TRUE(Same(painted, r.painted)) << "exact " << r.exact << ": " << Show(painted) << " expected "
                                              << Show(r.painted);
    }
    if (dpi == 96) EXPECT_EQ(96 * 800 / 600, 128);
}

TEST_F(ExportsTest, BarCodeh3WithoutAnElementStringPlaysNothing) {
    kvxtest::MemoryCanvas canvas(200, 100);
    BarParams p = Block(72, "A");
    LOGFONTA font = kvxtest::TestFont();
    RECT rect{0, 0, 3500, 1500};
    EXPECT_EQ(BarCodeh3(canvas.dc(), &rect, &font, &p, 1, 600, 600), 0);
    EXPECT_EQ(p.width, 0);
    EXPECT_EQ(kvxtest::BoundingBox(canvas.Read(), false).right, 0);
}

TEST_F(ExportsTest, BarCodep) {
    BarParams p = Block(8, "A");
    char out[64];
    EXPECT_EQ(BarCodep(out, &p), 40);
    EXPECT_STREQ(out, "0100101101101011010100101101001011011010");
    // units -1: the length alone.
    std::strcpy(out, "untouched");
    p.units = -1;
    EXPECT_EQ(BarCodep(out, &p), 40);
    EXPECT_STREQ(out, "untouched");
    // A code outside the catalogue.
    BarParams bad = Block(72, "A");
    EXPECT_EQ(BarCodep(out, &bad), -1);
    EXPECT_EQ(bad.errcode, 2);
    EXPECT_STREQ(out, "untouched");
    // A failure before any element string: an empty string and 0.
    BarParams empty = Block(8, "");
    EXPECT_EQ(BarCodep(out, &empty), 0);
    EXPECT_EQ(empty.errcode, 9);
    EXPECT_STREQ(out, "");
}

}  // namespace
