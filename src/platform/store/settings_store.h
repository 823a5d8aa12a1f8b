// The per-user store of the stored settings (the registry's place on this platform): named
// string values in the group [korset] of $XDG_CONFIG_HOME/Quorix/korset.ini.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kvx::store {

// Values by name, as Windows-1252 text.
using Values = std::map<std::string, std::string>;

// The most a settings file may hold. A larger one is read as far as its whole lines within this
// reach, and never written over.
constexpr size_t kMaxSettingsFileBytes = 1024 * 1024;

// The file's path, built from the environment on every call; ~/.config stands in for an unset,
// empty or relative XDG_CONFIG_HOME. Empty when there is no home directory either.
std::string SettingsFilePath();

// Every value of the group, each cut to 255 bytes. A missing or unreadable file gives none; a
// damaged one gives what its readable lines of the group hold.
Values ReadSettingsValues();

// Sets the values and replaces the file in one step, so that a crash or a full disk leaves the
// previous file whole. Everything else the file holds stays as it was, line for line: other
// groups, values the library does not know, comments, even lines that are not key-value pairs
// (a UTF-8 byte order mark at the start is read past and not written back).
// Other processes' saves wait: the file is read, changed and written under a lock on
// korset.ini.lock beside it. False, with the reason as the thread's last file error, when
// nothing was written: the file cannot be read (it is kept rather than replaced), is larger
// than kMaxSettingsFileBytes (EFBIG), or cannot be replaced.
bool WriteSettingsValues(const std::vector<std::pair<std::string, std::string>>& values);

}  // namespace kvx::store
