// The page's settings, kept in localStorage as a JSON object of the settings that differ from
// their defaults. Which settings there are, their defaults and which values they take are the
// settings table's, asked of the module; here they are only turned into the page's typed values
// (numbers, booleans and words) and back.

export const kStorageKey = "voxflight.settings";

// settings::Kind, in its order.
const kKinds = ["real", "whole", "bool", "word", "other"];
const encoder = new TextEncoder();
const decoder = new TextDecoder();

export class SettingsTable {
  constructor(game) {
    this.game = game;
    this.kinds = new Map();
    this.defaults = {};
    for (let i = 0; i < game._voxflight_setting_count(); ++i) {
      if (game._voxflight_setting_on_page(i) === 0) continue;
      const name = this.Text(game._voxflight_setting_name(i));
      this.kinds.set(name, kKinds[game._voxflight_setting_kind(i)]);
      this.defaults[name] = this.Typed(name, this.Text(game._voxflight_setting_default(i)));
    }
  }

  Text(length) {
    const at = this.game._voxflight_settings_text();
    return decoder.decode(this.game.HEAPU8.subarray(at, at + length));
  }

  Typed(name, text) {
    const kind = this.kinds.get(name);
    if (kind === "real" || kind === "whole") return Number(text);
    if (kind === "bool") return text === "true";
    return text;
  }

  Defaults() {
    return { ...this.defaults };
  }

  // { value } when setting `name` takes `value`, else { message } saying why not and what it keeps.
  Check(name, value) {
    const name_bytes = encoder.encode(String(name));
    const value_bytes = encoder.encode(typeof value === "string" ? value : String(JSON.stringify(value)));
    const at = this.game._voxflight_settings_buffer(name_bytes.length + value_bytes.length);
    this.game.HEAPU8.set(name_bytes, at);
    this.game.HEAPU8.set(value_bytes, at + name_bytes.length);
    const taken = this.game._voxflight_setting_check(name_bytes.length) !== 0;
    const text = this.Text(this.game._voxflight_settings_text_length());
    return taken ? { value: this.Typed(name, text) } : { message: text };
  }

  // Reads what localStorage holds (a JSON object, or null when nothing was saved). Every setting
  // that is missing or bad keeps its default; `errors` has one line for each that was bad.
  Parse(text) {
    const settings = this.Defaults();
    const errors = [];
    if (text === null || text === undefined) return { settings, errors };
    let stored;
    try {
      stored = JSON.parse(text);
    } catch {
      return { settings, errors: ["the saved settings are not valid JSON; the defaults apply"] };
    }
    if (stored === null || typeof stored !== "object" || Array.isArray(stored)) {
      return { settings, errors: ["the saved settings are not an object; the defaults apply"] };
    }
    for (const [name, value] of Object.entries(stored)) {
      const checked = this.Check(name, value);
      if (checked.message !== undefined) errors.push(checked.message);
      else settings[name] = checked.value;
    }
    return { settings, errors };
  }

  // What is saved: only the settings that differ from their defaults.
  Stored(settings) {
    const changed = {};
    for (const name of this.kinds.keys()) if (settings[name] !== this.defaults[name]) changed[name] = settings[name];
    return JSON.stringify(changed);
  }
}
