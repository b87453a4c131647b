// The picture at a render scale on the page: a recording played at scale N shows (and its
// screenshot saves) the replay tool's --render-scale N picture of it, pixel for pixel (at 1 the
// exact frame); auto settles at a
// scale the shown rectangle holds, lower on a slow device, and the page keeps running; the
// crosshair marks the same frame pixel at every scale.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, describe, it } from "node:test";

import { Differences, OpenPage, Picture, RunUntil, artifacts, kHeight, kWidth, replay } from "./harness.mjs";
import { ReadRgbPng } from "./png.mjs";

// From seed 777 to a hit: the map panel, the target's red and the message line in mode 1.
const kHitFlight = "# seed 777\n35 320 100 - 4\n40 320 100 - +\n200 320 100 - 8\n1 320 100 - space\n40 320 100 - none\n";
// Seed 4660 in mode 3 (every other column and row), turning right with the map shown.
const kSparseFlight = "# seed 4660\n1 320 100 - c\n60 400 104 - none\n";
// The turning flight, long enough for any measurement here.
const kTurning = "# seed 4660\n1 320 100 - m\n100000 420 100 - none\n";

let dir;
before(() => {
  dir = mkdtempSync(path.join(tmpdir(), "voxflight-scale-"));
});
after(() => rmSync(dir, { recursive: true, force: true }));

// The replay tool's picture of `flight` at `scale`.
function ReplayPicture(name, flight, scale) {
  const script = path.join(dir, `${name}.txt`);
  writeFileSync(script, flight);
  const png = path.join(dir, `${name}-${scale}.png`);
  execFileSync(replay, ["--script", script, "--render-scale", String(scale), "--png", png]);
  return ReadRgbPng(png);
}

// The scale of the page's picture now, and the rectangle the canvas is shown in (CSS pixels).
function Shown(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById("screen");
    const box = canvas.getBoundingClientRect();
    return { width: canvas.width, height: canvas.height, box: { x: box.x, y: box.y, width: box.width, height: box.height } };
  });
}

// The module's scripts the page loaded (each finds its .wasm beside it).
const ModuleScripts = (page) =>
  page.evaluate(() => [...document.scripts].map((s) => s.getAttribute("src")).filter((src) => src?.endsWith("voxflight.js")));

// The largest N whose 320N x 200N picture the box shows whole.
const Fits = (box) => Math.max(1, Math.min(Math.floor(box.width / kWidth), Math.floor(box.height / kHeight)));

// Plays `flight` to its end on a page with a standing clock; the picture then, and its size.
async function PlayToEnd(page, name, flight) {
  assert.ok(await page.evaluate(([text, n]) => window.voxflight.playRecording(text, n), [flight, name]));
  await RunUntil(page, () => window.voxflight.ended);
  return { rgb: await Picture(page), shown: await Shown(page) };
}

describe("the picture at a render scale", () => {
  for (const { name, flight, scale } of [
    { name: "hit", flight: kHitFlight, scale: 3 },
    { name: "hit", flight: kHitFlight, scale: 1 },
    { name: "sparse", flight: kSparseFlight, scale: 2 },
  ]) {
    it(`plays the ${name} flight at render-scale ${scale} to the replay tool's picture of it`, async () => {
      const { page, Check, Close } = await OpenPage("", { clock: true, scale });
      const seen = await PlayToEnd(page, name, flight);
      assert.deepEqual(await ModuleScripts(page), ["voxflight.js"], "the SIMD module's script");
      assert.deepEqual([seen.shown.width, seen.shown.height], [kWidth * scale, kHeight * scale], "the canvas's size");
      const expected = ReplayPicture(name, flight, scale);
      assert.equal(Differences(seen.rgb, expected.rgb), "", `canvas RGB against --render-scale ${scale} --png`);
      // The screenshot saves the same picture.
      const [download] = await Promise.all([page.waitForEvent("download"), page.click("#screenshot")]);
      const file = path.join(dir, `shot-${name}-${scale}.png`);
      await download.saveAs(file);
      const shot = ReadRgbPng(file);
      assert.deepEqual([shot.width, shot.height], [kWidth * scale, kHeight * scale], "the screenshot's size");
      assert.equal(Differences(shot.rgb, expected.rgb), "", "the screenshot against the replay tool's picture");
      await page.screenshot({ path: path.join(artifacts, `scale-${name}-${scale}.png`) });
      Check();
      await Close();
    });
  }

  // A browser that cannot run WebAssembly's vectors: the page loads the module built without them.
  for (const scale of [1, 3]) {
    it(`plays the hit flight at render-scale ${scale} without WebAssembly SIMD to the replay tool's picture`, async () => {
      const init = () => {
        WebAssembly.validate = () => false;
      };
      const { page, Check, Close } = await OpenPage("", { clock: true, scale, init });
      const seen = await PlayToEnd(page, "hit", kHitFlight);
      assert.deepEqual(await ModuleScripts(page), ["scalar/voxflight.js"], "the scalar module's script");
      assert.equal(Differences(seen.rgb, ReplayPicture("hit", kHitFlight, scale).rgb), "", `canvas RGB against --render-scale ${scale} --png`);
      Check();
      await Close();
    });
  }

  // Held still for 300 passes with the map hidden, then turning for 20.
  const kStillThenTurning = "# seed 4660\n1 320 100 - m\n299 320 100 - none\n20 420 100 - none\n";
  for (const scale of [1, 2]) {
    it(`puts a picture held still into the canvas once, and the next changed one, at render-scale ${scale}`, async () => {
      const init = () => {
        window.test_puts = 0;
        const put = CanvasRenderingContext2D.prototype.putImageData;
        CanvasRenderingContext2D.prototype.putImageData = function (...args) {
          if (this.canvas.id === "screen") ++window.test_puts;
          return put.apply(this, args);
        };
      };
      const { page, Check, Close } = await OpenPage("", { clock: true, scale, init });
      assert.ok(await page.evaluate((text) => window.voxflight.playRecording(text, "still"), kStillThenTurning));
      const Puts = () => page.evaluate(() => window.test_puts);
      await RunUntil(page, () => window.voxflight.frames >= 200);
      const puts = await Puts();
      await RunUntil(page, () => window.voxflight.frames >= 290);
      assert.equal(await Puts(), puts, "puts while the picture stayed the same");
      await RunUntil(page, () => window.voxflight.ended);
      assert.ok((await Puts()) > puts, "the turning pictures were put");
      const expected = ReplayPicture("still", kStillThenTurning, scale);
      assert.equal(Differences(await Picture(page), expected.rgb), "", `canvas RGB against --render-scale ${scale} --png`);
      Check();
      await Close();
    });
  }

  it("marks the same frame pixel with the crosshair at scale 1 and at scale 3", async () => {
    const marked = [];
    for (const scale of [1, 3]) {
      const { page, Check, Close } = await OpenPage("?seed=4660", { clock: true, scale });
      await RunUntil(page, () => window.voxflight.frames >= 5);
      const seen = await page.evaluate(() => {
        const canvas = document.getElementById("screen");
        const picture = canvas.getBoundingClientRect();
        const overlay = document.getElementById("overlay").getBoundingClientRect();
        return { bars: window.voxflight.crosshair(), picture: { x: picture.x, y: picture.y, width: picture.width, height: picture.height },
                 overlay: { x: overlay.x, y: overlay.y }, canvas: [canvas.width, canvas.height] };
      });
      assert.deepEqual(seen.canvas, [kWidth * scale, kHeight * scale]);
      assert.equal(seen.bars.length, 4, "four bars");
      // The middle of the cross, in the page's pixels, then in the canvas's and in the frame's.
      const x = seen.overlay.x + (Math.min(...seen.bars.map((b) => b.x)) + Math.max(...seen.bars.map((b) => b.x + b.width))) / 2;
      const y = seen.overlay.y + (Math.min(...seen.bars.map((b) => b.y)) + Math.max(...seen.bars.map((b) => b.y + b.height))) / 2;
      const column = Math.floor(((x - seen.picture.x) / seen.picture.width) * seen.canvas[0]);
      const row = Math.floor(((y - seen.picture.y) / seen.picture.height) * seen.canvas[1]);
      marked.push({ frame: [Math.floor(column / scale), Math.floor(row / scale)], picture: seen.picture });
      Check();
      await Close();
    }
    assert.deepEqual(marked[1], marked[0], "the same frame pixel, the picture in the same place");
  });

  it("says the picture's scale in the corner on request", async () => {
    const corners = new Map();
    for (const [scale, asked] of [[2, true], [3, true], [3, false]]) {
      const settings = JSON.stringify({ "render-scale": scale, "corner-scale": asked });
      const init = { content: `window.localStorage.setItem("voxflight.settings", ${JSON.stringify(settings)});` };
      const { page, Check, Close } = await OpenPage("?seed=4660", { init, clock: true });
      await RunUntil(page, () => window.voxflight.frames >= 5);
      await page.clock.runFor(50);
      const white = (await page.evaluate(() => window.voxflight.overPicture())).find((l) => l.colour === "rgb(255, 255, 255)");
      assert.equal(white !== undefined, asked, `render-scale ${scale}, corner-scale ${asked}`);
      if (asked) corners.set(scale, white.rects);
      Check();
      await Close();
    }
    assert.notDeepEqual(corners.get(2), corners.get(3), "the corner's text differs with the scale");
  });

  // The page as a desktop, a phone upright (its device pixels three to a CSS pixel) and a tablet
  // meet it: auto's cap counts device pixels, so a phone's sharp screen gets more than the frame.
  for (const { name, context } of [
    { name: "1280x720", context: {} },
    { name: "a 360x640 phone", context: { viewport: { width: 360, height: 640 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true } },
    { name: "a 390x844 phone", context: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true } },
    { name: "a 768x1024 tablet", context: { viewport: { width: 768, height: 1024 }, deviceScaleFactor: 2, hasTouch: true } },
  ]) {
    it(`settles with auto at the largest scale the shown picture holds while drawing is quick, on ${name}`, async () => {
      // The standing clock makes every drawing take no time.
      const { page, Check, Close } = await OpenPage("", { context, clock: true, scale: "auto" });
      const seen = await PlayToEnd(page, "hit", kHitFlight);
      const scale = seen.shown.width / kWidth;
      const ratio = context.deviceScaleFactor ?? 1;
      const device = { width: seen.shown.box.width * ratio, height: seen.shown.box.height * ratio };
      assert.equal(scale, Fits(device), `scale ${scale} in ${JSON.stringify(device)} device pixels`);
      assert.ok(scale >= 2, `the shown picture holds more than the exact frame: ${scale}`);
      assert.equal(Differences(seen.rgb, ReplayPicture("hit", kHitFlight, scale).rgb), "", "the replay tool's picture");
      Check();
      await Close();
    });
  }

  it("steps down with auto on a slow device to a scale it holds, and keeps running", async () => {
    const { page, context, Check, Close } = await OpenPage("", { scale: "auto" });
    await page.waitForFunction(() => window.voxflight.frames > 0);
    const cap = Fits((await Shown(page)).box);
    assert.ok(await page.evaluate((text) => window.voxflight.playRecording(text, "turning"), kTurning));
    // The page's processor made many times slower: the largest picture can no longer be drawn
    // 70 times a second.
    const cdp = await context.newCDPSession(page);
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 40 });
    const scales = [];
    let settled = null;
    for (let i = 0; i < 60 && settled === null; ++i) {
      await page.waitForTimeout(250);
      scales.push((await Shown(page)).width / kWidth);
      const last = scales.slice(-8);
      if (last.length === 8 && last.every((s) => s === last[0]) && last[0] < cap) settled = last[0];
    }
    assert.ok(settled !== null, `settled below ${cap}: ${scales.join(" ")}`);
    const frames = await page.evaluate(() => window.voxflight.frames);
    await page.waitForTimeout(1000);
    assert.ok((await page.evaluate(() => window.voxflight.frames)) > frames, "the flight goes on");
    assert.equal((await Shown(page)).width / kWidth, settled, "and stays at its scale");
    await page.screenshot({ path: path.join(artifacts, `scale-auto-slow-${settled}.png`) });
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
    Check();
    await Close();
  });
});
