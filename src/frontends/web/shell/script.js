// Recordings: the input the game's devices saw in each frame pass, as a replay script that the
// replay tool and the window read. One line per run of identical passes:
//   COUNT MOUSE_X MOUSE_Y BUTTONS KEY
// with a first line "# seed N" and, for a game that found no mouse, "# no-mouse".

export const kMaxX = 630;
export const kMaxY = 199;
const kMaxCount = 1000000000;

// The named keys, each exactly one keystroke: character code and scan code.
const kNamedKeys = [
  ["space", 32, 0x39],
  ["esc", 27, 0x01],
  ["enter", 13, 0x1c],
];

// The shortest text that stands for exactly this keystroke, or "none" for null.
export function FormatKey(key) {
  if (key === null) return "none";
  const { ascii, scan } = key;
  for (const [name, a, s] of kNamedKeys) if (ascii === a && scan === s) return name;
  if (ascii === 0) return scan === 0 ? "code:0/scan:0" : `ext:${scan}`;
  // '#' would start a comment.
  if (scan === 0 && ascii > 32 && ascii < 127 && ascii !== 35) return String.fromCharCode(ascii);
  return scan === 0 ? `code:${ascii}` : `code:${ascii}/scan:${scan}`;
}

function FormatButtons(left, right) {
  if (left && right) return "LR";
  if (left) return "L";
  return right ? "R" : "-";
}

// Collects passes while the game runs; Text() is the whole recording so far.
export class ScriptRecorder {
  constructor(seed, no_mouse = false) {
    this.header = `# seed ${seed}\n${no_mouse ? "# no-mouse\n" : ""}`;
    this.lines = [];
    this.last = "";
    this.count = 0;
    this.passes = 0;
  }

  // One pass: the driver position, the buttons held and the key queued for it (or null).
  Add(x, y, left, right, key) {
    const fields = `${x} ${y} ${FormatButtons(left, right)} ${FormatKey(key)}`;
    ++this.passes;
    if (fields === this.last && this.count < kMaxCount) {
      ++this.count;
      return;
    }
    this.Flush();
    this.last = fields;
    this.count = 1;
  }

  Flush() {
    if (this.count > 0) this.lines.push(`${this.count} ${this.last}\n`);
    this.count = 0;
    this.last = "";
  }

  Text() {
    const open = this.count > 0 ? `${this.count} ${this.last}\n` : "";
    return this.header + this.lines.join("") + open;
  }
}

function Whole(text, low, high) {
  if (!/^[0-9]{1,12}$/.test(text)) return null;
  const v = Number(text);
  return v >= low && v <= high ? v : null;
}

// The keystroke a KEY field names, null for "none", undefined when it names none.
export function ParseKey(text) {
  if (text === "none") return null;
  for (const [name, ascii, scan] of kNamedKeys) if (text === name) return { ascii, scan };
  let m = /^ext:(\d+)$/.exec(text);
  if (m) {
    const scan = Whole(m[1], 1, 255);
    return scan === null ? undefined : { ascii: 0, scan };
  }
  m = /^code:(\d+)(?:\/scan:(\d+))?$/.exec(text);
  if (m) {
    const with_scan = m[2] !== undefined;
    const ascii = Whole(m[1], with_scan ? 0 : 1, 255);
    const scan = with_scan ? Whole(m[2], 0, 255) : 0;
    return ascii === null || scan === null ? undefined : { ascii, scan };
  }
  const c = text.length === 1 ? text.charCodeAt(0) : 0;
  return c > 32 && c < 127 ? { ascii: c, scan: 0 } : undefined;
}

const kButtons = new Map([
  ["-", [false, false]],
  ["L", [true, false]],
  ["R", [false, true]],
  ["LR", [true, true]],
]);

// Reads a recording. Returns { seed, no_mouse, runs: [{ count, x, y, left, right, key }], passes }
// or { error: "line N: ..." }. A recording names its seed; anything else is refused whole.
export function ParseScript(text) {
  let seed = null;
  let no_mouse = false;
  let passes = 0;
  const runs = [];
  const lines = text.split("\n");
  for (let i = 0; i < lines.length; ++i) {
    const fail = (what) => ({ error: `line ${i + 1}: ${what}` });
    const line = lines[i].replace(/\r$/, "");
    if (/[^\t\x20-\x7e]/.test(line)) return fail("not a text line");
    const hash = line.indexOf("#");
    if (hash >= 0) {
      const comment = line.slice(hash + 1).trim();
      if (line.slice(0, hash).trim() === "") {
        const s = /^seed\s+(\S+)$/.exec(comment);
        if (s) {
          seed = Whole(s[1], 0, 16777215);
          if (seed === null) return fail(`seed '${s[1]}' is not a whole number from 0 to 16777215`);
        } else if (comment === "no-mouse") {
          no_mouse = true;
        }
      }
    }
    const fields = (hash >= 0 ? line.slice(0, hash) : line).split(/[ \t\r]+/).filter((f) => f !== "");
    if (fields.length === 0) continue;
    if (fields.length !== 5) return fail(`expected 5 fields (COUNT MOUSE_X MOUSE_Y BUTTONS KEY), found ${fields.length}`);
    const count = Whole(fields[0], 1, kMaxCount);
    if (count === null) return fail(`COUNT '${fields[0]}' is not a whole number from 1 to ${kMaxCount}`);
    const x = Whole(fields[1], 0, kMaxX);
    if (x === null) return fail(`MOUSE_X '${fields[1]}' is not a whole number from 0 to ${kMaxX}`);
    const y = Whole(fields[2], 0, kMaxY);
    if (y === null) return fail(`MOUSE_Y '${fields[2]}' is not a whole number from 0 to ${kMaxY}`);
    const buttons = kButtons.get(fields[3]);
    if (buttons === undefined) return fail(`BUTTONS '${fields[3]}' is not one of -, L, R, LR`);
    const key = ParseKey(fields[4]);
    if (key === undefined) return fail(`KEY '${fields[4]}' is not a key`);
    runs.push({ count, x, y, left: buttons[0], right: buttons[1], key });
    passes += count;
  }
  if (seed === null) return { error: "a recording names its world with a line '# seed N'; this one has none" };
  return { seed, no_mouse, runs, passes };
}

// Hands out a parsed recording one pass at a time.
export class ScriptPlayer {
  constructor(parsed) {
    this.runs = parsed.runs;
    this.run = 0;
    this.used = 0;
  }

  // The next pass's input, or null once the recording is over.
  Next() {
    while (this.run < this.runs.length && this.used >= this.runs[this.run].count) {
      ++this.run;
      this.used = 0;
    }
    if (this.run >= this.runs.length) return null;
    ++this.used;
    return this.runs[this.run];
  }
}
