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

describe("a flight in a link", async () => {
  const { FlightFromFragment, FlightLink, kLinkLimit } = await import("../../../src/frontends/web/shell/links.js");
  const base = "http://localhost:8070/?log=state";
  const Fragment = (link) => link.slice(link.indexOf("#"));
  const Text = (bytes) => new TextDecoder().decode(bytes);

  it("carries a recording to the page that opens it, byte for byte", async () => {
    const still = "# seed 4242\n# voxflight 1.0.0 format 2\n" + "3000 320 100 - none\n# check 3000 0123456789abcdef\n";
    let turning = "# seed 9\n";
    for (let i = 0; i < 300; ++i) turning += `${1 + (i % 7)} ${320 + ((i * 37) % 200)} ${100 - (i % 40)} ${i % 3 ? "-" : "L"} none\n`;
    for (const text of [still, turning, "# seed 1\n# a comment in UTF-8: \u00e9\u4e2d\n1 320 100 - code:35\n"]) {
      const { link, too_long } = await FlightLink(base, text);
      assert.equal(too_long, undefined, text.slice(0, 40));
      assert.ok(link.startsWith(base + "#flight="), link.slice(0, 60));
      assert.match(Fragment(link), /^#flight=[A-Za-z0-9_-]+$/, "nothing in the link a chat program would break");
      assert.equal(Text(await FlightFromFragment(Fragment(link), 8 << 20)), text);
    }
  });

  it("offers no link past the limit, and refuses fragments that hold no flight", async () => {
    // Random input does not compress: 3000 frames of it make too long a link.
    let noisy = "# seed 1\n";
    let state = 12345;
    for (let i = 0; i < 3000; ++i) {
      state = (state * 1103515245 + 12345) % 2147483648;
      noisy += `1 ${state % 631} ${(state >> 10) % 200} - none\n`;
    }
    const { link, too_long } = await FlightLink(base, noisy);
    assert.equal(link, undefined);
    assert.ok(too_long > kLinkLimit, `${too_long}`);
    assert.equal(await FlightFromFragment("", 8 << 20), null);
    assert.equal(await FlightFromFragment("#settings", 8 << 20), null);
    await assert.rejects(FlightFromFragment("#flight=not-deflated", 8 << 20));
    const { link: short } = await FlightLink(base, "# seed 1\n" + "1 320 100 - none\n".repeat(1000));
    await assert.rejects(FlightFromFragment(Fragment(short), 1000), /more than a recording may/);
  });
});
