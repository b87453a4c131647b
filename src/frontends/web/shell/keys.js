// Browser key events as the keystrokes a PC keyboard buffer holds, or as the page's own keys: the
// same characters, extended keys and host keys that the game window gives, by the same key table
// and the player's bindings, both in the module `game`.

const encoder = new TextEncoder();
const decoder = new TextDecoder();

function Plain(event) {
  // AltGr is Ctrl+Alt on some systems; the character it makes is still an ordinary key.
  const alt_graph = typeof event.getModifierState === "function" && event.getModifierState("AltGraph");
  return alt_graph || !(event.ctrlKey || event.metaKey || event.altKey);
}

// What the module makes of a keydown event: { host: action name } for the page's own keys,
// { ascii, scan, prevent } for the game's, or null (modified keys stay browser shortcuts).
// `prevent` says whether the browser's own action is suppressed: it is for every key the game
// takes except the function keys, so that reload and the developer tools still work.
// `reading_line`: the game waits for a line of input, and every key reaches it as it is.
function Press(game, event, reading_line) {
  if (typeof event.key !== "string") return null;
  const alt_enter = event.key === "Enter" && event.altKey && !(event.ctrlKey || event.metaKey || event.shiftKey);
  if (!alt_enter && !Plain(event)) return null;
  const name = encoder.encode(event.key);
  game.HEAPU8.set(name, game._voxflight_settings_buffer(name.length));
  const code = game._voxflight_browser_key(reading_line ? 1 : 0, alt_enter ? 1 : 0);
  if (code < 0) return null;
  const host_key = game._voxflight_host_key();
  if (code >= host_key) {
    const length = game._voxflight_action_name(code - host_key);
    const at = game._voxflight_settings_text();
    return { host: decoder.decode(game.HEAPU8.subarray(at, at + length)) };
  }
  return { ascii: code & 0xff, scan: code >> 8, prevent: !/^F\d+$/.test(event.key) };
}

// The keystroke for the game, or null.
export function TranslateKey(game, event, reading_line = false) {
  const press = Press(game, event, reading_line);
  return press === null || press.host !== undefined ? null : press;
}

// The full-screen key (F11 unless bound elsewhere), or Alt+Enter.
export function IsFullscreenKey(game, event) {
  return Press(game, event, false)?.host === "fullscreen";
}

// The page's own keys, which the game never sees (the window has the same): "pause" (P unless
// bound elsewhere; while the game waits for a line of input it is typed like any other key),
// "crosshair" (F2), "mute" (F9), or null.
export function PageKey(game, event, reading_line = false) {
  const host = Press(game, event, reading_line)?.host;
  return host === "pause" || host === "crosshair" || host === "mute" ? host : null;
}
