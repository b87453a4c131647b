// What the browser has kept for the page's settings, whatever it is: the page starts and flies,
// keeps the default of every setting the stored value cannot give, and says in the settings
// panel's note one line for each thing it could not take.
import assert from "node:assert/strict";
import { describe, it } from "node:test";

import { OpenPage, WaitForFrames } from "./harness.mjs";

const kStorageKey = "voxflight.settings";

// On an open page: stores `stored` (null: nothing) and loads the page again; what it shows then.
async function Visit(page, stored) {
  await page.evaluate(
    ([key, text]) => (text === null ? localStorage.removeItem(key) : localStorage.setItem(key, text)),
    [kStorageKey, stored],
  );
  await page.reload();
  await page.waitForFunction(() => window.voxflight !== undefined);
  await WaitForFrames(page, 3);
  await page.click("#settings summary");
  const note = await page.locator("#settings-note").innerText();
  return {
    settings: await page.evaluate(() => window.voxflight.settings()),
    status: await page.locator("#status").innerText(),
    lines: note === "" ? [] : note.split("\n"),
  };
}

describe("stored settings", () => {
  it("start the page whatever they hold, keep the defaults and say one line for each bad row", async () => {
    const { page, Check, Close } = await OpenPage("?seed=5");
    const fresh = await Visit(page, null);
    const defaults = fresh.settings;
    const names = await page.evaluate(() => Object.getOwnPropertyNames(Object.prototype));
    assert.deepEqual(fresh.lines, [], "nothing stored, nothing to say");
    assert.ok(names.includes("constructor") && names.includes("__proto__"), names.join(" "));

    // [what is stored, the settings that differ from the defaults, one pattern for each line]
    const cases = [];
    for (const name of names) {
      // As a name alone, and beside a good row that must still be taken.
      cases.push([`{${JSON.stringify(name)}:1}`, {}, [new RegExp(`unknown setting "${name}"`)]]);
      cases.push([`{"invert":true,${JSON.stringify(name)}:{"0":"real"}}`, { invert: true }, [new RegExp(`unknown setting "${name}"`)]]);
    }
    cases.push(
      [
        JSON.stringify({ "mouse-sensitivity": 2.5, deadzone: 0.95, "button-layout": "bumpers", crosshair: false, "start-mode": 2.5, colour: "red" }),
        { "mouse-sensitivity": 2.5, crosshair: false },
        [/^deadzone: 0\.95 .*0\.15/, /^button-layout: "bumpers" .*"triggers"/, /^start-mode: 2\.5 .*1/, /unknown setting "colour"/],
      ],
      ["{", {}, [/not valid JSON/]],
      ["[1]", {}, [/not an object/]],
      ["3", {}, [/not an object/]],
      ["null", {}, [/not an object/]],
      ['"text"', {}, [/not an object/]],
      ["{}", {}, []],
    );

    for (const [stored, changed, lines] of cases) {
      const visit = await Visit(page, stored);
      assert.doesNotMatch(visit.status, /Loading/, `${stored}: the page started`);
      assert.deepEqual(visit.settings, { ...defaults, ...changed }, `${stored}: settings`);
      assert.equal(visit.lines.length, lines.length, `${stored}: ${JSON.stringify(visit.lines)}`);
      lines.forEach((pattern, i) => assert.match(visit.lines[i], pattern, `${stored}: line ${i + 1}`));
    }
    Check();
    await Close();
  });
});
