// The copies between a host's block and font and the stored ones, and the loaded mark.
#include <gtest/gtest.h>

#include <cstring>

#include "settings/settings_fixture.h"
#include "settings/stored_settings.h"

namespace {

using kvxtest::SettingsTest;

// The round trip is BarCdin into the stored settings, then BarCdrd out of them. Fields the two
// calls skip are set to telltale values on one side or the other, so a wrong copy shows up.
TEST_F(SettingsTest, CopiesCarryTheOptionsButNotTheCatalogueFields) {
    BarParams host = kvxtest::Block(9, "DATA");
    std::strcpy(host.text, "ABC");
    std::strcpy(host.name, "NAME");
    host.dlen = host.chkd = host.nmod = host.addon = 77;
    host.tshift = 12;
    host.reserved = 34;
    host.width = 1111;
    LOGFONTA font = kvxtest::TestFont(14);
    font.lfUnderline = font.lfStrikeOut = 1;
    font.lfEscapement = 900;
    BarCdin(&host, &font);

    BarParams out;
    // Each byte starts as 0x11, so a 32-bit field that BarCdrd leaves alone still reads
    // 0x11111111, where a zeroed block could hide a skipped field. The font below does the same
    // with 0x22.
    std::memset(&out, 0x11, sizeof out);
    LOGFONTA back;
    std::memset(&back, 0x22, sizeof back);
    BarCdrd(&out, &back);
    EXPECT_EQ(out.code, 9);
    EXPECT_STREQ(out.data, "DATA");
    EXPECT_EQ(out.tshift, 12);
    EXPECT_EQ(out.reserved, 34);
    EXPECT_EQ(out.width, 1111);
    EXPECT_EQ(out.dlen, 0x11111111) << "not copied";
    EXPECT_EQ(out.name[0], 0x11) << "not copied";
    kvx::settings::StoredSettingsAccess stored;
    EXPECT_STRNE(stored->params.text, "ABC") << "the host's text is not copied in";
    EXPECT_EQ(stored->font.lfUnderline, 0) << "underline and strike-out become 0";
    EXPECT_EQ(stored->font.lfStrikeOut, 0);
    EXPECT_EQ(stored->font.lfEscapement, 0) << "the destination's escapement stays";
    EXPECT_EQ(back.lfHeight, 14);
    EXPECT_EQ(back.lfUnderline, 0);
    EXPECT_EQ(back.lfEscapement, 0x22222222);
    EXPECT_STREQ(back.lfFaceName, "Arial");
}

TEST_F(SettingsTest, BarInitMakesTheNextCallReadTheStoreAgain) {
    WriteSettingsFile("[korset]\ncode=13\n");
    BarParams host = kvxtest::Block(9, "A");
    BarParams out;
    // This first read loads code 13 from the store. The copy that follows then changes settings
    // that are already loaded.
    BarCdrd(&out, nullptr);
    BarCdinEx(&host, nullptr);
    BarCdrd(&out, nullptr);
    EXPECT_EQ(out.code, 9) << "loaded settings keep what BarCdinEx copied";
    BarParams any;
    // What BarInit writes into the block is not checked here. The test needs its other effect,
    // that the next BarCdrd loads again.
    BarInit(&any);
    BarCdrd(&out, nullptr);
    EXPECT_EQ(out.code, 13) << "the store's value again: unsaved changes are gone";
    EXPECT_EQ(StoredValues().at("code"), "13") << "BarCdinEx saves nothing";
}

TEST_F(SettingsTest, SavingBeforeTheFirstLoadKeepsTheStoredSize) {
    // The host's block carries no symbol size: without the store's, zeros would be saved.
    WriteSettingsFile("[korset]\nwd=5000\nht=2000\n");
    BarParams host = kvxtest::Block(9, "A");
    // Nothing in this test has loaded the settings before this call, and BarCdin, unlike
    // BarCdinEx, saves. The load therefore has to come before the save for 5000 and 2000 to
    // survive.
    BarCdin(&host, nullptr);
    EXPECT_EQ(StoredValues().at("wd"), "5000");
    EXPECT_EQ(StoredValues().at("ht"), "2000");
    EXPECT_EQ(StoredValues().at("code"), "9");
}

}  // namespace
