// The page's own logic without a browser: key translation and query parameters, imported
// straight from the page's sources. Pacing and the palette's colours are the module's, tested
// with the window's C++ (PagePacingTest, PaletteCachePacksByLayoutAndRebuildsOnlyOnChange).
import assert from "node:assert/strict";
import { describe, it } from "node:test";

import { IsFullscreenKey, TranslateKey } from "../../../src/frontends/web/shell/keys.js";
import { ParseOptions } from "../../../src/frontends/web/shell/options.js";

function Key(key, modifiers = {}) {
  const { alt_graph = false, ...rest } = modifiers;
  return {
    key,
    ctrlKey: false,
    metaKey: false,
    altKey: false,
    shiftKey: false,
    getModifierState: (name) => name === "AltGraph" && alt_graph,
    ...rest,
  };
}

describe("key translation", () => {
  it("gives the game's characters and the PC's extended keys", () => {
    const cases = [
      // printable characters, case kept
      ["x", { ascii: 0x78, scan: 0, prevent: true }],
      ["Y", { ascii: 0x59, scan: 0, prevent: true }],
      [" ", { ascii: 32, scan: 0, prevent: true }],
      ["+", { ascii: 43, scan: 0, prevent: true }],
      ["-", { ascii: 45, scan: 0, prevent: true }],
      ["8", { ascii: 56, scan: 0, prevent: true }],
      // control characters
      ["Enter", { ascii: 13, scan: 0, prevent: true }],
      ["Backspace", { ascii: 8, scan: 0, prevent: true }],
      ["Escape", { ascii: 27, scan: 0, prevent: true }],
      ["Tab", { ascii: 9, scan: 0, prevent: true }],
      // extended keys with their scan codes (the arrows type digits while flying: controls_test)
      ["Home", { ascii: 0, scan: 0x47, prevent: true }],
      ["End", { ascii: 0, scan: 0x4f, prevent: true }],
      ["PageUp", { ascii: 0, scan: 0x49, prevent: true }],
      ["PageDown", { ascii: 0, scan: 0x51, prevent: true }],
      ["Insert", { ascii: 0, scan: 0x52, prevent: true }],
      ["Delete", { ascii: 0, scan: 0x53, prevent: true }],
      // function keys reach the game but keep the browser's action
      ["F1", { ascii: 0, scan: 0x3b, prevent: false }],
      ["F5", { ascii: 0, scan: 0x3f, prevent: false }],
      ["F10", { ascii: 0, scan: 0x44, prevent: false }],
      ["F11", { ascii: 0, scan: 0x85, prevent: false }],
      ["F12", { ascii: 0, scan: 0x86, prevent: false }],
      // not the game's
      ["Shift", null],
      ["Dead", null],
      ["Unidentified", null],
      ["é", null],
      ["€", null],
    ];
    for (const [key, expected] of cases) {
      assert.deepEqual(TranslateKey(Key(key)), expected, `key ${JSON.stringify(key)}`);
    }
  });

  it("leaves shortcuts to the browser but takes AltGr characters and Shift", () => {
    assert.equal(TranslateKey(Key("r", { ctrlKey: true })), null);
    assert.equal(TranslateKey(Key("c", { metaKey: true })), null);
    assert.equal(TranslateKey(Key("x", { altKey: true })), null);
    assert.equal(TranslateKey(Key("Escape", { ctrlKey: true })), null);
    // AltGr reports as Ctrl+Alt on some systems.
    assert.deepEqual(TranslateKey(Key("+", { ctrlKey: true, altKey: true, alt_graph: true })), { ascii: 43, scan: 0, prevent: true });
    assert.deepEqual(TranslateKey(Key("X", { shiftKey: true })), { ascii: 0x58, scan: 0, prevent: true });
  });

  it("knows the full-screen keys", () => {
    assert.equal(IsFullscreenKey(Key("F11")), true);
    assert.equal(IsFullscreenKey(Key("Enter", { altKey: true })), true);
    assert.equal(IsFullscreenKey(Key("Enter")), false);
    assert.equal(IsFullscreenKey(Key("F11", { shiftKey: true })), false);
    assert.equal(IsFullscreenKey(Key("Enter", { altKey: true, ctrlKey: true })), false);
    assert.equal(IsFullscreenKey(Key("f")), false, "f is free for the game's keys");
  });
});

describe("query parameters", () => {
  it("reads seed, hold, input and stats, refusing what is out of range", () => {
    const cases = [
      ["", { seed: -1, hold: -1, input: true, stats: false, errors: 0 }],
      ["?seed=12345&hold=30&input=none", { seed: 12345, hold: 30, input: false, stats: false, errors: 0 }],
      ["?seed=0&hold=0", { seed: 0, hold: 0, input: true, stats: false, errors: 0 }],
      ["?seed=16777215", { seed: 16777215, hold: -1, input: true, stats: false, errors: 0 }],
      ["?seed=16777216", { seed: -1, hold: -1, input: true, stats: false, errors: 1 }],
      ["?seed=-1", { seed: -1, hold: -1, input: true, stats: false, errors: 1 }],
      ["?seed=12a", { seed: -1, hold: -1, input: true, stats: false, errors: 1 }],
      ["?seed=", { seed: -1, hold: -1, input: true, stats: false, errors: 1 }],
      ["?hold=1e3", { seed: -1, hold: -1, input: true, stats: false, errors: 1 }],
      ["?input=all", { seed: -1, hold: -1, input: true, stats: false, errors: 0 }],
      ["?input=off", { seed: -1, hold: -1, input: true, stats: false, errors: 1 }],
      ["?stats=1", { seed: -1, hold: -1, input: true, stats: true, errors: 0 }],
      ["?stats=yes", { seed: -1, hold: -1, input: true, stats: false, errors: 1 }],
      ["?stats=", { seed: -1, hold: -1, input: true, stats: false, errors: 1 }],
    ];
    for (const [search, expected] of cases) {
      const o = ParseOptions(search);
      assert.deepEqual({ seed: o.seed, hold: o.hold, input: o.input, stats: o.stats, errors: o.errors.length }, expected, search);
    }
  });
});
