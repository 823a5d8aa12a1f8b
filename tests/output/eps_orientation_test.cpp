// Vector EPS files of turned symbols: the PostScript is recorded horizontally and turned in the
// file, so that a vertical or inverted symbol fills its rectangle like every other output does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "korvexa.h"
#include "korvexa_platform.h"
#include "engine/postscript.h"
#include "output/eps_writer.h"
#include "support/image_readers.h"
#include "support/symbol_image.h"
#include "writer_support.h"

namespace {

using kvx::test::GreyImage;
using kvx::test::RunCommand;

// Darkness (0 white, 1 black) of an image in a grid of cells of its own size.
std::vector<double> Darkness(const GreyImage& image, int cells) {
    std::vector<double> out(static_cast<size_t>(cells) * cells, 0.0);
    std::vector<int> count(out.size(), 0);
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x) {
            const size_t cell = static_cast<size_t>(y * cells / image.height) * cells + x * cells / image.width;
            out[cell] += 1.0 - image.pixels[y * image.width + x] / 255.0;
            ++count[cell];
        }
    for (size_t i = 0; i < out.size(); ++i) out[i] = count[i] != 0 ? out[i] / count[i] : 0.0;
    return out;
}

// Mean difference of two pictures' darkness, cell by cell: near 0 for the same picture.
double Difference(const GreyImage& a, const GreyImage& b) {
    const std::vector<double> da = Darkness(a, 12), db = Darkness(b, 12);
    double sum = 0;
    for (size_t i = 0; i < da.size(); ++i) sum += std::abs(da[i] - db[i]);
    return sum / static_cast<double>(da.size());
}

class EpsOrientation : public kvxtest::LiveHandleTest {
protected:
    void TearDown() override {
        SetDpi(600, 600);
        kvxtest::LiveHandleTest::TearDown();
    }
    kvx::test::ScratchDir dir_;
    LOGFONTA font_ = kvxtest::TestFont();
};

TEST_F(EpsOrientation, TurnedSymbolsDecodeAndLookLikeTheBitmapFile) {
    KVX_REQUIRE_TOOL("gs");
    KVX_REQUIRE_TOOL("zbarimg");
    KVX_REQUIRE_TOOL("convert");
    struct Case {
        int32_t code;
        const char* data;
        int32_t achk;
        const char* read;
        RECT horizontal;  // the rectangle of orientations 0 and 3; 1 and 2 take it turned
        int32_t nompc = 0, xmils = 0;
    } cases[] = {
        {52, "AB92554377CD", 1, "AB925543775CD", {0, 0, 6668, 1500}},  // the tall box that came out as one block
        {0, "590123412345", 1, "5901234123457", {0, 0, 3900, 2700}},
        {38, "0-306-40615-2", 0, "9780306406157", {0, 0, 3900, 2700}},  // the number line moves an edge out
        {9, "Korvexa 128", 0, "Korvexa 128", {0, 0, 4000, 1500}},
        {0, "590123412345", 1, "5901234123457", {0, 0, 1000, 1000}, 100},  // nominal size, turned
        {9, "Korvexa 128", 0, "Korvexa 128", {0, 0, 4000, 1500}, 0, 10},   // fixed module width along the bars
    };
    SetDpi(300, 300);
    for (const Case& c : cases) {
        for (int32_t orien = 0; orien <= 3; ++orien) {
            SCOPED_TRACE(std::string(c.data) + " orien " + std::to_string(orien));
            const bool vertical = orien == 1 || orien == 2;
            const RECT rect = vertical ? RECT{0, 0, c.horizontal.bottom, c.horizontal.right} : c.horizontal;
            auto block = [&] {
                BarParams b = kvxtest::Block(c.code, c.data);
                b.achk = c.achk;
                b.orien = orien;
                b.nompc = c.nompc;
                b.xmils = c.xmils;
                return b;
            };
            BarParams p = block();
            RECT r = rect;
            const std::string eps = dir_.file("s.eps");
            ASSERT_EQ(BarCodef(nullptr, &r, &font_, &p, eps.c_str()), -1);
            EXPECT_EQ(p.orien, orien) << "the block is the caller's again";
            EXPECT_EQ(p.width, r.right - r.left);
            EXPECT_EQ(p.height, r.bottom - r.top);
            const std::string box = "%%BoundingBox: 0. 0. " + kvx::PsNumber(kvx::EpsExtent(r.right - r.left)) + " " +
                                    kvx::PsNumber(kvx::EpsExtent(r.bottom - r.top)) + "\r\n";
            EXPECT_NE(kvx::test::ReadText(eps).find(box), std::string::npos) << box;
            EXPECT_EQ(kvxtest::CheckDrawnFile(eps, kvxtest::BarCodefDrawing(rect, font_, block())), "");

            const std::string rendered = dir_.file("s.eps.png");
            const auto gs = RunCommand("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r300 -sDEVICE=pnggray -sOutputFile='" +
                                       rendered + "' '" + eps + "'");
            ASSERT_EQ(gs.status, 0) << gs.output;
            EXPECT_EQ(RunCommand("(zbarimg -q --raw '" + rendered + "' 2>/dev/null)").output, std::string(c.read) + "\n");

            // The same symbol as a bitmap file, for comparison.
            BarParams q = block();
            RECT rq = rect;
            const std::string png = dir_.file("s.png");
            ASSERT_EQ(BarCodef(nullptr, &rq, &font_, &q, png.c_str()), 1);
            EXPECT_EQ(std::memcmp(&r, &rq, sizeof r), 0) << "reported like the bitmap file";
            EXPECT_EQ(kvxtest::CheckDrawnFile(png, kvxtest::BarCodefDrawing(rect, font_, block())), "");
            const GreyImage fromEps = kvx::test::ConvertToGrey(rendered, dir_.file("e.pgm"));
            const GreyImage fromPng = kvx::test::ConvertToGrey(png, dir_.file("p.pgm"));
            ASSERT_GT(fromEps.width, 0u);
            EXPECT_EQ(fromEps.width > fromEps.height, !vertical) << fromEps.width << " x " << fromEps.height;
            // The same picture differs by about 0.07 (fonts, the bitmap's width rounded up to 16
            // pixels); turned the wrong way by 0.15 or more.
            EXPECT_LT(Difference(fromEps, fromPng), 0.11);
        }
    }
}

}  // namespace

namespace {

// A rectangle the wrong way round gives the file of the rectangle the drawing takes for it, as
// every other output gives: y up (bottom above top) the picture of the rectangle the right way
// up, reported the way it came; a width below 1 the drawing's 1000 units, also when a quarter
// turn puts it along the bars. Never a bounding box of negative size, which no reader can show.
TEST_F(EpsOrientation, RectanglesTheWrongWayRoundGiveTheFileOfTheirDrawing) {
    struct Row {
        const char* name;
        int32_t orien;
        RECT asked, same;
        RECT reported;
    } rows[] = {
        {"y up", 0, {0, 1500, 4000, 0}, {0, 0, 4000, 1500}, {0, 1500, 4000, 0}},
        {"y up, turned", 3, {0, 1500, 4000, 0}, {0, 0, 4000, 1500}, {0, 1500, 4000, 0}},
        {"y up, clockwise", 1, {0, 4000, 1500, 0}, {0, 0, 1500, 4000}, {0, 4000, 1500, 0}},
        {"y up, anticlockwise", 2, {0, 4000, 1500, 0}, {0, 0, 1500, 4000}, {0, 4000, 1500, 0}},
        {"reversed width, clockwise", 1, {80, 0, 0, 4000}, {80, 0, 1080, 4000}, {80, 0, 1080, 4000}},
        {"no width, anticlockwise", 2, {500, 0, 500, 4000}, {500, 0, 1500, 4000}, {500, 0, 1500, 4000}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BarParams asked = kvxtest::Block(8, "ROUND"), same = kvxtest::Block(8, "ROUND");
        asked.orien = same.orien = row.orien;
        const kvxtest::FileDrawing drawing = kvxtest::BarCodefDrawing(row.asked, font_, asked);
        RECT a = row.asked, b = row.same;
        const std::string first = dir_.file("asked.eps"), second = dir_.file("same.eps");
        ASSERT_EQ(BarCodef(nullptr, &a, &font_, &asked, first.c_str()), -1);
        ASSERT_EQ(BarCodef(nullptr, &b, &font_, &same, second.c_str()), -1);
        std::vector<uint8_t> askedBytes = kvxtest::ReadFileBytes(first), sameBytes = kvxtest::ReadFileBytes(second);
        EXPECT_EQ(kvxtest::CheckDrawnBytes("eps", askedBytes, drawing), "");
        kvxtest::MaskCreationDates(askedBytes);
        kvxtest::MaskCreationDates(sameBytes);
        EXPECT_EQ(askedBytes, sameBytes);
        EXPECT_EQ(asked.width, same.width);
        EXPECT_EQ(asked.height, same.height);
        EXPECT_EQ(std::memcmp(&a, &row.reported, sizeof a), 0)
            << "reported " << a.left << "," << a.top << "," << a.right << "," << a.bottom;
    }
}

}  // namespace

namespace {

// A nominal percentage sizes a vertical symbol by its turned extents, also for a code without a
// nominal size (its rectangle is exchanged as given): the vector file is sized as every other
// output sizes that symbol, not as the rectangle turned once more.
TEST_F(EpsOrientation, NominalPercentOfACodeWithoutNominalSizeSizesTheFileLikeTheBitmap) {
    struct Row {
        int32_t code;
        const char* data;
        int32_t orien, nompc;
        RECT rect;
    } rows[] = {
        {60, "992230", 1, 32, {1792, 0, 4000, 1500}},  // China Postal: the symbol grows past the rectangle
        {9, "Korvexa 128", 2, 50, {0, 0, 1500, 4000}},
        {9, "Korvexa 128", 1, 399, {0, 0, 6000, 2500}},
    };
    SetDpi(600, 600);
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.data) + " orien " + std::to_string(row.orien));
        auto block = [&] {
            BarParams b = kvxtest::Block(row.code, row.data);
            b.achk = 1;
            b.orien = row.orien;
            b.nompc = row.nompc;
            return b;
        };
        BarParams p = block(), q = block();
        RECT r = row.rect, rq = row.rect;
        const std::string eps = dir_.file("n.eps"), png = dir_.file("n.png");
        ASSERT_EQ(BarCodef(nullptr, &r, &font_, &p, eps.c_str()), -1) << p.errcode;
        ASSERT_EQ(BarCodef(nullptr, &rq, &font_, &q, png.c_str()), 1) << q.errcode;
        EXPECT_EQ(std::memcmp(&r, &rq, sizeof r), 0)
            << "eps " << r.left << "," << r.top << "," << r.right << "," << r.bottom << "; png " << rq.left << ","
            << rq.top << "," << rq.right << "," << rq.bottom;
        EXPECT_EQ(p.width, q.width);
        EXPECT_EQ(p.height, q.height);
        EXPECT_EQ(kvxtest::CheckDrawnFile(eps, kvxtest::BarCodefDrawing(row.rect, font_, block())), "");
    }
}

}  // namespace

namespace {

// ITF's text growth with a large text shift moves the rectangle's bottom above its top: the
// file's page takes the sizes of the extents, never a negative height that no reader shows.
TEST_F(EpsOrientation, ADrawingThatTurnsItsRectangleOverGivesAPageOfItsSize) {
    for (const int32_t orien : {0, 3}) {
        SCOPED_TRACE("orien " + std::to_string(orien));
        auto block = [&] {
            BarParams b = kvxtest::Block(7, "891435");
            b.achk = 1;
            b.orien = orien;
            b.tshift = 2048;
            return b;
        };
        BarParams p = block();
        const RECT rect{0, 0, 8800, 4200};
        RECT r = rect;
        const std::string eps = dir_.file("over.eps");
        ASSERT_EQ(BarCodef(nullptr, &r, &font_, &p, eps.c_str()), -1) << p.errcode;
        ASSERT_GT(p.height, 0);
        EXPECT_NE(r.bottom - r.top, p.height) << "the drawing turned the rectangle over";
        EXPECT_EQ(kvxtest::CheckDrawnFile(eps, kvxtest::BarCodefDrawing(rect, font_, block())), "");
    }
}

}  // namespace

namespace {

// A book number's line above the bars moves the reported rectangle's edge outwards, away from
// the bars, also in a rectangle given with y up: the mirror of the same drawing with y down, in
// the vector file as in every other output.
TEST_F(EpsOrientation, TheNumberLineGrowsARectangleWithYUpOutwards) {
    for (const int32_t orien : {0, 3}) {
        SCOPED_TRACE("orien " + std::to_string(orien));
        auto block = [&] {
            BarParams b = kvxtest::Block(38, "0-306-40615-2");
            b.orien = orien;
            return b;
        };
        const RECT down{0, 0, 3900, 2700}, up{0, 2700, 3900, 0};
        BarParams pd = block();
        RECT rd = down;
        HMETAFILE m = nullptr;
        ASSERT_NE(BarCodem(nullptr, &rd, &font_, &pd, &m, nullptr), nullptr) << pd.errcode;
        KvxDeleteMetaFile(m);
        ASSERT_GT(rd.bottom - rd.top, 2700) << "the line takes room";
        const RECT mirrored{rd.left, 2700 - rd.top, rd.right, 2700 - rd.bottom};
        for (const char* name : {"", "up.eps", "up.png"}) {
            SCOPED_TRACE(*name ? name : "metafile");
            BarParams p = block();
            RECT r = up;
            if (*name) {
                const std::string file = dir_.file(name);
                ASSERT_NE(BarCodef(nullptr, &r, &font_, &p, file.c_str()), 0) << p.errcode;
                EXPECT_EQ(kvxtest::CheckDrawnFile(file, kvxtest::BarCodefDrawing(up, font_, block())), "");
            } else {
                ASSERT_NE(BarCodem(nullptr, &r, &font_, &p, &m, nullptr), nullptr) << p.errcode;
                KvxDeleteMetaFile(m);
            }
            EXPECT_EQ(std::memcmp(&r, &mirrored, sizeof r), 0)
                << r.left << "," << r.top << "," << r.right << "," << r.bottom << " against " << mirrored.left << ","
                << mirrored.top << "," << mirrored.right << "," << mirrored.bottom;
            EXPECT_EQ(p.height, pd.height);
        }
    }
}

}  // namespace
