#include "platform/store/settings_store.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/store/glib_calls.h"
#include "platform/user/cp1252.h"

namespace kvx::store {
namespace {

constexpr const char* kGroup = "korset";
constexpr size_t kValueBytes = 255;  // values are read into a 256-byte buffer

struct KeyFileDeleter {
    void operator()(GKeyFile* f) const { g_key_file_free(f); }
};
using KeyFile = std::unique_ptr<GKeyFile, KeyFileDeleter>;

struct GFreeDeleter {
    void operator()(void* p) const { g_free(p); }
};
using GText = std::unique_ptr<char, GFreeDeleter>;

KeyFile NewKeyFile() { return KeyFile(g_key_file_new()); }

std::string HomeDirectory() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return home;
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

std::string ConfigHome() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/') return xdg;  // relative values are not to be used
    const std::string home = HomeDirectory();
    return home.empty() ? std::string() : home + "/.config";
}

// The value as the library's text: the key file holds UTF-8; a value that is not (written by
// hand in another encoding) is taken byte for byte.
std::string ValueText(GKeyFile* f, const char* group, const char* key) {
    std::string text;
    if (GText s{g_key_file_get_string(f, group, key, nullptr)}) {
        text = cp1252::FromUtf8(s.get());
    } else if (GText raw{g_key_file_get_value(f, group, key, nullptr)}) {
        text = raw.get();
    }
    if (text.size() > kValueBytes) text.resize(kValueBytes);
    return text;
}

void CollectGroup(GKeyFile* f, Values* out) {
    gsize count = 0;
    char** keys = g_key_file_get_keys(f, kGroup, &count, nullptr);
    if (keys == nullptr) return;
    for (gsize i = 0; i < count; ++i) (*out)[keys[i]] = ValueText(f, kGroup, keys[i]);
    g_strfreev(keys);
}

// A file the parser refuses (cut short, overwritten with other bytes): each line of the
// group that parses on its own still counts.
void SalvageLines(std::string_view content, Values* out) {
    bool inGroup = false;
    const std::string header = std::string("[") + kGroup + "]";
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string_view::npos) end = content.size();
        std::string_view line = content.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty() && line.front() == '[') {
            inGroup = line == header;
            continue;
        }
        if (!inGroup || line.find('=') == std::string_view::npos) continue;
        const std::string one = header + "\n" + std::string(line) + "\n";
        KeyFile f = NewKeyFile();
        if (g_key_file_load_from_data(f.get(), one.data(), one.size(), G_KEY_FILE_KEEP_COMMENTS, nullptr))
            CollectGroup(f.get(), out);
    }
}

}  // namespace

std::string SettingsFilePath() {
    const std::string config = ConfigHome();
    return config.empty() ? std::string() : config + "/Quorix/korset.ini";
}

Values ReadSettingsValues() {
    Values values;
    const std::string path = SettingsFilePath();
    if (path.empty()) return values;
    char* raw = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(path.c_str(), &raw, &length, nullptr)) return values;
    GText content(raw);
    KeyFile f = NewKeyFile();
    if (g_key_file_load_from_data(f.get(), raw, length, G_KEY_FILE_KEEP_COMMENTS, nullptr)) {
        CollectGroup(f.get(), &values);
    } else {
        SalvageLines(std::string_view(raw, length), &values);
    }
    return values;
}

bool WriteSettingsValues(const std::vector<std::pair<std::string, std::string>>& values) {
    const std::string path = SettingsFilePath();
    if (path.empty()) return false;
    GText dir{g_path_get_dirname(path.c_str())};
    if (g_mkdir_with_parents(dir.get(), 0700) != 0) return false;
    // Other values and groups of an intact file are kept; a damaged file is replaced whole.
    KeyFile f = NewKeyFile();
    if (!g_key_file_load_from_file(f.get(), path.c_str(), G_KEY_FILE_KEEP_COMMENTS, nullptr)) f = NewKeyFile();
    for (const auto& [name, text] : values) g_key_file_set_string(f.get(), kGroup, name.c_str(), cp1252::ToUtf8(text).c_str());
    gsize length = 0;
    GText data{g_key_file_to_data(f.get(), &length, nullptr)};
    // Written to a temporary file beside it, flushed, then renamed over it.
    return data && g_file_set_contents_full(path.c_str(), data.get(), static_cast<gssize>(length),
                                            static_cast<GFileSetContentsFlags>(G_FILE_SET_CONTENTS_CONSISTENT |
                                                                               G_FILE_SET_CONTENTS_DURABLE),
                                            0600, nullptr);
}

}  // namespace kvx::store
