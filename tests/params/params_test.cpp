// Defaults, messages and the library-wide settings.
#include <gtest/gtest.h>

#include <cstring>

#include "korvexa.h"

namespace {

TEST(BarInit, SetsDefaultsAndLeavesTheOutputFields) {
    BarParams p;
    std::memset(&p, 0xFF, sizeof p);
    EXPECT_EQ(BarInit(&p), 0);
    EXPECT_EQ(p.code, 8);
    EXPECT_EQ(p.shtext, 1);
    EXPECT_EQ(p.achk, 0);
    EXPECT_EQ(p.orien, 0);
    EXPECT_EQ(p.schk, 1);
    EXPECT_EQ(p.nompc, 0);
    EXPECT_EQ(p.reduc, 0);
    EXPECT_EQ(p.brdr, 0);
    EXPECT_EQ(p.fcolour, 0x000000u);
    EXPECT_EQ(p.bcolour, 0xFFFFFFu);
    EXPECT_EQ(p.errcode, 0);
    EXPECT_STREQ(p.data, "12345");
    EXPECT_STREQ(p.text, "12345");
    EXPECT_EQ(p.flags, 0);
    EXPECT_EQ(p.tshift, 0);
    EXPECT_EQ(p.bsize, 0);
    EXPECT_EQ(p.units, 0);
    EXPECT_EQ(p.xmils, 0);
    EXPECT_EQ(p.reserved, 0);
    EXPECT_EQ(p.msize, 0);
    EXPECT_EQ(p.ratio, 0);
    EXPECT_EQ(p.cspace, 0);
    EXPECT_EQ(p.just, 0);
    for (int32_t v : {p.dlen, p.chkd, p.nmod, p.width, p.height, p.addon}) EXPECT_EQ(v, -1);
    for (unsigned char c : p.name) EXPECT_EQ(c, 0xFF);
}

TEST(ErrorMess, GivesEachMessage) {
    const struct {
        int32_t code;
        const char* text;
    } rows[] = {
        {0, "OK"},
        {1, "Invalid data length"},
        {2, "Invalid code type"},
        {3, "Invalid parameters"},
        {4, "Illegal character in data"},
        {5, "Invalid embedded code"},
        {6, "Line width too small"},
        {7, "Font error"},
        {8, "Error creating image"},
        {9, "Invalid barcode data"},
        {10, "Error writing file"},
        {11, "Error creating barcode"},
        {-1, "Error creating barcode"},
        {INT32_MAX, "Error creating barcode"},
    };
    for (const auto& row : rows) {
        int32_t code = row.code;
        char text[26];
        EXPECT_EQ(ErrorMess(&code, text), 0);
        EXPECT_STREQ(text, row.text) << row.code;
    }
}

TEST(LibrarySettings, ResolutionAndLzw) {
    int32_t x = 0, y = 0;
    GetDpi(&x, &y);
    EXPECT_EQ(x, 600);  // the default as loaded
    EXPECT_EQ(y, 600);
    SetDpi(300, 200);
    GetDpi(&x, &y);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 200);
    SetDpi(600, 600);
    EXPECT_EQ(dllzw(), -1);
    EXPECT_EQ(setMode(0, 0), 0);
}

TEST(LibrarySettings, ModuleHandleIsStable) {
    HMODULE m = GhKorvex();
    EXPECT_NE(m, nullptr);
    EXPECT_EQ(GhKorvex(), m);
}

}  // namespace
