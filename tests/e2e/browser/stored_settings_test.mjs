// What the browser has kept for the page's settings, whatever it is: the page starts and flies,
// keeps the default of every setting the stored value cannot give, and says in the settings
// panel's note one line for each thing it could not take.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { describe, it } from "node:test";

import { OpenPage, WaitForFrames, replay } from "./harness.mjs";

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
    const { page, Check, Close } = await OpenPage("?seed=5", { scale: null });
    const fresh = await Visit(page, null);
    const defaults = fresh.settings;
    const names = await page.evaluate(() => Object.getOwnPropertyNames(Object.prototype));
    assert.deepEqual(fresh.lines, [], "nothing stored, nothing to say");
    assert.ok(names.includes("constructor") && names.includes("__proto__"), names.join(" "));

    // [what is stored, the settings that differ from the defaults, the note's lines]
    const cases = [];
    for (const name of names) {
      // As a name alone, and beside a good row that must still be taken.
      const unknown = `${name}: no such setting; ignored.`;
      cases.push([`{${JSON.stringify(name)}:1}`, {}, [unknown]]);
      cases.push([`{"invert":true,${JSON.stringify(name)}:{"0":"real"}}`, { invert: true }, [unknown]]);
    }
    cases.push(
      [
        JSON.stringify({ "mouse-sensitivity": 2.5, deadzone: 0.95, "button-layout": "bumpers", crosshair: false, "start-mode": 2.5, colour: "red" }),
        { "mouse-sensitivity": 2.5, crosshair: false },
        [
          'deadzone: "0.95" is out of range 0..0.9; keeping 0.15.',
          'button-layout: "bumpers" is not one of triggers shoulders; keeping triggers.',
          'start-mode: "2.5" is not a whole number; keeping 1.',
          "colour: no such setting; ignored.",
        ],
      ],
      ["{", {}, ["the saved settings are not valid JSON; the defaults apply."]],
      ["[1]", {}, ["the saved settings are not an object; the defaults apply."]],
      ["3", {}, ["the saved settings are not an object; the defaults apply."]],
      ["null", {}, ["the saved settings are not an object; the defaults apply."]],
      ['"text"', {}, ["the saved settings are not an object; the defaults apply."]],
      // Settings of the window only, and values of the wrong type.
      ['{"seed":5,"fullscreen":true}', {}, ["seed: no such setting; ignored.", "fullscreen: no such setting; ignored."]],
      ['{"crosshair":"off","deadzone":0.3}', { crosshair: false, deadzone: 0.3 }, []],
      ['{"invert":null}', {}, ['invert: "null" is not true or false; keeping false.']],
      ["{}", {}, []],
    );

    for (const [stored, changed, lines] of cases) {
      const visit = await Visit(page, stored);
      assert.doesNotMatch(visit.status, /Loading/, `${stored}: the page started`);
      assert.deepEqual(visit.settings, { ...defaults, ...changed }, `${stored}: settings`);
      assert.deepEqual(visit.lines, lines, stored);
    }
    Check();
    await Close();
  });

  it("bind keys: the bound key gives its action's keystroke, a clash is said and undone, and the recording replays state for state", async () => {
    const stored = JSON.stringify({ "key-fire": "f", "key-mode-2": "w", "key-map": "x", "key-pause": "k" });
    const init = { content: `localStorage.setItem(${JSON.stringify(kStorageKey)}, ${JSON.stringify(stored)});` };
    const { page, Check, Close } = await OpenPage("?seed=31&log=state", { init, scale: null });
    await WaitForFrames(page, 3);
    await page.click("#settings summary");
    assert.deepEqual((await page.locator("#settings-note").innerText()).split("\n"), [
      'key-map: "x" is key-mode-1\'s key too; both keep their defaults, m and x.',
    ]);
    assert.equal(await page.locator('input[name="key-fire"]').inputValue(), "f", "the panel shows the binding");
    assert.equal(await page.locator('input[name="key-map"]').inputValue(), "m", "and the default after the clash");
    await page.evaluate(() => document.activeElement.blur());
    for (const key of ["w", "f", "y", "x", "m", "p"]) {
      await page.keyboard.press(key);
      await WaitForFrames(page, 2);
    }
    await page.keyboard.press("k");
    assert.equal(await page.evaluate(() => window.voxflight.paused()), true, "k pauses");
    await page.keyboard.press("k");
    // Rebound in the panel: the fire key moves back to space.
    await page.fill('input[name="key-fire"]', "space");
    await page.press('input[name="key-fire"]', "Enter");
    await page.evaluate(() => document.activeElement.blur());
    await page.keyboard.press(" ");
    await WaitForFrames(page, 2);
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => window.voxflight.ended, null, { timeout: 5000 });
    const recording = await page.evaluate(() => window.voxflight.recording());
    const keys = recording.split("\n").filter((l) => /^\d/.test(l)).map((l) => l.split(" ")[4]).filter((k) => k !== "none");
    assert.deepEqual(keys, ["y", "space", "x", "m", "p", "space", "esc"], "w f y x m p k k space Escape");
    const stored_after = await page.evaluate((key) => localStorage.getItem(key), kStorageKey);
    assert.deepEqual(JSON.parse(stored_after), { "key-mode-2": "w", "key-pause": "k" }, "only what differs is kept");

    const dir = mkdtempSync(path.join(tmpdir(), "voxflight-keys-"));
    try {
      const script = path.join(dir, "keys.txt");
      writeFileSync(script, recording, "latin1");
      const states = path.join(dir, "states.jsonl");
      execFileSync(replay, ["--script", script, "--state", states]);
      const expected = readFileSync(states, "utf8").split("\n").filter((l) => l !== "");
      const flown = (await page.evaluate(() => window.voxflight.stateLog())).split("\n").filter((l) => l !== "");
      assert.equal(flown.length, expected.length, "as many passes");
      assert.ok(flown.every((line, i) => line === expected[i]), "the replay tool gives the page's states");
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
    Check();
    await Close();
  });
});
