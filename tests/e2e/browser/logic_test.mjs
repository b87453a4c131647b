// The page's own logic without a browser: which keys stay the browser's and query parameters,
// imported straight from the page's sources. Pacing and the palette's colours are the module's,
// tested with the window's C++ (PagePacingTest, PaletteCachePacksByLayoutAndRebuildsOnlyOnChange).
import assert from "node:assert/strict";
import { describe, it } from "node:test";

import { IsFullscreenKey as IsFullscreenKeyWith, TranslateKey as TranslateKeyWith } from "../../../src/frontends/web/shell/keys.js";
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
  // Which key gives which keystroke, and which keys are the page's own, is the key table's
  // (tests/keys_test.cpp, tests/key_bindings_test.cpp); the page only keeps shortcuts to the
  // browser and tells the module when Enter comes with Alt. A module that takes every key as "+",
  // and Alt+Enter as the full-screen key:
  const kFullscreen = 19;
  const game = {
    HEAPU8: new TextEncoder().encode("fullscreen".padEnd(64)),
    _voxflight_settings_buffer: () => 32,
    _voxflight_settings_text: () => 0,
    _voxflight_action_name: (action) => (action === kFullscreen ? 10 : 0),
    _voxflight_host_key: () => 1000,
    _voxflight_browser_key: (reading_line, alt_enter) => (alt_enter ? 1000 + kFullscreen : 43),
  };
  const TranslateKey = (event, reading_line) => TranslateKeyWith(game, event, reading_line);
  const IsFullscreenKey = (event) => IsFullscreenKeyWith(game, event);

  it("leaves shortcuts to the browser but takes AltGr characters and Shift", () => {
    assert.equal(TranslateKey(Key("r", { ctrlKey: true })), null);
    assert.equal(TranslateKey(Key("c", { metaKey: true })), null);
    assert.equal(TranslateKey(Key("x", { altKey: true })), null);
    assert.equal(TranslateKey(Key("Escape", { ctrlKey: true })), null);
    // AltGr reports as Ctrl+Alt on some systems.
    assert.deepEqual(TranslateKey(Key("+", { ctrlKey: true, altKey: true, alt_graph: true })), { ascii: 43, scan: 0, prevent: true });
    assert.deepEqual(TranslateKey(Key("X", { shiftKey: true })), { ascii: 43, scan: 0, prevent: true });
    assert.deepEqual(TranslateKey(Key("F5")), { ascii: 43, scan: 0, prevent: false }, "F5 still reloads");
  });

  it("says when Enter comes with Alt alone", () => {
    assert.equal(IsFullscreenKey(Key("Enter", { altKey: true })), true);
    assert.equal(TranslateKey(Key("Enter", { altKey: true })), null, "not the game's");
    assert.equal(IsFullscreenKey(Key("Enter")), false);
    assert.equal(IsFullscreenKey(Key("Enter", { altKey: true, ctrlKey: true })), false);
    assert.equal(IsFullscreenKey(Key("Enter", { altKey: true, shiftKey: true })), false);
    assert.equal(IsFullscreenKey(Key("e", { altKey: true })), false);
  });
});

describe("query parameters", () => {
  // Whether seed and hold are numbers in range is the module's to say (the page in Chromium shows
  // it: "says which query numbers it ignores"); here their texts are only passed on.
  it("reads input and stats, refusing other words, and passes the texts of seed and hold on untouched", () => {
    const cases = [
      ["", { numbers: { seed: null, hold: null }, input: true, stats: false, errors: 0 }],
      ["?seed=12345&hold=30&input=none", { numbers: { seed: "12345", hold: "30" }, input: false, stats: false, errors: 0 }],
      ["?seed=&hold=1e3", { numbers: { seed: "", hold: "1e3" }, input: true, stats: false, errors: 0 }],
      ["?input=all", { numbers: { seed: null, hold: null }, input: true, stats: false, errors: 0 }],
      ["?input=off", { numbers: { seed: null, hold: null }, input: true, stats: false, errors: 1 }],
      ["?stats=1", { numbers: { seed: null, hold: null }, input: true, stats: true, errors: 0 }],
      ["?stats=yes", { numbers: { seed: null, hold: null }, input: true, stats: false, errors: 1 }],
      ["?stats=", { numbers: { seed: null, hold: null }, input: true, stats: false, errors: 1 }],
    ];
    for (const [search, expected] of cases) {
      const o = ParseOptions(search);
      assert.deepEqual({ numbers: o.numbers, input: o.input, stats: o.stats, errors: o.errors.length }, expected, search);
      assert.deepEqual([o.seed, o.hold], [-1, -1], `${search}: no number before the module reads it`);
    }
  });
});
