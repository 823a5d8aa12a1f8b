#include "platform/store/settings_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string_view>

#include "platform/kernel/output_file.h"
#include "platform/store/glib_calls.h"
#include "platform/user/cp1252.h"

namespace kvx::store {
namespace {

constexpr std::string_view kGroup = "korset";
constexpr size_t kValueBytes = 255;  // values are read into a 256-byte buffer
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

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

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    return s;
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// A value as the library's text, read as the key file format has it: \s \n \t \r \\ stand for
// their characters, UTF-8 becomes Windows-1252. A value that is not UTF-8 (written by hand in
// another encoding) is taken byte for byte.
std::string DecodeValue(std::string_view raw) {
    std::string text;
    if (g_utf8_validate(raw.data(), static_cast<gssize>(raw.size()), nullptr)) {
        std::string unescaped;
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '\\') {
                unescaped += raw[i];
                continue;
            }
            if (++i == raw.size()) break;  // a lone backslash at the end stands for nothing
            switch (raw[i]) {
                case 's': unescaped += ' '; break;
                case 'n': unescaped += '\n'; break;
                case 't': unescaped += '\t'; break;
                case 'r': unescaped += '\r'; break;
                case '\\': unescaped += '\\'; break;
                default: unescaped.append({'\\', raw[i]});  // not an escape: kept as written
            }
        }
        text = cp1252::FromUtf8(unescaped);
    } else {
        text = raw;
    }
    if (text.size() > kValueBytes) text.resize(kValueBytes);
    return text;
}

// The library's text as a value of the key file: UTF-8, escaped as the format needs.
std::string EncodeValue(std::string_view text) {
    const std::string utf8 = cp1252::ToUtf8(text);
    std::string value;
    for (size_t i = 0; i < utf8.size(); ++i) {
        switch (utf8[i]) {
            case ' ': value += i == 0 ? "\\s" : " "; break;  // a leading blank would be dropped on reading
            case '\n': value += "\\n"; break;
            case '\t': value += "\\t"; break;
            case '\r': value += "\\r"; break;
            case '\\': value += "\\\\"; break;
            default: value += utf8[i];
        }
    }
    return value;
}

// The settings file as its lines, kept as they were read, so that a write changes the lines of
// the values it sets and nothing else. One pass over the text: a damaged file costs no more
// than an intact one.
//
// The lines, as the key file format has them: blank lines and lines starting with '#' are
// comments; "[name]" starts a group; "key=value" (blanks around the key and before the value do
// not count) is a value of the current group. Any other line is damage: it is kept, and counts
// for nothing; a line that starts with '[' but is no group header ends the current group. A
// value before the first group belongs to none. A UTF-8 byte-order mark at the start is skipped.
// When a key appears more than once in the group, the last one counts.
class SettingsDocument {
public:
    // `forWriting` false: only the group's values are kept, not the lines to write back.
    SettingsDocument(std::string content, bool forWriting) : content_(std::move(content)) {
        std::string_view rest = content_;
        if (rest.substr(0, kByteOrderMark.size()) == kByteOrderMark) rest.remove_prefix(kByteOrderMark.size());
        bool inGroup = false;
        size_t count = 0;
        for (; !rest.empty(); ++count) {
            size_t end = rest.find('\n');
            size_t next = end + 1;
            if (end == std::string_view::npos) end = next = rest.size();
            Line line{rest.substr(0, end), rest.substr(end, next - end)};
            rest.remove_prefix(next);
            if (!line.text.empty() && line.text.back() == '\r') {  // CRLF: the CR belongs to the end of line
                line.eol = std::string_view(line.text.data() + line.text.size() - 1, line.eol.size() + 1);
                line.text.remove_suffix(1);
            }
            const std::string_view t = TrimLeft(line.text);
            if (t.empty() || t.front() == '#') {
                // a comment
            } else if (t.front() == '[') {
                const size_t close = t.find(']');
                const std::string_view name = close == std::string_view::npos ? t : t.substr(1, close - 1);
                const bool header = close != std::string_view::npos && !name.empty() &&
                                    name.find_first_of("[]") == std::string_view::npos &&
                                    TrimLeft(t.substr(close + 1)).empty();
                inGroup = header && name == kGroup;
                if (inGroup) groupEnd_ = count + 1;
            } else if (const size_t eq = t.find('='); inGroup && eq != std::string_view::npos) {
                const std::string_view key = TrimRight(t.substr(0, eq));
                if (!key.empty()) {
                    keys_[std::string(key)] = Entry{count, TrimLeft(t.substr(eq + 1))};
                    groupEnd_ = count + 1;
                }
            }
            if (forWriting) lines_.push_back(line);
        }
    }

    Values GroupValues() const {
        Values values;
        for (const auto& [key, entry] : keys_) values[key] = DecodeValue(entry.value);
        return values;
    }

    // The value's line is rewritten in place; a new value goes after the group's last value.
    void Set(const std::string& key, const std::string& text) {
        std::string line = key + "=" + EncodeValue(text);
        if (const auto it = keys_.find(key); it != keys_.end()) {
            rewritten_[it->second.line] = std::move(line);
        } else {
            added_.push_back(std::move(line));
        }
    }

    std::string Text() const {
        std::string out;
        out.reserve(content_.size() + 64 * added_.size());
        const auto addLines = [&] {
            for (const std::string& line : added_) out.append(line).append("\n");
        };
        const bool addedAtEnd = !added_.empty() && (groupEnd_ == 0 || groupEnd_ == lines_.size());
        for (size_t i = 0; i < lines_.size(); ++i) {
            if (i == groupEnd_ && groupEnd_ > 0) addLines();
            const auto it = rewritten_.find(i);
            out.append(it != rewritten_.end() ? std::string_view(it->second) : lines_[i].text).append(lines_[i].eol);
            if (lines_[i].eol.empty() && (i + 1 < lines_.size() || addedAtEnd)) out += '\n';
        }
        if (groupEnd_ > 0 && groupEnd_ == lines_.size()) {
            addLines();
        } else if (groupEnd_ == 0 && !added_.empty()) {
            if (!lines_.empty() && !TrimLeft(lines_.back().text).empty()) out += '\n';  // a blank line between groups
            out.append("[").append(kGroup).append("]\n");
            addLines();
        }
        return out;
    }

private:
    struct Line {
        std::string_view text;  // without its end of line
        std::string_view eol;   // "\n", "\r\n", or nothing on a last line without one
    };
    struct Entry {
        size_t line;
        std::string_view value;  // as written
    };
    std::string content_;
    std::vector<Line> lines_;
    std::map<std::string, Entry> keys_;  // the line that counts for each key of the group
    size_t groupEnd_ = 0;                 // after the group's last value or header; 0 without a group
    std::map<size_t, std::string> rewritten_;
    std::vector<std::string> added_;
};

// Reads the file, at most kMaxSettingsFileBytes of it: 0, or the reason it cannot be read. A file
// beyond the limit gives its whole lines within it and *cut true.
int ReadSettingsFile(const std::string& path, std::string* content, bool* cut) {
    content->clear();
    *cut = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat st{};
    int error = 0;
    if (fstat(fd, &st) != 0) {
        error = errno;
    } else if (S_ISDIR(st.st_mode)) {
        error = EISDIR;
    } else if (!S_ISREG(st.st_mode)) {
        error = EINVAL;  // a device or a pipe holds no settings
    } else {
        // One byte beyond the limit tells a file that is too large; the size is a first guess.
        const size_t limit = kMaxSettingsFileBytes + 1;
        content->resize(std::min(static_cast<size_t>(st.st_size) + 1, limit));
        size_t got = 0;
        for (;;) {
            if (got == content->size()) {
                if (got == limit) break;
                content->resize(std::min(2 * got, limit));
            }
            const ssize_t n = ::read(fd, content->data() + got, content->size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) error = errno;
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        content->resize(got);
        if (got > kMaxSettingsFileBytes) {
            *cut = true;
            const size_t last = content->rfind('\n', kMaxSettingsFileBytes - 1);
            content->resize(last == std::string::npos ? 0 : last + 1);
        }
    }
    ::close(fd);
    if (error != 0) content->clear();
    return error;
}

// The lock that makes a load-modify-save of one process wait for another's: flock on a file
// beside the settings, which stays there. Threads of one process wait for each other as well.
class SaveLock {
public:
    explicit SaveLock(const std::string& path) : inProcess_(Mutex()) {
        fd_ = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ < 0) return;
        while (flock(fd_, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            // ENOLCK, EOPNOTSUPP: a file system without locks; the save goes ahead unlocked.
            break;
        }
    }
    ~SaveLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
    std::lock_guard<std::mutex> inProcess_;
    int fd_ = -1;
};

}  // namespace

std::string SettingsFilePath() {
    const std::string config = ConfigHome();
    return config.empty() ? std::string() : config + "/Quorix/korset.ini";
}

Values ReadSettingsValues() {
    const std::string path = SettingsFilePath();
    if (path.empty()) return {};
    std::string content;
    bool cut = false;
    if (ReadSettingsFile(path, &content, &cut) != 0) return {};
    return SettingsDocument(std::move(content), false).GroupValues();
}

bool WriteSettingsValues(const std::vector<std::pair<std::string, std::string>>& values) {
    const std::string path = SettingsFilePath();
    if (path.empty()) {
        SetLastFileError(ENOENT);
        return false;
    }
    {
        const auto release = [](char* p) { g_free(p); };
        std::unique_ptr<char, decltype(release)> dir(g_path_get_dirname(path.c_str()), release);
        if (g_mkdir_with_parents(dir.get(), 0700) != 0) {
            SetLastFileError(errno);
            return false;
        }
    }
    const SaveLock lock(path);
    if (!lock.held()) {
        SetLastFileError(errno);
        return false;
    }
    std::string content;
    bool cut = false;
    const int error = ReadSettingsFile(path, &content, &cut);
    // A file that cannot be read whole is kept as it is: writing it would lose what it holds.
    if ((error != 0 && error != ENOENT) || cut) {
        SetLastFileError(cut ? EFBIG : error);
        return false;
    }
    SettingsDocument document(std::move(content), true);
    for (const auto& [name, text] : values) document.Set(name, text);
    const std::string text = document.Text();
    if (text.size() > kMaxSettingsFileBytes) {
        SetLastFileError(EFBIG);
        return false;
    }
    OutputFile out;
    return out.open(path.c_str(), 0600, OutputFile::Sync::kAlways) && out.write(text) && out.commit();
}

}  // namespace kvx::store
