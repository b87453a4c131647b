// The settings table and the key table for the page: the settings' rows, their defaults and the
// check of each value the page has stored or the player has typed, and the keystroke of each key,
// so that the page decides by the window's own tables. Texts go through one buffer each way: the
// page writes into voxflight_settings_buffer, the answer is in voxflight_settings_text (UTF-8).
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "frontends/common/keys.h"
#include "frontends/common/settings.h"

namespace {

std::string g_in;
std::string g_out;

const voxflight::settings::SettingRow* Row(int32_t index) {
  const auto& rows = voxflight::settings::SettingRows();
  return index >= 0 && static_cast<size_t>(index) < rows.size() ? &rows[static_cast<size_t>(index)] : nullptr;
}

int32_t Answer(std::string text) {
  g_out = std::move(text);
  return static_cast<int32_t>(g_out.size());
}

}  // namespace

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
// setting of that name takes the value, with the value as the table writes it in
// voxflight_settings_text; else 0, with the line saying why in voxflight_settings_text (a name
// the page does not have is no such setting).
EMSCRIPTEN_KEEPALIVE int32_t voxflight_setting_check(int32_t name_length) {
  const std::string_view in(g_in);
  const size_t split = name_length > 0 ? std::min(static_cast<size_t>(name_length), in.size()) : 0;
  const std::string_view name = in.substr(0, split);
  const std::string_view value = in.substr(split);
  const auto* row = voxflight::settings::FindSetting(name);
  voxflight::settings::Settings settings;
  if (row == nullptr || !row->on_page) {
    Answer(voxflight::settings::Escaped(name) + ": no such setting; ignored");
    return 0;
  }
  std::string problem = voxflight::settings::SetValue(name, value, settings);
  if (!problem.empty()) {
    Answer(std::move(problem));
    return 0;
  }
  Answer(row->Format(settings));
  return 1;
}

// The keystroke of the browser's key named by the buffer's text (KeyboardEvent.key, pressed
// without a modifier that makes it a shortcut): ascii + 256 * scan, or -1 when the key is not the
// game's. `reading_line`: the game reads a line of text (the arrows are then the extended keys).
EMSCRIPTEN_KEEPALIVE int32_t voxflight_browser_key(int32_t reading_line) {
  const auto keystroke = voxflight::keys::BrowserKeystroke(g_in, reading_line != 0);
  return keystroke ? keystroke->ascii + 256 * keystroke->scan : -1;
}

}  // extern "C"
