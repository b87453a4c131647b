// What the page adds around the game's frame, without a browser: the query parameters. (The
// pause, the message echo and hit count and the crosshair's bars are the module's, tested in C++
// with the window's: pause_test.cpp, message_echo_test.cpp, crosshair_test.cpp; so are the saved
// settings, by the settings table: settings_test.cpp, and on the page stored_settings_test.mjs.)
import assert from "node:assert/strict";
import { describe, it } from "node:test";

import { ParseOptions } from "../../../src/frontends/web/shell/options.js";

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
