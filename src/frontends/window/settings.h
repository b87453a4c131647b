// The window's settings file: an INI file of the settings table's rows (frontends/common/
// settings.h), read at start and rewritten a line at a time when a setting changes in the game.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/common/settings.h"

namespace voxflight::window {

using settings::FindSetting;
using settings::SettingRow;
using settings::SettingRows;
using settings::Settings;

// The settings file's path from $XDG_CONFIG_HOME and $HOME (either may be null or empty; a
// relative XDG_CONFIG_HOME is ignored, as the base directory rules say); none when neither
// gives a place.
std::optional<std::string> SettingsPath(const char* xdg_config_home, const char* home);

// Reads settings from the text of an INI file named `file_name` (for messages) into
// `settings`. Each problem is one line in `problems`, naming the file, the line and the key;
// the setting it concerns keeps the value it had.
void ParseSettings(std::string_view text, const std::string& file_name, Settings& settings,
                   std::vector<std::string>& problems);

// The file at `path` into `settings`. A missing file is no problem; an unreadable one is.
void LoadSettings(const std::string& path, Settings& settings, std::vector<std::string>& problems);

// The file's text after setting `name` to its value in `settings`: `existing` (the file as it
// is, if there is one) with that setting's line replaced or added, or, for a new file, every
// setting with its help and its default commented out, and this one set.
std::string SettingsTextWith(const std::optional<std::string>& existing, const Settings& settings,
                             std::string_view name);

// Writes the setting `name` with its value in `settings` into the file at `path` (creating it
// and its folder if need be), whole or not at all. The other lines of the file stay as they
// are, so that options given for one run are not kept. Returns "" or one line saying what failed.
std::string SaveSettings(const std::string& path, const Settings& settings, std::string_view name);

}  // namespace voxflight::window
