// What the page adds around the game's frame, without a browser: the saved settings and the
// query parameters. (The pause, the message echo and hit count and the crosshair's bars are the
// module's, tested in C++ with the window's: pause_test.cpp, message_echo_test.cpp,
// crosshair_test.cpp.)
import assert from "node:assert/strict";
import { describe, it } from "node:test";

import { ParseOptions } from "../../../src/frontends/web/shell/options.js";
import { CheckSetting, DefaultSettings, ParseSettings, SettingsText } from "../../../src/frontends/web/shell/settings.js";

describe("settings", () => {
  it("starts from the window's defaults", () => {
    assert.deepEqual(DefaultSettings(), {
      "mouse-sensitivity": 1.0,
      invert: false,
      deadzone: 0.15,
      "button-layout": "triggers",
      "pause-on-focus-loss": true,
      crosshair: true,
      "start-mode": 1,
      volume: 70,
      sound: true,
    });
    assert.deepEqual(ParseSettings(null), { settings: DefaultSettings(), errors: [] });
  });

  it("keeps good values and the default for every bad one, saying which", () => {
    const text = JSON.stringify({
      "mouse-sensitivity": 2.5,
      invert: true,
      deadzone: 0.95,
      "button-layout": "bumpers",
      crosshair: false,
      "start-mode": 2.5,
      colour: "red",
    });
    const { settings, errors } = ParseSettings(text);
    assert.deepEqual(settings, { ...DefaultSettings(), "mouse-sensitivity": 2.5, invert: true, crosshair: false });
    assert.equal(errors.length, 4);
    assert.match(errors.join("|"), /deadzone: 0.95.*0.15 applies/);
    assert.match(errors.join("|"), /unknown setting "colour"/);
    for (const bad of ["{", "[1]", "3", "null"]) {
      const parsed = ParseSettings(bad);
      assert.deepEqual(parsed.settings, DefaultSettings(), bad);
      assert.equal(parsed.errors.length, 1, bad);
    }
  });

  it("takes each setting's range and no more", () => {
    const cases = [
      ["mouse-sensitivity", 0.1, 0.1],
      ["mouse-sensitivity", 10, 10],
      ["mouse-sensitivity", 0.09, undefined],
      ["mouse-sensitivity", NaN, undefined],
      ["mouse-sensitivity", "2", undefined],
      ["deadzone", 0, 0],
      ["deadzone", 0.9, 0.9],
      ["deadzone", -0.01, undefined],
      ["start-mode", 8, 8],
      ["start-mode", 0, undefined],
      ["start-mode", 9, undefined],
      ["invert", "true", undefined],
      ["button-layout", "shoulders", "shoulders"],
      ["seed", 5, undefined],
    ];
    for (const [name, value, expected] of cases) assert.equal(CheckSetting(name, value), expected, `${name} ${value}`);
  });

  it("saves only what differs from the defaults, and reads it back", () => {
    assert.equal(SettingsText(DefaultSettings()), "{}");
    const changed = { ...DefaultSettings(), deadzone: 0.3, "start-mode": 2, "pause-on-focus-loss": false };
    assert.equal(SettingsText(changed), '{"deadzone":0.3,"pause-on-focus-loss":false,"start-mode":2}');
    assert.deepEqual(ParseSettings(SettingsText(changed)), { settings: changed, errors: [] });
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
