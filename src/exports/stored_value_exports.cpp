// Host calls of the settings file (one value by its name, in its text form) and of whether a
// dialog can be shown: what a settings editor or a command-line host needs besides the BarCd
// exports.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "korvexa_platform.h"
#include "platform/store/settings_store.h"
#include "platform/user/dialogs.h"
#include "settings/stored_settings.h"

namespace {

using NamedTexts = std::vector<std::pair<std::string, std::string>>;

// Every value the file holds for the library, with its default text: the settings decoded from
// an empty file and encoded again, so that names and defaults have one home.
const NamedTexts& Defaults() {
    static const NamedTexts defaults = [] {
        kvx::settings::StoredSettings settings{};
        kvx::Code128Controls controls{};
        kvx::settings::DecodeStoredSettings({}, &settings, &controls);
        return kvx::settings::EncodeStoredSettings(settings, controls);
    }();
    return defaults;
}

const std::string* DefaultText(const char* name) {
    if (name == nullptr) return nullptr;
    for (const auto& [known, text] : Defaults())
        if (known == name) return &text;
    return nullptr;
}

}  // namespace

extern "C" {

KVX_API int KvxGetStoredSetting(const char* name, char* text, int size, int32_t* number) {
    if (text != nullptr && size > 0) text[0] = '\0';
    const std::string* fallback = DefaultText(name);
    if (fallback == nullptr) return -1;
    const kvx::store::Values values = kvx::store::ReadSettingsValues();
    const auto it = values.find(name);
    const std::string& value = it != values.end() ? it->second : *fallback;
    if (text != nullptr && size > 0) {
        const size_t n = std::min(value.size(), static_cast<size_t>(size) - 1);
        std::memcpy(text, value.data(), n);
        text[n] = '\0';
    }
    if (number != nullptr) *number = kvx::settings::LeadingNumber(value);
    return it != values.end() ? 1 : 0;
}

KVX_API KvxBOOL KvxSetStoredSetting(const char* name, const char* text) {
    NamedTexts values;
    if (name == nullptr) {
        values = Defaults();  // every value, in one write
    } else if (const std::string* fallback = DefaultText(name)) {
        values.emplace_back(name, text != nullptr ? std::string(text) : *fallback);
    } else {
        return 0;
    }
    // The store's lock keeps the file's other lines through saves of other threads and
    // processes; a later save of the process's stored settings writes its own values over these.
    return kvx::store::WriteSettingsValues(values) ? 1 : 0;
}

KVX_API KvxBOOL KvxCanShowDialogs(void) { return kvx::user::ActiveDialogView() != nullptr ? 1 : 0; }

}  // extern "C"
