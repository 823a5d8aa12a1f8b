// The settings suite's fixture: every test gets its own empty configuration home (set before
// the first stored-settings call), the stored settings cleared of what an earlier test left,
// default Code 128 slots and no dialog view; the live-handle count is checked at the end.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "korvexa.h"
#include "platform/store/settings_store.h"
#include "support/symbol_image.h"

namespace kvxtest {

class SettingsTest : public LiveHandleTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The settings file of this test's home.
    std::string SettingsFile() const { return home_ + "/Quorix/korset.ini"; }
    void WriteSettingsFile(const std::string& content) const;
    // Values of the settings file as the store reads them.
    static std::map<std::string, std::string> StoredValues() { return kvx::store::ReadSettingsValues(); }
    // A fresh start, as a new process would make: the next stored-settings call reads the file.
    static void ForgetLoaded();
    // The clipboard owns what is put on it: emptied so that the live-handle count compares.
    static void EmptyClipboard();

    // The font the store's defaults give, for a host block drawn beside the stored settings.
    static LOGFONTA StoredDefaultFont();

    std::string home_;
};

}  // namespace kvxtest
