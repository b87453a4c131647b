// The page's sound in Chromium: the audio context starts only with the player's first gesture,
// and the events of a flight (a shot, a hit) reach the audio graph, played by its worklet; the
// sound setting and F9 keep them from it.
import assert from "node:assert/strict";
import { describe, it } from "node:test";

import { OpenPage, WaitForFrames } from "./harness.mjs";

// From seed 777: 35 turns left, the horizon 40 rows up and 200 steps forward put a target under
// the crosshair as the shot comes (the hit flight of the recording tests).
const kHitFlight = "# seed 777\n35 320 100 - 4\n40 320 100 - +\n200 320 100 - 8\n1 320 100 - space\n40 320 100 - none\n";
const kShot = 0;
const kHit = 1;
// The mixer's wind at its loudest, at the default volume, is below this; a shot or a hit is above.
const kLouderThanWind = 0.2;

async function Sound(page) {
  return page.evaluate(() => window.voxflight.sound());
}

// Plays the hit flight to its end; the sound the page reports then.
async function PlayHitFlight(page) {
  assert.equal(await page.evaluate((text) => window.voxflight.playRecording(text, "hit.txt"), kHitFlight), true);
  await page.waitForFunction(() => window.voxflight.ended, null, { timeout: 20000 });
  // The worklet reports what it played about ten times a second.
  await page.waitForTimeout(300);
  return Sound(page);
}

describe("the page's sound", () => {
  it("starts with the first gesture, and a shot and a hit are played", async () => {
    const { page, Check, Close } = await OpenPage("?seed=777");
    await WaitForFrames(page, 10);
    assert.equal((await Sound(page)).state, "none", "no sound before a click, key or touch");
    await page.mouse.click(5, 5);  // beside the picture: a gesture, no capture
    await page.waitForFunction(() => window.voxflight.sound().state === "running", null, { timeout: 5000 });
    const heard = await PlayHitFlight(page);
    assert.equal(heard.started[kShot], 1);
    assert.equal(heard.started[kHit], 1);
    assert.ok(heard.loudest > kLouderThanWind, `the worklet played at most ${heard.loudest}`);
    Check();
    await Close();
  });

  it("goes silent while paused and sounds again after", async () => {
    const { page, Check, Close } = await OpenPage("?seed=777");
    await WaitForFrames(page, 3);
    await page.mouse.click(5, 5);
    await page.waitForFunction(() => window.voxflight.sound().state === "running", null, { timeout: 5000 });
    // Turning all the way: the wind blows.
    const turning = "# seed 777\n2000 320 100 - 4\n";
    assert.equal(await page.evaluate((text) => window.voxflight.playRecording(text, "turn.txt"), turning), true);
    await page.waitForFunction(() => window.voxflight.sound().lately > 0, null, { timeout: 5000 });
    await page.keyboard.press("P");
    assert.equal(await page.evaluate(() => window.voxflight.paused()), true);
    // The fade, then a report of the worklet's made all after it.
    await page.waitForTimeout(400);
    assert.equal((await Sound(page)).lately, 0, "silent while paused");
    await page.keyboard.press("P");
    await page.waitForFunction(() => window.voxflight.sound().lately > 0, null, { timeout: 5000 });
    Check();
    await Close();
  });

  it("plays nothing with the sound setting off or F9 pressed, though the events come", async () => {
    for (const turn_off of ["setting", "F9"]) {
      const { page, Check, Close } = await OpenPage("?seed=777");
      await WaitForFrames(page, 3);
      if (turn_off === "setting") {
        await page.click("#settings summary");
        await page.uncheck('input[name="sound"]');
        assert.equal(await page.evaluate(() => window.voxflight.settings().sound), false);
      } else {
        await page.keyboard.press("F9");
      }
      await page.waitForFunction(() => window.voxflight.sound().state === "running", null, { timeout: 5000 });
      const heard = await PlayHitFlight(page);
      assert.equal(heard.started[kShot], 1, turn_off);
      assert.equal(heard.started[kHit], 1, turn_off);
      assert.equal(heard.loudest, 0, `${turn_off}: the worklet played ${heard.loudest}`);
      Check();
      await Close();
    }
  });
});
