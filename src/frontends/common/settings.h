// The hosts' settings: what a player chooses once and keeps (pointer feel, full screen, scaling,
// gamepad, seed, aids). Every setting is one row of one table (name, default, form, parser,
// help), so that a new setting is a field here and a row in settings.cpp; the window's file, its
// options and --help, and the page's stored settings and panel all come from that table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/common/corner_overlay.h"
#include "frontends/common/gamepad.h"
#include "frontends/common/key_bindings.h"

namespace voxflight::settings {

// How the 4:3 picture fills the window: smoothly to the largest 4:3 area, or in whole
// multiples of the frame's pixels, with wider bars.
enum class Scaling { kSmooth, kWhole };

// What F12 saves: the picture as the player sees it (high-resolution when it is on), or the
// game's own 320x200 frame.
enum class ScreenshotOf { kPicture, kFrame };

struct WindowSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

struct Settings {
  // Every field takes its default from the table's row.
  Settings();

  double mouse_sensitivity;               // factor on pointer motion
  bool invert;                            // forward and back swapped
  bool fullscreen;                        // start in full screen
  Scaling scaling;
  std::optional<WindowSize> window_size;  // none: chosen from the display
  double deadzone;                        // of the gamepad's stick, as a share of full deflection
  ButtonLayout button_layout;
  std::optional<uint32_t> seed;           // none: from the clock
  bool pause_on_focus_loss;
  bool crosshair;
  bool beams;                             // a shot's beams drawn over the picture, a hit flashing
  CornerShown overlay;                    // when the corner shows the pause, messages and hits
  int32_t start_mode;                     // view mode 1..8 at start
  int32_t volume;                         // of the sound, 0..100
  bool sound;                             // sound effects and the wind
  std::optional<int32_t> render_scale;    // the picture's scale 1..9 (1: the exact frame); none: auto
  std::optional<int32_t> threads;         // that draw the picture; none: the cores there are, at most 4
  ScreenshotOf screenshot;
  bool corner_scale;                      // the picture's scale said in the corner
  keys::Bindings keys;                    // the key-ACTION rows
};

// What a row's value is, for a host that keeps values typed (the page keeps numbers, booleans
// and words).
enum class Kind : int32_t { kReal, kWhole, kBool, kWord, kOther, kKey };

// One row of the table. Parse reads a value (already trimmed) into its field of `settings`; on
// a bad value it leaves the field alone and says why. Format writes the field back as text that
// Parse reads.
struct SettingRow {
  const char* name;
  const char* default_value;
  std::string value_form;  // for --help and the file's comments, e.g. "0.1..10"
  const char* help;
  Kind kind;
  bool on_page;   // the page has it too (it has no full screen at start, window size or seed)
  double lowest;  // for kReal and kWhole
  double highest;
  bool (*parse)(const SettingRow& row, std::string_view text, Settings& settings, std::string& why);
  std::string (*format)(const Settings& settings);

  bool Parse(std::string_view text, Settings& settings, std::string& why) const {
    return parse(*this, text, settings, why);
  }
  std::string Format(const Settings& settings) const { return format(settings); }
};

const std::vector<SettingRow>& SettingRows();
// The row named `name`, or nullptr.
const SettingRow* FindSetting(std::string_view name);

// `text` with quotes, backslashes and control bytes escaped (\", \\, \xNN), so that whatever a
// file or storage holds is shown as one line of plain text; Quoted puts it in double quotes.
std::string Escaped(std::string_view text);
std::string Quoted(std::string_view text);

// The key-ACTION row's action, if `row` is one.
std::optional<keys::Action> KeyRowAction(const SettingRow& row);

// Every clash of `settings.keys`, each with its one line ("key-A: "K" is key-B's key too; both
// keep their defaults, DA and DB"), after which both keep their defaults. `order` (a number for
// each action, as the line it was set on) names the later of the two first; without it, the
// first in the table.
struct KeyClash {
  keys::Action named;  // A
  keys::Action other;  // B
  std::string line;
};
std::vector<KeyClash> ResolveKeyClashes(Settings& settings,
                                        const std::array<int, keys::kActionCount>& order = {});

// Setting `name` to `text` in `settings`: "" when it is taken, else the one line that says why not
// and what is kept ("NAME: "TEXT" is WHY; keeping VALUE", or "NAME: no such setting; ignored").
std::string SetValue(std::string_view name, std::string_view text, Settings& settings);

}  // namespace voxflight::settings
