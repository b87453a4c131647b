// The window's settings: what a player chooses once and keeps (pointer feel, full screen,
// scaling, gamepad, seed, aids), read from an INI file and overridden for one run on the
// command line. Every setting is one row of one table (name, default, parser, help), so that a
// new setting is a field here and a row in settings.cpp; the file, the options, --help and the
// commented file written on the first change all come from that table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/common/gamepad.h"
#include "frontends/window/window_layout.h"

namespace voxflight::window {

struct Settings {
  // Every field takes its default from the table's row.
  Settings();

  float mouse_sensitivity;               // factor on pointer motion
  bool invert;                           // forward and back swapped
  bool fullscreen;                       // start in full screen
  Scaling scaling;
  std::optional<WindowSize> window_size;  // none: chosen from the display
  float deadzone;                        // of the gamepad's stick, as a share of full deflection
  ButtonLayout button_layout;
  std::optional<uint32_t> seed;          // none: from the clock
  bool pause_on_focus_loss;
  bool crosshair;
  int32_t start_mode;                    // view mode 1..8 at start
  int32_t volume;                        // of the sound, 0..100
  bool sound;                            // sound effects and wind
};

// One row of the table. `parse` reads a value (already trimmed) into its field of `settings`;
// on a bad value it leaves the field alone and returns the reason. `format` writes the field
// back as text the parser reads.
struct SettingRow {
  const char* name;
  const char* default_value;
  std::string value_form;  // for --help and the file's comments, e.g. "0.1..10"
  const char* help;
  bool (*parse)(std::string_view text, Settings& settings, std::string& why);
  std::string (*format)(const Settings& settings);
};

const std::vector<SettingRow>& SettingRows();
// The row named `name`, or nullptr.
const SettingRow* FindSetting(std::string_view name);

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
