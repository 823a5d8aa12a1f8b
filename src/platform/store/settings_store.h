// The per-user store of the stored settings (the registry's place on this platform): named
// string values in the group [korset] of $XDG_CONFIG_HOME/Quorix/korset.ini.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kvx::store {

// Values by name, as Windows-1252 text.
using Values = std::map<std::string, std::string>;

// The file's path, built from the environment on every call; ~/.config stands in for an unset,
// empty or relative XDG_CONFIG_HOME. Empty when there is no home directory either.
std::string SettingsFilePath();

// Every value of the group, each cut to 255 bytes. A missing or unreadable file gives none;
// a damaged one gives what its intact lines of the group hold.
Values ReadSettingsValues();

// Sets the values (other values and groups in the file stay) and replaces the file in one
// step, so that a crash or a full disk leaves the previous file whole. False when nothing
// could be written.
bool WriteSettingsValues(const std::vector<std::pair<std::string, std::string>>& values);

}  // namespace kvx::store
