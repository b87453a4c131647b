// The page's controls without a browser: the touch stick's geometry. (The stick's and the gamepad's mapping are the module's, tested in C++ with the
// window's: gamepad_test.cpp and polled_pad_test.cpp.)
import assert from "node:assert/strict";
import { describe, it } from "node:test";

import { ButtonsPlace, InStickHalf, StickRadius, TouchAxes } from "../../../src/frontends/web/shell/touch.js";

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
    const Axes = (dx, dy) => TouchAxes(origin, { x: origin.x + dx, y: origin.y + dy }, r);
    assert.deepEqual(Axes(0, 0), { x: 0, y: 0 });
    assert.deepEqual(Axes(45, 0), { x: 1, y: 0 });
    assert.deepEqual(Axes(-90, 0), { x: -2, y: 0 }, "beyond the radius: past full deflection, which the mapping holds at the edge");
    assert.deepEqual(Axes(0, -45), { x: 0, y: -1 }, "up is forward, as on a gamepad");
    assert.deepEqual(Axes(0, 4.5), { x: 0, y: 0.1 });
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
// read) and the arrows' digits while flying are the key table's: tests/keys_test.cpp and
// tests/key_bindings_test.cpp.
