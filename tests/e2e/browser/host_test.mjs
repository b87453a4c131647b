// What the page adds around the game's frame, without a browser: pausing, the message echo and
// hit count, the crosshair's bars and the query parameters. (The saved settings are the settings
// table's, tested with it in C++ and on the page in stored_settings_test.mjs.)
import assert from "node:assert/strict";
import { describe, it } from "node:test";

import { CrosshairBars } from "../../../src/frontends/web/shell/crosshair.js";
import { MessageEcho, kEchoMs } from "../../../src/frontends/web/shell/messages.js";
import { ParseOptions } from "../../../src/frontends/web/shell/options.js";
import { PauseState } from "../../../src/frontends/web/shell/pause.js";

describe("pause", () => {
  it("follows P, lost focus and resuming", () => {
    // [event, argument, paused after it]
    const steps = [
      ["toggle", null, true],
      ["toggle", null, false],
      ["lost", true, true],
      ["lost", true, true],
      ["toggle", null, false],
      ["lost", false, false],  // the setting is off: lost focus changes nothing
      ["toggle", null, true],
      ["lost", false, true],  // nor does it resume
      ["resume", null, false],
      ["resume", null, false],
    ];
    const pause = new PauseState();
    assert.equal(pause.paused, false, "a game starts running");
    steps.forEach(([event, arg, paused], i) => {
      const returned = event === "toggle" ? pause.Toggle() : event === "lost" ? pause.FocusLost(arg) : pause.Resume();
      assert.equal(returned, paused, `step ${i}: ${event}`);
      assert.equal(pause.paused, paused, `step ${i}: ${event}`);
    });
  });
});

describe("message echo", () => {
  // Passes 1/70 s apart: [message, timer after the pass].
  function Run(passes, start = 0) {
    const echo = new MessageEcho();
    const shown = [];
    passes.forEach(([message, timer], i) => {
      const t = start + (i * 1000) / 70;
      echo.Pass(message, timer, t);
      shown.push(echo.Shown(t));
    });
    return { echo, shown };
  }

  it("shows a message for two seconds after the game last set it", () => {
    // A hit: the game shows it for 10 passes (the timer after each pass 9..0).
    const passes = [["", 0]];
    for (let t = 9; t >= 0; --t) passes.push(["Target terminated", t]);
    const { echo, shown } = Run(passes);
    assert.equal(shown[0], "");
    assert.ok(shown.slice(1).every((s) => s === "Target terminated"));
    const set_at = 1000 / 70;
    assert.equal(echo.Shown(set_at + kEchoMs - 1), "Target terminated", "still there just before two seconds");
    assert.equal(echo.Shown(set_at + kEchoMs), "", "gone after two seconds");
    assert.equal(echo.hits, 1);
  });

  it("keeps a warning held at its limit, and counts every hit once", () => {
    const passes = [];
    for (let i = 0; i < 200; ++i) passes.push(["Warning: Ground Contact", 9]);  // set again every pass
    const { echo, shown } = Run(passes);
    assert.ok(shown.every((s) => s === "Warning: Ground Contact"));
    assert.equal(echo.Shown((199 * 1000) / 70 + kEchoMs - 1), "Warning: Ground Contact", "two seconds from the last pass");
    assert.equal(echo.hits, 0, "warnings are not hits");

    // Hits two passes apart (the laser's reload), and one replacing a warning.
    const { echo: hits } = Run([
      ["Target terminated", 9],
      ["Target terminated", 8],
      ["Target terminated", 9],
      ["Target terminated", 8],
      ["Warning: Radar Detection", 9],
      ["Target terminated", 9],
      ["Target terminated", 8],
      ["Target terminated", 7],
    ]);
    assert.equal(hits.hits, 3);
    assert.equal(hits.Shown(10000), "", "long gone");
  });
});

describe("crosshair", () => {
  // The aimed pixel (160, 100) is the box the bars frame: [left, right, up, down].
  function Check(area, expected_box) {
    const [left, right, up, down] = CrosshairBars(area);
    const box = { x: up.x, y: left.y, width: up.width, height: left.height };
    assert.deepEqual(box, expected_box, `aimed pixel for ${JSON.stringify(area)}`);
    assert.equal(left.y, right.y);
    assert.equal(up.x, down.x);
    assert.equal(left.width, right.width);
    assert.equal(up.height, down.height);
    // Symmetric around the aimed pixel, with a gap.
    assert.equal(box.x - (left.x + left.width), right.x - (box.x + box.width));
    assert.equal(box.y - (up.y + up.height), down.y - (box.y + box.height));
    assert.ok(right.x > box.x + box.width && down.y > box.y + box.height, "a gap leaves the aimed pixel free");
    return { left, up };
  }

  it("frames the aimed pixel at every scale, scaled with the picture", () => {
    const one = Check({ x: 0, y: 0, width: 320, height: 200 }, { x: 160, y: 100, width: 1, height: 1 });
    assert.deepEqual([one.left.width, one.up.height], [7, 7]);
    const three = Check({ x: 0, y: 60, width: 960, height: 600 }, { x: 480, y: 360, width: 3, height: 3 });
    assert.deepEqual([three.left.width, three.up.height], [21, 21]);
    // 4:3 shape: pixels taller than wide.
    const tall = Check({ x: 40, y: 0, width: 1280, height: 960 }, { x: 680, y: 480, width: 4, height: 5 });
    assert.deepEqual([tall.left.width, tall.up.height], [28, 34]);
    Check({ x: 3, y: 7, width: 1707, height: 1280 }, { x: 857, y: 647, width: 5, height: 6 });
  });
});

describe("query parameters for recordings", () => {
  it("plays only a file served beside the page", () => {
    const cases = [
      ["?play=flight.txt", "flight.txt"],
      ["?play=recordings/first-flight_2.txt", "recordings/first-flight_2.txt"],
      ["?play=./flight.txt", "./flight.txt"],
      ["?play=../secret.txt", null],
      ["?play=a/../../b.txt", null],
      ["?play=//elsewhere.example/x.txt", null],
      ["?play=https://elsewhere.example/x.txt", null],
      ["?play=/etc/passwd", null],
      ["?play=", null],
      ["", null],
    ];
    for (const [search, play] of cases) assert.equal(ParseOptions(search).play, play, search);
    assert.equal(ParseOptions("?play=../x").errors.length, 1);
    assert.equal(ParseOptions("?log=state").log_state, true);
    assert.equal(ParseOptions("?log=all").errors.length, 1);
  });
});
