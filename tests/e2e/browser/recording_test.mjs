// Recordings as the page writes and reads them: the shortest exact form of every keystroke, the
// run-length lines, and the reader's refusals. Imported straight from the page's sources.
import assert from "node:assert/strict";
import { describe, it } from "node:test";

import { FormatKey, ParseKey, ParseScript, ScriptPlayer, ScriptRecorder } from "../../../src/frontends/web/shell/script.js";

const Key = (ascii, scan) => ({ ascii, scan });

describe("key forms", () => {
  it("writes each keystroke in its shortest exact form", () => {
    const cases = [
      [null, "none"],
      [Key(32, 0x39), "space"],
      [Key(27, 0x01), "esc"],
      [Key(13, 0x1c), "enter"],
      // what the page types: characters with scan 0
      [Key(32, 0), "code:32"],
      [Key(27, 0), "code:27"],
      [Key(13, 0), "code:13"],
      [Key(8, 0), "code:8"],
      [Key(9, 0), "code:9"],
      [Key(120, 0), "x"],
      [Key(89, 0), "Y"],
      [Key(43, 0), "+"],
      [Key(33, 0), "!"],
      [Key(126, 0), "~"],
      [Key(35, 0), "code:35"],  // '#' would start a comment
      [Key(127, 0), "code:127"],
      [Key(200, 0), "code:200"],
      [Key(255, 0), "code:255"],
      // extended keys
      [Key(0, 0x4b), "ext:75"],
      [Key(0, 0x86), "ext:134"],
      [Key(0, 1), "ext:1"],
      [Key(0, 0), "code:0/scan:0"],
      // a character with a scan code that none of the names has
      [Key(8, 14), "code:8/scan:14"],
      [Key(120, 45), "code:120/scan:45"],
      [Key(32, 1), "code:32/scan:1"],
    ];
    for (const [key, text] of cases) assert.equal(FormatKey(key), text, JSON.stringify(key));
  });

  it("reads back exactly the keystroke it wrote, for every character and scan code", () => {
    for (let ascii = 0; ascii < 256; ++ascii) {
      for (let scan = 0; scan < 256; ++scan) {
        const text = FormatKey(Key(ascii, scan));
        assert.deepEqual(ParseKey(text), Key(ascii, scan), `${ascii}/${scan} written as ${text}`);
      }
    }
    assert.equal(ParseKey("none"), null);
  });

  it("refuses what names no keystroke", () => {
    for (const text of ["", "ext:0", "ext:256", "ext:", "ext:x", "code:0", "code:256", "code:1/scan:256", "code:/scan:1",
      "code:1/scan:", "code:-1", "spaces", "ESC", "xy", " ", "é", "code:1 /scan:2"]) {
      assert.equal(ParseKey(text), undefined, JSON.stringify(text));
    }
  });
});

describe("the recorder", () => {
  it("writes the seed first and one line per run of identical passes", () => {
    const r = new ScriptRecorder(4711);
    assert.equal(r.Text(), "# seed 4711\n", "nothing recorded yet");
    r.Add(320, 100, false, false, null);
    r.Add(320, 100, false, false, null);
    r.Add(320, 100, false, false, Key(121, 0));
    r.Add(330, 90, true, false, null);
    r.Add(330, 90, true, false, null);
    r.Add(330, 90, true, true, null);
    r.Add(0, 199, false, true, Key(32, 0));
    r.Add(0, 199, false, true, Key(32, 0));
    assert.equal(r.passes, 8);
    const text = r.Text();
    assert.equal(
      text,
      "# seed 4711\n2 320 100 - none\n1 320 100 - y\n2 330 90 L none\n1 330 90 LR none\n2 0 199 R code:32\n",
    );
    // Reading the recording so far leaves the recorder where it was.
    r.Add(0, 199, false, true, Key(32, 0));
    assert.ok(r.Text().endsWith("\n3 0 199 R code:32\n"), r.Text());
  });

  it("says when the game found no mouse", () => {
    const r = new ScriptRecorder(0, true);
    r.Add(320, 100, false, false, Key(13, 0));
    assert.equal(r.Text(), "# seed 0\n# no-mouse\n1 320 100 - code:13\n");
  });

  it("is read back pass for pass", () => {
    const r = new ScriptRecorder(16777215);
    const passes = [];
    for (let i = 0; i < 500; ++i) {
      const pass = [320 + (i % 7 === 0 ? i % 311 : 0), 100 - (i % 3), i % 11 < 3, i % 13 < 2, i % 17 === 0 ? Key(i % 256, (i * 7) % 256) : null];
      passes.push(pass);
      r.Add(...pass);
    }
    const parsed = ParseScript(r.Text());
    assert.equal(parsed.error, undefined);
    assert.equal(parsed.seed, 16777215);
    assert.equal(parsed.no_mouse, false);
    assert.equal(parsed.passes, 500);
    const player = new ScriptPlayer(parsed);
    for (const [x, y, left, right, key] of passes) assert.deepEqual(player.Next(), { count: player.runs[player.run].count, x, y, left, right, key });
    assert.equal(player.Next(), null, "and then it is over");
  });
});

describe("reading a recording", () => {
  it("takes comments, blank lines, tabs and CRLF, and the header lines anywhere on their own", () => {
    const parsed = ParseScript("# seed 12\r\n\n# a comment\n3\t320 100 - x # trailing\r\n  # no-mouse\n1 0 0 LR ext:75\n");
    assert.equal(parsed.error, undefined);
    assert.equal(parsed.seed, 12);
    assert.equal(parsed.no_mouse, true);
    assert.deepEqual(parsed.runs, [
      { count: 3, x: 320, y: 100, left: false, right: false, key: Key(120, 0) },
      { count: 1, x: 0, y: 0, left: true, right: true, key: Key(0, 75) },
    ]);
  });

  it("refuses a bad line with its number and what is wrong", () => {
    const cases = [
      ["1 320 100 - none\n", /seed/],
      ["# seed 16777216\n", /^line 1: seed '16777216'/],
      ["# seed x\n", /^line 1: seed 'x'/],
      ["# seed 1\n1 320 100 -\n", /^line 2: expected 5 fields/],
      ["# seed 1\n1 320 100 - none extra\n", /^line 2: expected 5 fields/],
      ["# seed 1\n0 320 100 - none\n", /^line 2: COUNT '0'/],
      ["# seed 1\n1000000001 320 100 - none\n", /^line 2: COUNT/],
      ["# seed 1\n1 631 100 - none\n", /^line 2: MOUSE_X '631'/],
      ["# seed 1\n1 -1 100 - none\n", /^line 2: MOUSE_X/],
      ["# seed 1\n1 320 200 - none\n", /^line 2: MOUSE_Y '200'/],
      ["# seed 1\n1 320 100 RL none\n", /^line 2: BUTTONS 'RL'/],
      ["# seed 1\n1 320 100 - ext:0\n", /^line 2: KEY 'ext:0'/],
      ["# seed 1\n\n\n1 320 100 - \u00e9\n", /^line 4: not a text line/],
    ];
    for (const [text, error] of cases) {
      const parsed = ParseScript(text);
      assert.match(parsed.error ?? "(no error)", error, JSON.stringify(text));
      assert.equal(parsed.runs, undefined);
    }
  });
});
