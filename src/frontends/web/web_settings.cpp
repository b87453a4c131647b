// The settings table and the key table for the page: the settings' rows, their defaults and the
// check of each value the page has stored or the player has typed, and the keystroke of each key,
// so that the page decides by the window's own tables. Texts go through one buffer each way: the
// page writes into voxflight_settings_buffer, the answer is in voxflight_settings_text (UTF-8).
#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "app/program.h"
#include "frontends/common/key_bindings.h"
#include "frontends/common/settings.h"
#include "frontends/common/whole_number.h"
#include "frontends/web/web_game.h"

namespace {

std::string g_in;
std::string g_out;
// The settings in force on the page, as its storage and its panel set them.
voxflight::settings::Settings g_settings;

const voxflight::settings::SettingRow* Row(int32_t index) {
  const auto& rows = voxflight::settings::SettingRows();
  return index >= 0 && static_cast<size_t>(index) < rows.size() ? &rows[static_cast<size_t>(index)] : nullptr;
}

int32_t Answer(std::string text) {
  g_out = std::move(text);
  return static_cast<int32_t>(g_out.size());
}

// The buffer as a name (its first `name_length` bytes) and a value.
std::pair<std::string_view, std::string_view> NameAndValue(int32_t name_length) {
  const std::string_view in(g_in);
  const size_t split = name_length > 0 ? std::min(static_cast<size_t>(name_length), in.size()) : 0;
  return {in.substr(0, split), in.substr(split)};
}

// voxflight_browser_key's answer for a host key: this plus the action.
constexpr int32_t kHostKey = 65536;

// The most passes the page's hold=N waits for.
constexpr int64_t kLargestHold = 999999999;

}  // namespace

const voxflight::settings::Settings& voxflight::web::PageSettings() { return g_settings; }

extern "C" {

// A buffer of `size` bytes for the page to write a text into.
EMSCRIPTEN_KEEPALIVE char* voxflight_settings_buffer(int32_t size) {
  g_in.assign(static_cast<size_t>(size > 0 ? size : 0), '\0');
  return g_in.data();
}

EMSCRIPTEN_KEEPALIVE const char* voxflight_settings_text() { return g_out.data(); }
EMSCRIPTEN_KEEPALIVE int32_t voxflight_settings_text_length() { return static_cast<int32_t>(g_out.size()); }

EMSCRIPTEN_KEEPALIVE int32_t voxflight_setting_count() {
  return static_cast<int32_t>(voxflight::settings::SettingRows().size());
}

// Row `index`'s name and default into voxflight_settings_text; they return its length.
EMSCRIPTEN_KEEPALIVE int32_t voxflight_setting_name(int32_t index) {
  const auto* row = Row(index);
  return Answer(row != nullptr ? row->name : "");
}
EMSCRIPTEN_KEEPALIVE int32_t voxflight_setting_default(int32_t index) {
  const auto* row = Row(index);
  return Answer(row != nullptr ? row->default_value : "");
}

// Row `index`'s words for the player into voxflight_settings_text; returns their length.
EMSCRIPTEN_KEEPALIVE int32_t voxflight_setting_help(int32_t index) {
  const auto* row = Row(index);
  return Answer(row != nullptr ? row->help : "");
}

// The largest number row `index` takes, as the table holds it.
EMSCRIPTEN_KEEPALIVE int32_t voxflight_setting_highest(int32_t index) {
  const auto* row = Row(index);
  return row != nullptr ? static_cast<int32_t>(row->highest) : 0;
}

// What row `index` holds (settings::Kind), and whether the page has it.
EMSCRIPTEN_KEEPALIVE int32_t voxflight_setting_kind(int32_t index) {
  const auto* row = Row(index);
  return static_cast<int32_t>(row != nullptr ? row->kind : voxflight::settings::Kind::kOther);
}
EMSCRIPTEN_KEEPALIVE int32_t voxflight_setting_on_page(int32_t index) {
  const auto* row = Row(index);
  return row != nullptr && row->on_page ? 1 : 0;
}

// The buffer holds a name (its first `name_length` bytes) and a value. Returns 1 when the page's
// setting of that name takes the value (it is set in the page's settings, and
// voxflight_settings_text holds it as the table writes it); else 0, with the line saying why in
// voxflight_settings_text (a name the page does not have is no such setting).
EMSCRIPTEN_KEEPALIVE int32_t voxflight_setting_set(int32_t name_length) {
  const auto [name, value] = NameAndValue(name_length);
  const auto* row = voxflight::settings::FindSetting(name);
  if (row == nullptr || !row->on_page) {
    Answer(voxflight::settings::Escaped(name) + ": no such setting; ignored");
    return 0;
  }
  std::string problem = voxflight::settings::SetValue(name, value, g_settings);
  if (!problem.empty()) {
    Answer(std::move(problem));
    return 0;
  }
  Answer(row->Format(g_settings));
  return 1;
}

// Every setting back to its default.
EMSCRIPTEN_KEEPALIVE void voxflight_settings_reset() { g_settings = voxflight::settings::Settings(); }

// Row `index`'s value in the page's settings, as the table writes it, into voxflight_settings_text.
EMSCRIPTEN_KEEPALIVE int32_t voxflight_setting_value(int32_t index) {
  const auto* row = Row(index);
  return Answer(row != nullptr ? row->Format(g_settings) : "");
}

// Two actions bound to one key go back to their defaults; returns how many such clashes there
// were, with one line for each in voxflight_settings_text (each ending in a newline).
EMSCRIPTEN_KEEPALIVE int32_t voxflight_settings_resolve() {
  // The action the player bound is named first: the other may only have its default key.
  std::array<int, voxflight::keys::kActionCount> bound{};
  const voxflight::keys::Bindings defaults;
  for (size_t i = 0; i < bound.size(); ++i) bound[i] = g_settings.keys.keys[i] == defaults.keys[i] ? 0 : 1;
  std::string lines;
  const auto clashes = voxflight::settings::ResolveKeyClashes(g_settings, bound);
  for (const auto& clash : clashes) lines += clash.line + "\n";
  Answer(std::move(lines));
  return static_cast<int32_t>(clashes.size());
}

// Action `index`'s name (key_bindings.h's table: "fire", "pause", ...) into voxflight_settings_text.
EMSCRIPTEN_KEEPALIVE int32_t voxflight_action_name(int32_t index) {
  const auto& rows = voxflight::keys::ActionRows();
  return Answer(index >= 0 && static_cast<size_t>(index) < rows.size() ? rows[static_cast<size_t>(index)].name : "");
}

// The buffer holds a query parameter of the page that is a number (its name, the first
// `name_length` bytes: "seed", the generator's state as the replay tool's --seed takes it, or
// "hold", the passes to run) and its text. Returns the number; -1 when the text is no whole number
// in the parameter's range, with the line saying why in voxflight_settings_text.
EMSCRIPTEN_KEEPALIVE int32_t voxflight_query_number(int32_t name_length) {
  const auto [name, text] = NameAndValue(name_length);
  const int64_t largest = name == "seed" ? int64_t{voxflight::kLargestSeed} : kLargestHold;
  int64_t value = 0;
  if (voxflight::IsWholeNumberIn(text, 0, largest, value)) return static_cast<int32_t>(value);
  Answer(std::string(name) + "=" + std::string(text) + " is not a whole number from 0 to " + std::to_string(largest) +
         "; ignored");
  return -1;
}

// How a key binding's value is written ("a character, space, ..."), into voxflight_settings_text.
EMSCRIPTEN_KEEPALIVE int32_t voxflight_key_name_form() { return Answer(voxflight::keys::KeyNameForm()); }

// Where voxflight_browser_key's answers for host keys begin (above every keystroke).
EMSCRIPTEN_KEEPALIVE int32_t voxflight_host_key() { return kHostKey; }

// The browser's key named by the buffer's text (KeyboardEvent.key, pressed without a modifier
// that makes it a shortcut; `alt_enter`: Enter with Alt alone), through the page's key bindings:
// -1 when it is nothing, voxflight_host_key() + the action for a host key (key_bindings.h's
// Action), else the keystroke for the game, ascii + 256 * scan. `reading_line`: the game reads a
// line of text.
EMSCRIPTEN_KEEPALIVE int32_t voxflight_browser_key(int32_t reading_line, int32_t alt_enter) {
  using voxflight::keys::Press;
  const Press press = voxflight::keys::BrowserPress(g_settings.keys, g_in, reading_line != 0, alt_enter != 0, false);
  switch (press.kind) {
    case Press::Kind::kHost: return kHostKey + static_cast<int32_t>(press.host);
    case Press::Kind::kGame: return press.keystroke.ascii + 256 * press.keystroke.scan;
    case Press::Kind::kNone: break;
  }
  return -1;
}

}  // extern "C"
