// Browser key events as the keystrokes a PC keyboard buffer holds: the same characters and
// extended keys that the game window delivers.

// Keys without a printable character that arrive as one control character.
const kControlCodes = new Map([
  ["Enter", 13],
  ["Backspace", 8],
  ["Escape", 27],
  ["Tab", 9],
]);

// Keys that arrive as an extended key: code 0, then the PC scan code.
export const kExtendedScanCodes = new Map([
  ["ArrowUp", 0x48],
  ["ArrowDown", 0x50],
  ["ArrowLeft", 0x4b],
  ["ArrowRight", 0x4d],
  ["Home", 0x47],
  ["End", 0x4f],
  ["PageUp", 0x49],
  ["PageDown", 0x51],
  ["Insert", 0x52],
  ["Delete", 0x53],
  ["F1", 0x3b],
  ["F2", 0x3c],
  ["F3", 0x3d],
  ["F4", 0x3e],
  ["F5", 0x3f],
  ["F6", 0x40],
  ["F7", 0x41],
  ["F8", 0x42],
  ["F9", 0x43],
  ["F10", 0x44],
  ["F11", 0x85],  // the page's full-screen key; it reaches the game only where full screen is unavailable
  ["F12", 0x86],
]);

function Plain(event) {
  // AltGr is Ctrl+Alt on some systems; the character it makes is still an ordinary key.
  const alt_graph = typeof event.getModifierState === "function" && event.getModifierState("AltGraph");
  return alt_graph || !(event.ctrlKey || event.metaKey || event.altKey);
}

// While the game flies, the arrow keys turn and step as 4, 6, 8 and 2 do: the page types those
// characters, so the game and its recordings see exactly what those keys give.
export const kArrowDigits = new Map([
  ["ArrowLeft", "4"],
  ["ArrowRight", "6"],
  ["ArrowUp", "8"],
  ["ArrowDown", "2"],
]);

// The keystroke for a keydown event, or null when the key is not the game's (modified keys stay
// browser shortcuts). `prevent` says whether the browser's own action is suppressed: it is for every
// key the game takes except the function keys, so that reload and the developer tools still work.
// `reading_line`: the game waits for a line of input, and every key reaches it as it is.
export function TranslateKey(event, reading_line = false) {
  if (!Plain(event) || typeof event.key !== "string") return null;
  const key = event.key;
  const digit = reading_line ? undefined : kArrowDigits.get(key);
  if (digit !== undefined) return { ascii: digit.charCodeAt(0), scan: 0, prevent: true };
  if (key.length === 1) {
    const code = key.charCodeAt(0);
    // Only printable ASCII, as the window takes it: the game compares with nothing else, and the
    // host's codes above 127 are not the code page that a PC keyboard would deliver.
    return code >= 32 && code < 127 ? { ascii: code, scan: 0, prevent: true } : null;
  }
  const control = kControlCodes.get(key);
  if (control !== undefined) return { ascii: control, scan: 0, prevent: true };
  const scan = kExtendedScanCodes.get(key);
  if (scan !== undefined) return { ascii: 0, scan, prevent: !/^F\d+$/.test(key) };
  return null;
}

// F11 alone, or Alt+Enter: full screen on or off.
export function IsFullscreenKey(event) {
  const modified = event.ctrlKey || event.metaKey || event.shiftKey;
  if (event.key === "F11") return !modified && !event.altKey;
  return event.key === "Enter" && event.altKey && !modified;
}

// The page's own keys, which the game never sees (the window has the same): P pauses and resumes
// while the game flies (the game reads no P; while it waits for a line of input, P is typed like
// any other key), F2 shows or hides the crosshair, F9 mutes. Returns "pause", "crosshair",
// "mute" or null.
export function PageKey(event, reading_line = false) {
  if (!Plain(event)) return null;
  if (event.key === "F2") return "crosshair";
  if (event.key === "F9") return "mute";
  if (!reading_line && (event.key === "p" || event.key === "P")) return "pause";
  return null;
}
