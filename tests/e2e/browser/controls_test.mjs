// The page's controls without a browser: the stick mapping against the table the window is tested
// with, the gamepad's buttons, the touch stick's geometry, and the keys the page keeps or changes.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";
import { describe, it } from "node:test";
import { fileURLToPath } from "node:url";

import { EscapeConfirm, GamepadMapper, HeldKeyRepeat, ModeKey, TriggerHeld } from "../../../src/frontends/web/shell/gamepad.js";
import { StickToDriver } from "../../../src/frontends/web/shell/stick.js";
import { ButtonsPlace, InStickHalf, StickRadius, TouchAxes } from "../../../src/frontends/web/shell/touch.js";

const here = path.dirname(fileURLToPath(import.meta.url));
const kTable = path.resolve(here, "../../data/stick_cases.json");

// Non-finite axes are written as strings in the shared table.
function Real(v) {
  if (v === "NaN") return NaN;
  if (v === "Infinity") return Infinity;
  if (v === "-Infinity") return -Infinity;
  return v;
}

describe("stick mapping", () => {
  it("gives the driver positions of the shared table", () => {
    const cases = JSON.parse(readFileSync(kTable, "utf8"));
    assert.ok(cases.length > 0);
    for (const c of cases) {
      assert.deepEqual(
        StickToDriver(Real(c.x), Real(c.y), c.deadzone, c.invert),
        { x: c.mouse_x, y: c.mouse_y },
        `${c.note} (${c.x}, ${c.y}, deadzone ${c.deadzone}, invert ${c.invert})`,
      );
    }
  });
});

const kSettings = { deadzone: 0.15, invert: false, "button-layout": "triggers" };

// A pad of the standard mapping with these buttons held (index: value) and stick axes.
function Pad(held = {}, axes = [0, 0]) {
  const buttons = [];
  for (let i = 0; i < 17; ++i) {
    const value = held[i] ?? 0;
    buttons.push({ pressed: value > 0.1, value });
  }
  return { axes, buttons, connected: true };
}

describe("gamepad", () => {
  it("types each button's key once per press, in button order", () => {
    const cases = [
      [{ 0: 1 }, 1, [" "]],  // A fires
      [{ 3: 1 }, 1, ["m"]],  // Y: map
      [{ 14: 1 }, 1, ["4"]],
      [{ 15: 1 }, 1, ["6"]],
      [{ 12: 1 }, 1, ["8"]],
      [{ 13: 1 }, 1, ["2"]],
      [{ 2: 1 }, 1, ["V"]],  // X: the previous mode, from 1 round to 8
      [{ 1: 1 }, 1, ["y"]],  // B: the next
      [{ 1: 1 }, 8, ["x"]],
      [{ 2: 1 }, 6, ["X"]],
      [{ 0: 1, 3: 1, 12: 1 }, 1, [" ", "m", "8"]],
      [{ 8: 1, 10: 1, 11: 1, 16: 1 }, 1, []],  // the other buttons do nothing
    ];
    for (const [held, mode, keys] of cases) {
      const pad = new GamepadMapper();
      assert.deepEqual(pad.Update(Pad(held), kSettings, mode, 0).keys, keys, JSON.stringify(held));
      assert.deepEqual(pad.Update(Pad(held), kSettings, mode, 15).keys, [], "held: no repeat");
      pad.Update(Pad(), kSettings, mode, 30);
      assert.deepEqual(pad.Update(Pad(held), kSettings, mode, 45).keys, keys, "pressed again");
    }
  });

  it("holds the horizon buttons on the triggers, or on the shoulders", () => {
    const Buttons = (pad, held, layout) => {
      const out = pad.Update(Pad(held), { ...kSettings, "button-layout": layout }, 1, 0);
      return [out.left, out.right];
    };
    assert.deepEqual(Buttons(new GamepadMapper(), { 6: 1 }, "triggers"), [true, false]);
    assert.deepEqual(Buttons(new GamepadMapper(), { 7: 0.6 }, "triggers"), [false, true]);
    assert.deepEqual(Buttons(new GamepadMapper(), { 4: 1, 5: 1 }, "triggers"), [false, false]);
    assert.deepEqual(Buttons(new GamepadMapper(), { 4: 1 }, "shoulders"), [true, false]);
    assert.deepEqual(Buttons(new GamepadMapper(), { 5: 1, 6: 1 }, "shoulders"), [false, true]);
    // A trigger is held from half way and let go below a third.
    const pad = new GamepadMapper();
    assert.deepEqual([0.2, 0.49, 0.5, 0.4, 0.34, 0.33, 0.45].map((v) => Buttons(pad, { 6: v }, "triggers")[0]),
      [false, false, true, true, true, false, false]);
    assert.equal(TriggerHeld(NaN, true), false);
    assert.equal(TriggerHeld(undefined, false), false);
  });

  it("ends the game on a second Start within two seconds", () => {
    const pad = new GamepadMapper();
    const press = (t) => {
      const out = pad.Update(Pad({ 9: 1 }), kSettings, 1, t);
      pad.Update(Pad(), kSettings, 1, t + 1);
      return out;
    };
    const first = press(1000);
    assert.deepEqual(first.keys, []);
    assert.equal(first.asking, true);
    assert.deepEqual(press(2999).keys, ["escape"], "confirmed within two seconds");
    assert.deepEqual(press(10000).keys, [], "a new first press");
    assert.equal(pad.Update(Pad(), kSettings, 1, 11999).asking, true);
    assert.equal(pad.Update(Pad(), kSettings, 1, 12000).asking, false, "asks for two seconds");
    assert.deepEqual(press(12000).keys, [], "too late: asks again");
    assert.deepEqual(press(12500).keys, ["escape"]);
    const confirm = new EscapeConfirm();
    assert.deepEqual([0, 500, 600, 3000, 5000, 6999].map((t) => confirm.Press(t)), ["ask", "escape", "ask", "ask", "ask", "escape"]);
  });

  it("steers only when the stick moves, so a resting stick leaves the mouse in charge", () => {
    const pad = new GamepadMapper();
    const At = (axes, t, settings = kSettings) => {
      const out = pad.Update(Pad({}, axes), settings, 1, t);
      return [out.position.x, out.position.y, out.moved];
    };
    assert.deepEqual(At([0, 0], 0), [320, 100, false], "at rest from the start");
    assert.deepEqual(At([0.1, -0.1], 1), [320, 100, false], "inside the deadzone");
    assert.deepEqual(At([1, 0], 2), [630, 100, true]);
    assert.deepEqual(At([1, 0], 3), [630, 100, false], "held still");
    assert.deepEqual(At([0, -1], 4), [320, 0, true], "up flies forward");
    assert.deepEqual(At([0, -1], 5, { ...kSettings, invert: true }), [320, 199, true], "inverted");
    assert.deepEqual(At([NaN, 0], 6), [320, 100, true], "let go (or a faulty pad): back to the centre");
  });

  it("repeats a held d-pad direction as a held key repeats, the last one pressed only", () => {
    const repeat = new HeldKeyRepeat();
    repeat.Press("4", 1000);
    // [poll time, repeats due]
    const polls = [[1499, 0], [1500, 1], [1532, 0], [1533, 1], [1566, 1], [1700, 3], [1733, 1], [1765, 0], [1766, 1]];
    for (const [t, due] of polls) assert.equal(repeat.Due(t), due, `at ${t} ms`);
    repeat.Let("6");
    assert.equal(repeat.Due(1800), 1, "letting go of another key changes nothing");
    repeat.Let("4");
    assert.equal(repeat.Due(3000), 0);

    // Through the mapper: d-pad left held, then right pressed as well, then both let go.
    const pad = new GamepadMapper();
    const Keys = (held, t) => pad.Update(Pad(held), kSettings, 1, t).keys.join("");
    assert.equal(Keys({ 14: 1 }, 0), "4");
    assert.equal(Keys({ 14: 1 }, 499), "");
    assert.equal(Keys({ 14: 1 }, 500), "4");
    assert.equal(Keys({ 14: 1, 15: 1 }, 510), "6", "the newer direction takes over");
    assert.equal(Keys({ 14: 1, 15: 1 }, 1010), "6");
    assert.equal(Keys({ 14: 1 }, 1020), "", "the newer one let go: no repeat of the older");
    assert.equal(Keys({}, 2000), "");
    // Unplugged while held: nothing repeats after it comes back.
    assert.equal(Keys({ 12: 1 }, 3000), "8");
    assert.equal(pad.Gone(), false, "its stick was at rest");
    assert.equal(Keys({}, 4000), "");
    pad.Update(Pad({}, [1, 0]), kSettings, 1, 5000);
    assert.equal(pad.Gone(), true, "its stick was pushed");
  });

  it("steps through the view modes in the order of their keys", () => {
    assert.deepEqual([1, 2, 3, 4, 5, 6, 7, 8].map((m) => ModeKey(m, 1)).join(""), "ycvXYCVx");
    assert.deepEqual([1, 2, 3, 4, 5, 6, 7, 8].map((m) => ModeKey(m, -1)).join(""), "VxycvXYC");
    assert.equal(ModeKey(0, 1), "y", "a mode outside 1..8 counts as 1");
  });
});

describe("touch stick", () => {
  const box = { x: 10, y: 20, width: 400, height: 300 };
  it("starts on the left half of the picture only", () => {
    const cases = [
      [10, 20, true],
      [209, 319, true],
      [210, 100, false],
      [9, 100, false],
      [100, 320, false],
      [100, 19, false],
    ];
    for (const [x, y, inside] of cases) assert.equal(InStickHalf(box, x, y), inside, `(${x}, ${y})`);
  });

  it("reaches full deflection a radius away from where the finger came down", () => {
    const r = StickRadius(box);
    assert.equal(r, 45);
    const origin = { x: 100, y: 200 };
    const Driver = (dx, dy) => {
      const a = TouchAxes(origin, { x: origin.x + dx, y: origin.y + dy }, r);
      return StickToDriver(a.x, a.y, 0.15, false);
    };
    assert.deepEqual(Driver(0, 0), { x: 320, y: 100 });
    assert.deepEqual(Driver(45, 0), { x: 630, y: 100 });
    assert.deepEqual(Driver(-90, 0), { x: 0, y: 100 }, "beyond the radius: held at the edge");
    assert.deepEqual(Driver(0, -45), { x: 320, y: 0 }, "up flies forward");
    assert.deepEqual(Driver(0, 5), { x: 320, y: 100 }, "within the deadzone");
  });

  it("places the buttons over the picture's right half, as large as a fingertip wants", () => {
    // picture box in the stage, the stage, CSS pixels to the em, and the button size wanted
    const cases = [
      ["a narrow phone: the width decides", { x: 0, y: 0, width: 360, height: 270 }, { width: 360, height: 270 }, 16, 45.6],
      ["a tablet: the fingertip's size", { x: 0, y: 0, width: 768, height: 576 }, { width: 768, height: 576 }, 16, 67.2],
      ["a phone on its side, the picture centred", { x: 70, y: 0, width: 488, height: 366 }, { width: 628, height: 366 }, 13, 54.6],
      ["a wide short picture: the height decides", { x: 0, y: 10, width: 900, height: 200 }, { width: 900, height: 220 }, 16, 40],
    ];
    for (const [name, box, stage, em, size] of cases) {
      const p = ButtonsPlace(box, stage, em);
      assert.ok(Math.abs(p.button - size) < 0.01, `${name}: a button of ${p.button}`);
      const right = stage.width - p.right;
      const bottom = stage.height - p.bottom;
      const left = right - 3 * p.button - 2 * p.gap;
      const top = bottom - 2 * p.button - p.gap;
      assert.ok(right <= box.x + box.width && bottom <= box.y + box.height, `${name}: inside the picture's corner`);
      assert.ok(left >= box.x + box.width / 2 && top >= box.y, `${name}: clear of the stick's half (left ${left}, top ${top})`);
    }
  });
});

// Which keys the page keeps for itself (P, F2, F11 unless bound elsewhere; P typed while a line is
// read) is the key table's: tests/keys_test.cpp and tests/key_bindings_test.cpp.
