// The browser page in the system's Chromium: it runs and draws, takes keys, pointer and buttons,
// ends on Escape and starts again, and with a fixed seed and no input its picture after N passes
// is the replay tool's, pixel for pixel. Configured by run.sh through the environment.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { describe, it } from "node:test";

import { Differences, OpenPage, Picture, Pixel, RunUntil, Same, Share, WaitForFrames, artifacts, kHeight, kWidth, replay } from "./harness.mjs";
import { ReadRgbPng } from "./png.mjs";
// Recording and playback, pause, crosshair, messages, touch and gamepad: in the same browser.
import "./play_test.mjs";
import "./stored_settings_test.mjs";
// The sound, through Web Audio.
import "./sound_test.mjs";
// The page at the screen sizes players use.
import "./layout_test.mjs";
// What is drawn over the picture: the shot and the corner.
import "./overlay_test.mjs";
// The picture at a render scale, and its auto choice.
import "./scale_test.mjs";

const kSky = [4, 255, 255];
const kMapPanel = [0, 0, 69];
const kBlack = [0, 0, 0];
// The tactical map panel, columns 3..94, rows 20..110.
const kPanel = { left: 3, top: 20, right: 94, bottom: 110 };

const InPanel = (x, y) => x >= kPanel.left && x <= kPanel.right && y >= kPanel.top && y <= kPanel.bottom;
const OddOutsidePanel = (x, y) => x % 2 === 1 && !InPanel(x, y);

describe("the browser page", () => {
  it("draws the landscape with the sky and the map panel, also on the enlarged canvas", async () => {
    const { page, Check, Close } = await OpenPage("?seed=777");
    await WaitForFrames(page, 10);
    const rgb = await Picture(page);
    assert.deepEqual(Pixel(rgb, 160, 0), kSky, "sky at the top centre");
    assert.ok(Share(rgb, kSky, (x, y) => y === 0 && x % 2 === 0) > 0.5, "the top row is mostly sky");
    // The renderer of the first mode writes even columns only, so the panel shows on the odd ones.
    assert.ok(Share(rgb, kMapPanel, (x, y) => InPanel(x, y) && x % 2 === 1) > 0.95, "map panel in the upper left");
    // The visible canvas holds the same picture enlarged by a whole factor, nearest-neighbour.
    const shown = await page.evaluate(
      ([w, h, points]) => {
        const canvas = document.getElementById("screen");
        const scale = canvas.width / w;
        const context = canvas.getContext("2d");
        return {
          scale,
          ratio: canvas.width / canvas.height,
          box: canvas.getBoundingClientRect().width / canvas.getBoundingClientRect().height,
          pixels: points.map(([x, y]) => {
            const d = context.getImageData(x * scale + (scale >> 1), y * scale + (scale >> 1), 1, 1).data;
            return [d[0], d[1], d[2]];
          }),
          tall: canvas.height / h,
        };
      },
      [kWidth, kHeight, [[160, 0], [5, 25], [161, 150], [100, 150]]],
    );
    assert.ok(Number.isInteger(shown.scale) && shown.scale >= 1 && shown.scale === shown.tall, `prescale ${shown.scale}`);
    assert.ok(Math.abs(shown.box - 4 / 3) < 0.01, `shown at 4:3, not ${shown.box}`);
    for (const [i, [x, y]] of [[160, 0], [5, 25], [161, 150], [100, 150]].entries()) {
      assert.deepEqual(shown.pixels[i], Pixel(rgb, x, y), `enlarged canvas at (${x}, ${y})`);
    }
    Check();
    await Close();
  });

  it('fills the odd columns after "y"', async () => {
    const { page, Check, Close } = await OpenPage("?seed=777");
    await WaitForFrames(page, 5);
    const before_key = await Picture(page);
    assert.ok(Share(before_key, kBlack, OddOutsidePanel) > 0.99, "the first mode leaves odd columns black");
    await page.keyboard.press("y");
    await WaitForFrames(page, 3);
    const after_key = await Picture(page);
    assert.ok(Share(after_key, kBlack, OddOutsidePanel) < 0.05, "every column drawn after y");
    Check();
    await Close();
  });

  it("steers the mouse driver with the captured pointer and takes its buttons", async () => {
    const { page, Check, Close } = await OpenPage("?seed=777");
    await WaitForFrames(page, 5);
    const box = await page.locator("#screen").boundingBox();
    let at = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    await page.mouse.click(at.x, at.y);
    await page.waitForFunction(() => document.pointerLockElement === document.getElementById("screen"));
    const Move = async (dx, dy) => {
      at = { x: at.x + dx, y: at.y + dy };
      await page.mouse.move(at.x, at.y, { steps: 4 });
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
      return page.evaluate(() => window.voxflight.mouse());
    };
    // The driver's range is 0..630 by 0..199 and crossing the picture sweeps it.
    assert.deepEqual(await page.evaluate(() => window.voxflight.mouse()), { x: 320, y: 100 });
    const right = await Move(box.width / 4, 0);
    assert.ok(Math.abs(right.x - (320 + 631 / 4)) <= 2 && right.y === 100, `a quarter width right: ${JSON.stringify(right)}`);
    const down = await Move(-box.width / 4, box.height / 4);
    assert.ok(Math.abs(down.x - 320) <= 2 && Math.abs(down.y - 150) <= 2, `back, a quarter height down: ${JSON.stringify(down)}`);
    const clamped = await Move(0, box.height);
    assert.equal(clamped.y, 199, "held at the bottom of the range");
    const centre = await Move(0, -(box.height * 99) / 200);
    assert.ok(Math.abs(centre.y - 100) <= 3, `centre again: ${JSON.stringify(centre)}`);

    // The left button raises the horizon by a row each pass, the right one lowers it: the sky
    // shrinks and grows.
    const SkyRows = (rgb) => {
      let n = 0;
      for (let y = 0; y < kHeight; ++y) if (Same(Pixel(rgb, 200, y), kSky)) ++n;
      return n;
    };
    const level = SkyRows(await Picture(page));
    await page.mouse.down({ button: "left" });
    await WaitForFrames(page, 20);
    await page.mouse.up({ button: "left" });
    await WaitForFrames(page, 2);
    const raised = SkyRows(await Picture(page));
    assert.ok(raised < level - 10, `left button: sky rows ${level} -> ${raised}`);
    await page.mouse.down({ button: "right" });
    await WaitForFrames(page, 40);
    await page.mouse.up({ button: "right" });
    await WaitForFrames(page, 2);
    const lowered = SkyRows(await Picture(page));
    assert.ok(lowered > raised + 10, `right button: sky rows ${raised} -> ${lowered}`);
    Check();
    await Close();
  });

  it("says which query numbers it ignores, and takes the largest seed and a hold", async () => {
    // [query, the notes, the seed in force (null: the clock's), passes held at (null: runs on)]
    const cases = [
      ["?seed=16777215&hold=5", "", 16777215, 5],
      ["?seed=0&hold=0", "", 0, 0],
      ["?seed=16777216&hold=1e3", "seed=16777216 is not a whole number from 0 to 16777215; ignored. " +
        "hold=1e3 is not a whole number from 0 to 999999999; ignored.", null, null],
      ["?seed=-1", "seed=-1 is not a whole number from 0 to 16777215; ignored.", null, null],
      ["?seed=&hold=%2B3", "seed= is not a whole number from 0 to 16777215; ignored. " +
        "hold=+3 is not a whole number from 0 to 999999999; ignored.", null, null],
    ];
    for (const [query, notes, seed, hold] of cases) {
      const { page, Check, Close } = await OpenPage(query);
      if (hold === null) await WaitForFrames(page, 3);
      else await page.waitForFunction(() => window.voxflight.held, null, { timeout: 5000 });
      assert.equal(await page.locator("#notes").innerText(), notes, query);
      if (seed !== null) assert.equal(await page.evaluate(() => window.voxflight.seed()), seed, query);
      if (hold !== null) assert.equal(await page.evaluate(() => window.voxflight.frames), hold, query);
      Check();
      await Close();
    }
  });

  it("shows its own figures with ?stats=1, on the page's clock, and none without", async () => {
    const { page, Check, Close } = await OpenPage("?seed=777&stats=1", { clock: true });
    const Stats = () => page.evaluate(() => document.getElementById("stats")?.textContent ?? "");
    await RunUntil(page, () => (document.getElementById("stats")?.textContent ?? "") !== "");
    const first = await Stats();
    // A second more of display frames 16 ms apart: about 62.5 of them, and 70 passes.
    await RunUntil(page, (text) => document.getElementById("stats").textContent !== text, first);
    const shown = await Stats();
    const m = /^step (\d+\.\d{3}) ms, present (\d+\.\d{3}) ms \(drawn (\d+\.\d{3}) ms\), (\d+\.\d) fps, (\d+\.\d) passes\/s, scale 1$/.exec(shown);
    assert.ok(m !== null, shown);
    assert.ok(Math.abs(Number(m[4]) - 62.5) <= 1, `display frames a second: ${shown}`);
    assert.ok(Math.abs(Number(m[5]) - 70) <= 1, `passes a second: ${shown}`);
    Check();
    await Close();

    const plain = await OpenPage("?seed=777");
    await WaitForFrames(plain.page, 5);
    assert.equal(await plain.page.evaluate(() => document.getElementById("stats")), null);
    plain.Check();
    await plain.Close();
  });

  it("ends on Escape, says so, and starts again", async () => {
    const { page, Check, Close } = await OpenPage("?seed=777");
    await WaitForFrames(page, 5);
    const box = await page.locator("#screen").boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    await page.waitForFunction(() => document.pointerLockElement !== null);
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => window.voxflight.ended, null, { timeout: 5000 });
    const message = page.locator("#ended");
    assert.ok(await message.isVisible(), "the end message shows");
    assert.match(await message.innerText(), /The game has ended/);
    assert.equal(await page.evaluate(() => document.pointerLockElement), null, "the pointer is free");
    await page.screenshot({ path: path.join(artifacts, "ended.png") });
    const frames = await page.evaluate(() => window.voxflight.frames);
    await page.waitForTimeout(200);
    assert.equal(await page.evaluate(() => window.voxflight.frames), frames, "no passes after the end");

    await page.getByRole("button", { name: "Start again" }).click();
    await page.waitForFunction(() => !window.voxflight.ended && window.voxflight.frames >= 5, null, { timeout: 5000 });
    assert.ok(await message.isHidden(), "the end message is gone");
    await page.screenshot({ path: path.join(artifacts, "started-again.png") });
    Check();
    await Close();
  });

  // The replay tool runs the same passes headless: the mouse at (320, 100), no buttons, no key.
  function Replay(seed, passes, dir) {
    const script = path.join(dir, "script.txt");
    writeFileSync(script, "1 320 100 - none\n".repeat(passes));
    const png = path.join(dir, "last.png");
    const dump = path.join(dir, "dump");
    execFileSync(replay, ["--seed", String(seed), "--script", script, "--dump", dump, "--png", png]);
    const frame = readFileSync(path.join(dump, `${String(passes).padStart(5, "0")}.raw`));
    return { framebuffer: frame, palette: readFileSync(path.join(dump, "palette.raw")), picture: ReadRgbPng(png) };
  }

  for (const { seed, passes } of [
    { seed: 12345, passes: 30 },
    { seed: 0, passes: 0 },
    { seed: 16777215, passes: 75 },
  ]) {
    it(`matches the replay tool for seed ${seed} after ${passes} passes, pixel for pixel`, async () => {
      const dir = mkdtempSync(path.join(tmpdir(), "voxflight-browser-"));
      try {
        const expected = Replay(seed, passes, dir);
        const { page, Check, Close } = await OpenPage(`?seed=${seed}&hold=${passes}&input=none`);
        // With input=none the page must ignore all of this, Escape included.
        await page.keyboard.press("y");
        await page.keyboard.press("Escape");
        await page.mouse.click(300, 300);
        await page.waitForFunction(() => window.voxflight.held, null, { timeout: 15000 });
        await page.waitForTimeout(150);
        const state = await page.evaluate(() => ({ frames: window.voxflight.frames, ended: window.voxflight.ended }));
        assert.deepEqual(state, { frames: passes, ended: false }, "held still after exactly the passes asked for");
        const framebuffer = await page.evaluate(() => window.voxflight.framebuffer());
        const palette = await page.evaluate(() => window.voxflight.palette());
        assert.equal(framebuffer.length, kWidth * kHeight);
        assert.equal(Differences(framebuffer, expected.framebuffer), "", "framebuffer");
        assert.equal(Differences(palette, expected.palette), "", "palette");
        const rgb = await Picture(page);
        assert.equal(expected.picture.width, kWidth);
        assert.equal(expected.picture.height, kHeight);
        assert.equal(Differences(rgb, expected.picture.rgb), "", "canvas RGB against the replay PNG");
        await page.screenshot({ path: path.join(artifacts, `held-seed${seed}-passes${passes}.png`) });
        Check();
        await Close();
      } finally {
        rmSync(dir, { recursive: true, force: true });
      }
    });
  }
});
