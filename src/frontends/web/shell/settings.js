// The page's settings, kept in localStorage as a JSON object of the settings that differ from
// their defaults. Which settings there are, their defaults, which values they take and the key
// bindings' clashes are the settings table's: the settings in force live in the module, and here
// they are only turned into the page's typed values (numbers, booleans and words) and back.

export const kStorageKey = "voxflight.settings";

// settings::Kind, in its order.
const kKinds = ["real", "whole", "bool", "word", "other", "key"];
const encoder = new TextEncoder();
const decoder = new TextDecoder();

export class SettingsTable {
  constructor(game) {
    this.game = game;
    this.rows = new Map();  // name: { index, kind }
    for (let i = 0; i < game._voxflight_setting_count(); ++i) {
      if (game._voxflight_setting_on_page(i) === 0) continue;
      this.rows.set(this.Text(game._voxflight_setting_name(i)), { index: i, kind: kKinds[game._voxflight_setting_kind(i)] });
    }
    game._voxflight_settings_reset();
    this.defaults = this.Values();
  }

  Text(length) {
    const at = this.game._voxflight_settings_text();
    return decoder.decode(this.game.HEAPU8.subarray(at, at + length));
  }

  Typed(name, text) {
    const kind = this.rows.get(name).kind;
    if (kind === "real" || kind === "whole") return Number(text);
    if (kind === "bool") return text === "true";
    return text;
  }

  // The settings in force, by name.
  Values() {
    const values = {};
    for (const [name, row] of this.rows) values[name] = this.Typed(name, this.Text(this.game._voxflight_setting_value(row.index)));
    return values;
  }

  // Sets `name` to `value` in the module; the line that says why not, or null when it is taken.
  Set(name, value) {
    const name_bytes = encoder.encode(String(name));
    const value_bytes = encoder.encode(typeof value === "string" ? value : String(JSON.stringify(value)));
    const at = this.game._voxflight_settings_buffer(name_bytes.length + value_bytes.length);
    this.game.HEAPU8.set(name_bytes, at);
    this.game.HEAPU8.set(value_bytes, at + name_bytes.length);
    const taken = this.game._voxflight_setting_set(name_bytes.length) !== 0;
    return taken ? null : this.Text(this.game._voxflight_settings_text_length());
  }

  // Two actions on one key: both go back to their defaults, one line for each such clash.
  Resolve() {
    if (this.game._voxflight_settings_resolve() === 0) return [];
    return this.Text(this.game._voxflight_settings_text_length()).split("\n").filter((line) => line !== "");
  }

  // Setting `name` to `value`: { settings, message } (message null when it was taken).
  Change(name, value) {
    const refused = this.Set(name, value);
    const clashes = refused === null ? this.Resolve() : [];
    return { settings: this.Values(), message: refused ?? (clashes.length > 0 ? clashes.join(". ") : null) };
  }

  // Reads what localStorage holds (a JSON object, or null when nothing was saved). Every setting
  // that is missing or bad keeps its default; `errors` has one line for each that was bad.
  Parse(text) {
    this.game._voxflight_settings_reset();
    if (text === null || text === undefined) return { settings: this.Values(), errors: [] };
    let stored;
    try {
      stored = JSON.parse(text);
    } catch {
      return { settings: this.Values(), errors: ["the saved settings are not valid JSON; the defaults apply"] };
    }
    if (stored === null || typeof stored !== "object" || Array.isArray(stored)) {
      return { settings: this.Values(), errors: ["the saved settings are not an object; the defaults apply"] };
    }
    const errors = [];
    for (const [name, value] of Object.entries(stored)) {
      const refused = this.Set(name, value);
      if (refused !== null) errors.push(refused);
    }
    errors.push(...this.Resolve());
    return { settings: this.Values(), errors };
  }

  // What is saved: only the settings that differ from their defaults.
  Stored(settings) {
    const changed = {};
    for (const name of this.rows.keys()) if (settings[name] !== this.defaults[name]) changed[name] = settings[name];
    return JSON.stringify(changed);
  }

  // Row `name`'s words for the player, and the largest number it takes.
  Help(name) {
    return this.Text(this.game._voxflight_setting_help(this.rows.get(name).index));
  }
  Highest(name) {
    return this.game._voxflight_setting_highest(this.rows.get(name).index);
  }

  // The key bindings' actions by name ("fire", "pause", ...), with the module's number for each.
  Actions() {
    const actions = new Map();
    for (let i = 0; ; ++i) {
      const name = this.Text(this.game._voxflight_action_name(i));
      if (name === "") return actions;
      actions.set(name, i);
    }
  }

  // How a key is written in a key-ACTION row.
  KeyNameForm() {
    return this.Text(this.game._voxflight_key_name_form());
  }

  // The key-ACTION rows the page has, in the table's order.
  KeyRows() {
    return [...this.rows].filter(([, row]) => row.kind === "key").map(([name]) => name);
  }
}
