#include "settings/settings_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/user/dialogs.h"
#include "platform/win.h"
#include "params/globals.h"
#include "settings/stored_settings.h"

namespace kvxtest {

void SettingsTest::SetUp() {
    char dir[] = "/tmp/kvx-settings-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    home_ = dir;
    setenv("XDG_CONFIG_HOME", home_.c_str(), 1);
    kvx::user::SetDialogViewForTesting(nullptr);
    kvx::Code128Controls defaults{};
    for (int k = 0; k < kvx::kCode128SlotCount; ++k) defaults.slots[static_cast<size_t>(k)] = kvx::DefaultCode128Slot(k);
    defaults.custom = false;
    kvx::SetCode128Slots(defaults);
    {
        // Members the store does not hold (data, tshift, ...) as BarInit gives them.
        kvx::settings::StoredSettingsAccess stored;
        *stored = kvx::settings::StoredSettings{};
        BarInit(&stored->params);
    }
    ForgetLoaded();
    EmptyClipboard();
    LiveHandleTest::SetUp();
}

void SettingsTest::EmptyClipboard() {
    if (kvx::win::OpenClipboard(nullptr)) {
        kvx::win::EmptyClipboard();
        kvx::win::CloseClipboard();
    }
}

void SettingsTest::TearDown() {
    EmptyClipboard();
    LiveHandleTest::TearDown();
    kvx::user::SetDialogViewForTesting(nullptr);
    std::error_code ignored;
    std::filesystem::permissions(home_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(home_, ignored);
    unsetenv("XDG_CONFIG_HOME");
}

void SettingsTest::WriteSettingsFile(const std::string& content) const {
    std::filesystem::create_directories(home_ + "/Quorix");
    std::ofstream(SettingsFile(), std::ios::binary) << content;
}

void SettingsTest::ForgetLoaded() {
    BarParams scratch;
    BarInit(&scratch);  // clears the loaded mark
}

LOGFONTA SettingsTest::StoredDefaultFont() {
    LOGFONTA f;
    std::memset(&f, 0, sizeof f);
    f.lfHeight = 10;
    f.lfWeight = 400;
    f.lfOutPrecision = 4;
    f.lfClipPrecision = 128;
    f.lfQuality = 2;
    std::strcpy(f.lfFaceName, "Arial");
    return f;
}

}  // namespace kvxtest
