// What the page draws over its picture in Chromium: a shot's beams in the full-resolution view,
// whose landscape paints over the game's own, gone again after a moment, and never in the game's
// framebuffer; the pause in the picture's corner.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, describe, it } from "node:test";

import { Differences, OpenPage, RunPasses, RunUntil, artifacts, replay } from "./harness.mjs";
import { ReadRgbPng } from "./png.mjs";

const kBeamColour = 254;  // the game's palette entry for the beams, yellow
const Yellowish = ([r, g, b]) => r >= 160 && g >= 160 && b <= 110;

let dir;
before(() => {
  dir = mkdtempSync(path.join(tmpdir(), "voxflight-overlay-"));
});
after(() => rmSync(dir, { recursive: true, force: true }));

// The beams' layer: the one in the beams' yellow made of one-row rectangles.
function BeamLayer(layers) {
  return layers.find((l) => l.colour === "rgb(255, 255, 0)" && l.rects.length > 0 && l.rects.every((r) => r.height === 1));
}

describe("over the picture", () => {
  it("draws a shot's beams in mode 2 for a moment, never into the game's framebuffer", async () => {
    const init = () => window.localStorage.setItem("voxflight.settings", JSON.stringify({ "start-mode": 2 }));
    const { page, Check, Close } = await OpenPage("?seed=4660", { init, clock: true });
    await RunPasses(page, 10);
    assert.equal(BeamLayer(await page.evaluate(() => window.voxflight.overPicture())), undefined, "no beams before a shot");
    await page.keyboard.press("Space");
    await RunUntil(page, () => window.voxflight.overPicture().some((l) => l.colour === "rgb(255, 255, 0)"));
    const seen = await page.evaluate(() => {
      const layers = window.voxflight.overPicture();
      const beams = layers.find((l) => l.colour === "rgb(255, 255, 0)");
      // Pixels in the middle of every twentieth row of the beams.
      const pixels = beams.rects
        .filter((_, i) => i % 20 === 10)
        .map((r) => window.voxflight.overlayPixel(r.x + Math.floor(r.width / 2), r.y));
      return { layers, pixels, framebuffer: window.voxflight.framebuffer(), picture: window.voxflight.pictureRgb(),
               recording: window.voxflight.recording(), frames: window.voxflight.frames };
    });
    assert.ok(BeamLayer(seen.layers), "the beams are a layer of one-row rectangles");
    assert.ok(seen.pixels.length >= 10, `${seen.pixels.length} beam pixels sampled`);
    const lit = seen.pixels.filter((p) => Yellowish(p) && p[3] > 128).length;
    assert.equal(lit, seen.pixels.length, `overlay pixels on the beams: ${JSON.stringify(seen.pixels)}`);
    assert.equal(seen.framebuffer.filter((c) => c === kBeamColour).length, 0, "the framebuffer has no beam pixel in mode 2");
    // The page's own flight, replayed: the page's framebuffer (and its picture) is the game's.
    const script = path.join(dir, "shot.txt");
    writeFileSync(script, seen.recording);
    const png = path.join(dir, "shot.png");
    execFileSync(replay, ["--script", script, "--png", png]);
    assert.equal(Differences(seen.picture, ReadRgbPng(png).rgb), "", "the page's picture is the replayed frame");
    await page.screenshot({ path: path.join(artifacts, "overlay-shot-mode2.png") });

    await page.clock.runFor(300);
    await RunPasses(page, 2);
    const later = await page.evaluate(() => window.voxflight.overPicture());
    assert.equal(BeamLayer(later), undefined, "the beams are gone 0.3 s after the shot");
    const gone = await page.evaluate(
      (rects) => rects.filter((_, i) => i % 20 === 10).map((r) => window.voxflight.overlayPixel(r.x + Math.floor(r.width / 2), r.y)),
      BeamLayer(seen.layers).rects);
    assert.ok(gone.every((p) => p[3] === 0), `the overlay is clear where the beams were: ${JSON.stringify(gone)}`);
    Check();
    await Close();
  });

  it("flashes the crosshair in the targets' red on a hit, for a moment", async () => {
    // From seed 777: 35 turns left, the horizon 40 rows up, 200 steps forward, then the shot lands.
    const flight = "# seed 777\n35 320 100 - 4\n40 320 100 - +\n200 320 100 - 8\n1 320 100 - space\n40 320 100 - none\n";
    const { page, Check, Close } = await OpenPage("?seed=777", { clock: true });
    await RunPasses(page, 2);
    assert.ok(await page.evaluate((text) => window.voxflight.playRecording(text, "hit.txt"), flight));
    await RunUntil(page, () => window.voxflight.hits() === 1);
    const Red = (layers) => layers.find((l) => l.colour === "rgb(255, 0, 0)");
    const flash = Red(await page.evaluate(() => window.voxflight.overPicture()));
    assert.ok(flash !== undefined && flash.rects.length === 4, "the crosshair's four bars in red");
    const bars = await page.evaluate(() => window.voxflight.crosshair());
    assert.deepEqual(flash.rects.filter((r) => r.width > 0).length, bars.length, "over the crosshair's bars");
    await page.clock.runFor(400);
    await RunPasses(page, 2);
    assert.equal(Red(await page.evaluate(() => window.voxflight.overPicture())), undefined, "the flash is over");
    Check();
    await Close();
  });

  it("says paused in the picture's corner with the overlay on, and nothing when it is off", async () => {
    for (const [overlay, shown] of [["on", true], ["off", false], ["fullscreen", false]]) {
      const init = { content: `window.localStorage.setItem("voxflight.settings", ${JSON.stringify(JSON.stringify({ overlay }))});` };
      const { page, Check, Close } = await OpenPage("?seed=4660", { init, clock: true });
      await RunPasses(page, 5);
      await page.keyboard.press("P");
      await RunUntil(page, () => window.voxflight.paused());
      await page.clock.runFor(50);
      const layers = await page.evaluate(() => window.voxflight.overPicture());
      const white = layers.find((l) => l.colour === "rgb(255, 255, 255)");
      assert.equal(white !== undefined, shown, `overlay ${overlay}: corner text ${JSON.stringify(layers.map((l) => l.colour))}`);
      if (shown) {
        // The glyphs' squares show white on the overlay canvas, in the picture's upper left.
        const r = white.rects[0];
        assert.deepEqual(await page.evaluate(([x, y]) => window.voxflight.overlayPixel(x, y), [r.x, r.y]), [255, 255, 255, 255]);
        await page.screenshot({ path: path.join(artifacts, "overlay-corner-paused.png") });
      }
      Check();
      await Close();
    }
  });
});
