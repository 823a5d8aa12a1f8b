// The pixel readers the symbology decoders of the tests are built on.
#include <gtest/gtest.h>
#include "support/element_widths.h"
using namespace kvxtest;
TEST(ElementWidths, RunsModulesBarsAndTurns) {
    GreyImage g; g.width = 10; g.height = 3; g.pixels.assign(30, 255);
    for (int y = 0; y < 3; ++y) { g.pixels[y*10+1]=0; g.pixels[y*10+2]=0; g.pixels[y*10+5]=0; }
    g.pixels[0*10+5]=255;
    EXPECT_EQ(RowElementWidths(g, 1), (std::vector<int>{2, 2, 1}));
    EXPECT_EQ(ToModules({2, 2, 1}, 5), (std::vector<int>{2, 2, 1}));
    EXPECT_EQ(NarrowWide({2, 2, 1}), (std::vector<int>{1, 1, 0}));
    auto bars = Bars(g);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[1].top, 1); EXPECT_EQ(bars[1].bottom, 3);
    GreyImage t = Turn(g, false);
    EXPECT_EQ(ColumnElementWidths(t, 1), (std::vector<int>{2, 2, 1}));
    GreyImage u = Turn(Turn(g, true), true);
    EXPECT_EQ(RowElementWidths(u, 1), (std::vector<int>{1, 2, 2})); EXPECT_EQ(Turn(t, true).pixels, g.pixels);
}
