// The page's settings, kept in localStorage: the window's names, ranges and defaults, for those
// that mean something in a browser.

export const kStorageKey = "voxflight.settings";

// name: [kind, default, low, high] (kind "real", "int", "bool" or a list of words)
// Looked up through HasRow only: a stored name such as "constructor" or "toString" is inherited
// by every object and must not be taken for a row.
const kRows = {
  "mouse-sensitivity": ["real", 1.0, 0.1, 10],
  invert: ["bool", false],
  deadzone: ["real", 0.15, 0, 0.9],
  "button-layout": [["triggers", "shoulders"], "triggers"],
  "pause-on-focus-loss": ["bool", true],
  crosshair: ["bool", true],
  "start-mode": ["int", 1, 1, 8],
  volume: ["int", 70, 0, 100],
  sound: ["bool", true],
};

function HasRow(name) {
  return Object.hasOwn(kRows, name);
}

export function DefaultSettings() {
  const out = {};
  for (const [name, row] of Object.entries(kRows)) out[name] = row[1];
  return out;
}

// The value `value` would give setting `name`, or undefined when it is not one it can take.
export function CheckSetting(name, value) {
  if (!HasRow(name)) return undefined;
  const [kind, , low, high] = kRows[name];
  if (Array.isArray(kind)) return kind.includes(value) ? value : undefined;
  if (kind === "bool") return typeof value === "boolean" ? value : undefined;
  if (typeof value !== "number" || !Number.isFinite(value) || value < low || value > high) return undefined;
  if (kind === "int" && !Number.isInteger(value)) return undefined;
  return value;
}

// Reads what localStorage holds (a JSON object, or null when nothing was saved). Every setting
// that is missing or bad keeps its default; `errors` says which were bad.
export function ParseSettings(text) {
  const settings = DefaultSettings();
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
    const checked = CheckSetting(name, value);
    if (checked === undefined) {
      errors.push(!HasRow(name) ? `unknown setting ${JSON.stringify(name)}` : `${name}: ${JSON.stringify(value)} is not a value it takes; ${JSON.stringify(settings[name])} applies`);
    } else {
      settings[name] = checked;
    }
  }
  return { settings, errors };
}

// What is saved: only the settings that differ from their defaults.
export function SettingsText(settings) {
  const defaults = DefaultSettings();
  const changed = {};
  for (const name of Object.keys(kRows)) if (settings[name] !== defaults[name]) changed[name] = settings[name];
  return JSON.stringify(changed);
}
