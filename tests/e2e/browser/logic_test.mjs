// The page's own logic without a browser: which keys stay the browser's, pacing, query parameters and the
// palette conversion, imported straight from the page's sources.
import assert from "node:assert/strict";
import { describe, it } from "node:test";

import { IsFullscreenKey as IsFullscreenKeyWith, TranslateKey as TranslateKeyWith } from "../../../src/frontends/web/shell/keys.js";
import { ParseOptions } from "../../../src/frontends/web/shell/options.js";
import { FramePacer, kMaxCatchUp } from "../../../src/frontends/web/shell/pacing.js";
import { ToRgba } from "../../../src/frontends/web/shell/picture.js";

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
    _voxflight_browser_key: (reading_line, alt_enter) => (alt_enter ? 65536 + kFullscreen : 43),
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

describe("pacing", () => {
  // Display frames at `hz` for `seconds` from `start_ms`; returns the passes handed out per frame.
  function Run(pacer, hz, seconds, start_ms) {
    const dues = [];
    for (let k = 1; k <= hz * seconds; ++k) dues.push(pacer.Due(start_ms + (k * 1000) / hz));
    return dues;
  }
  const Sum = (list) => list.reduce((a, b) => a + b, 0);

  it("runs 70 passes a second whatever the refresh rate", () => {
    for (const [hz, low, high] of [
      [60, 1, 2],
      [144, 0, 1],
      [30, 2, 3],
      [70, 1, 1],
      [75, 0, 1],
      [240, 0, 1],
    ]) {
      const start_ms = 1234.5;
      const dues = Run(new FramePacer(start_ms), hz, 10, start_ms);
      assert.equal(Sum(dues), 700, `${hz} Hz: passes in 10 s`);
      assert.ok(dues.every((d) => d >= low && d <= high), `${hz} Hz: ${low}..${high} passes a frame`);
    }
  });

  it("waits a whole interval before the first pass", () => {
    const pacer = new FramePacer(0);
    assert.equal(pacer.Due(0), 0);
    assert.equal(pacer.Due(14.2), 0);
    assert.equal(pacer.Due(14.3), 1);
    assert.equal(pacer.Due(14.4), 0);
    assert.equal(pacer.Due(28.6), 1);
  });

  it("drops what a hidden page missed instead of racing through it", () => {
    const pacer = new FramePacer(0);
    assert.equal(Sum(Run(pacer, 60, 1, 0)), 70);
    assert.equal(pacer.Due(6000), kMaxCatchUp, "a 5 s gap gives one capped batch");
    const after = Run(pacer, 60, 1, 6000);
    assert.ok(after.every((d) => d >= 1 && d <= 2), "then the normal rate again, not the backlog");
    assert.equal(Sum(after), 70, "passes in the second after the gap");
    assert.equal(pacer.Due(7000 + 1000 / 70 / 2), 0, "and no debt carried");
  });
});

describe("query parameters", () => {
  it("reads seed, hold and input, refusing what is out of range", () => {
    const cases = [
      ["", { seed: -1, hold: -1, input: true, errors: 0 }],
      ["?seed=12345&hold=30&input=none", { seed: 12345, hold: 30, input: false, errors: 0 }],
      ["?seed=0&hold=0", { seed: 0, hold: 0, input: true, errors: 0 }],
      ["?seed=16777215", { seed: 16777215, hold: -1, input: true, errors: 0 }],
      ["?seed=16777216", { seed: -1, hold: -1, input: true, errors: 1 }],
      ["?seed=-1", { seed: -1, hold: -1, input: true, errors: 1 }],
      ["?seed=12a", { seed: -1, hold: -1, input: true, errors: 1 }],
      ["?seed=", { seed: -1, hold: -1, input: true, errors: 1 }],
      ["?hold=1e3", { seed: -1, hold: -1, input: true, errors: 1 }],
      ["?input=all", { seed: -1, hold: -1, input: true, errors: 0 }],
      ["?input=off", { seed: -1, hold: -1, input: true, errors: 1 }],
    ];
    for (const [search, expected] of cases) {
      const o = ParseOptions(search);
      assert.deepEqual({ seed: o.seed, hold: o.hold, input: o.input, errors: o.errors.length }, expected, search);
    }
  });
});

describe("palette conversion", () => {
  it("maps each pixel through its 6-bit entry to opaque 8-bit colour", () => {
    const palette = new Uint8Array(768);
    palette.set([1, 63, 63], 125 * 3);  // the sky
    palette.set([0, 0, 17], 1 * 3);  // the map panel
    palette.set([63, 0, 32], 255 * 3);
    const framebuffer = Uint8Array.from([125, 1, 255, 0]);
    const rgba = new Uint8ClampedArray(16).fill(7);
    ToRgba(framebuffer, palette, new Uint8Array(768), rgba);
    assert.deepEqual(Array.from(rgba), [4, 255, 255, 255, 0, 0, 69, 255, 255, 0, 130, 255, 0, 0, 0, 255]);
  });
});
