// Browser key events as the keystrokes a PC keyboard buffer holds: the same characters and
// extended keys that the game window delivers, by the same key table.

const encoder = new TextEncoder();

function Plain(event) {
  // AltGr is Ctrl+Alt on some systems; the character it makes is still an ordinary key.
  const alt_graph = typeof event.getModifierState === "function" && event.getModifierState("AltGraph");
  return alt_graph || !(event.ctrlKey || event.metaKey || event.altKey);
}

// The keystroke for a keydown event, or null when the key is not the game's (modified keys stay
// browser shortcuts). Which keys the game takes, and as what, is the key table's in the module
// `game`; while it flies, the arrows type the digits 4, 6, 8 and 2 that turn and step, so that the
// game and its recordings see exactly what those keys give. `prevent` says whether the browser's
// own action is suppressed: it is for every key the game takes except the function keys, so that
// reload and the developer tools still work. `reading_line`: the game waits for a line of input,
// and every key reaches it as it is.
export function TranslateKey(game, event, reading_line = false) {
  if (!Plain(event) || typeof event.key !== "string") return null;
  const name = encoder.encode(event.key);
  game.HEAPU8.set(name, game._voxflight_settings_buffer(name.length));
  const keystroke = game._voxflight_browser_key(reading_line ? 1 : 0);
  if (keystroke < 0) return null;
  return { ascii: keystroke & 0xff, scan: keystroke >> 8, prevent: !/^F\d+$/.test(event.key) };
}

// F11 alone, or Alt+Enter: full screen on or off.
export function IsFullscreenKey(event) {
  const modified = event.ctrlKey || event.metaKey || event.shiftKey;
  if (event.key === "F11") return !modified && !event.altKey;
  return event.key === "Enter" && event.altKey && !modified;
}

// The page's own keys, which the game never sees (the window has the same): P pauses and resumes
// while the game flies (the game reads no P; while it waits for a line of input, P is typed like
// any other key), F2 shows or hides the crosshair. Returns "pause", "crosshair" or null.
export function PageKey(event, reading_line = false) {
  if (!Plain(event)) return null;
  if (event.key === "F2") return "crosshair";
  if (!reading_line && (event.key === "p" || event.key === "P")) return "pause";
  return null;
}
