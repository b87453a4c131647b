// What the browser tests share: the page served from a local port, the system's Chromium driven
// by playwright-core, and a few readers of the page's picture. Configured by run.sh through the
// environment.
import assert from "node:assert/strict";
import { accessSync, constants, mkdirSync } from "node:fs";
import path from "node:path";
import { after, before } from "node:test";
import { fileURLToPath } from "node:url";

import { chromium } from "playwright-core";

import { StartServer } from "../../../tools/web/static_server.mjs";

export const kWidth = 320;
export const kHeight = 200;

const here = path.dirname(fileURLToPath(import.meta.url));
export const page_dir = process.env.VOXFLIGHT_PAGE ?? path.resolve(here, "../../../build-web/page");
export const artifacts = process.env.VOXFLIGHT_ARTIFACTS ?? path.resolve(here, "../artifacts/browser");
export const replay = process.env.VOXFLIGHT_REPLAY;

// The Chromium of the system, as found on PATH; playwright never fetches a browser of its own.
function FindChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH ?? "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const candidate = path.join(dir, name);
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  throw new Error("no chromium on PATH (Debian package: chromium)");
}

let server;
let browser;
let base_url;

before(async () => {
  assert.ok(replay, "VOXFLIGHT_REPLAY must name the replay tool");
  for (const f of ["index.html", "voxflight.js", "voxflight.wasm", "scalar/voxflight.js", "scalar/voxflight.wasm"]) {
    accessSync(path.join(page_dir, f), constants.R_OK);
  }
  mkdirSync(artifacts, { recursive: true });
  server = await StartServer(page_dir, 0, "127.0.0.1");
  base_url = `http://127.0.0.1:${server.address().port}/`;
  browser = await chromium.launch({
    executablePath: FindChromium(),
    headless: true,
    args: [
      "--disable-gpu",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--no-first-run",
    ],
  });
});

after(async () => {
  await browser?.close();
  await new Promise((resolve) => (server ? server.close(resolve) : resolve()));
});

// A fresh page at `query`, with its script errors collected; `Check()` asserts there were none.
//   context: more options of the browser context (hasTouch, ...)
//   init: a function run in the page before its own scripts
//   url: another base than the page's own server
//   clock: the page's clock stands still, and moves only by page.clock.runFor (see RunPasses)
//   scale: the render-scale the page starts with, unless `init` stored one: by default 1, the
//     exact frame, which the tests compare with the replay tool's; null leaves the page's own
export async function OpenPage(query, { context: context_options = {}, init = null, url = null, clock = false, scale = 1 } = {}) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, acceptDownloads: true, ...context_options });
  const page = await context.newPage();
  if (init !== null) await page.addInitScript(init);
  if (scale !== null) await page.addInitScript(StoreScale, String(scale));
  if (clock) {
    await page.clock.install({ time: 1000000 });
    await page.clock.pauseAt(1001000);
  }
  const errors = [];
  page.on("pageerror", (error) => errors.push(`page error: ${error.message}`));
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(`console: ${message.text()}`);
  });
  await page.goto((url ?? base_url) + query);
  await page.waitForFunction(() => window.voxflight !== undefined);
  return {
    page,
    context,
    Check: () => assert.deepEqual(errors, []),
    Close: () => context.close(),
  };
}

// Run in the page before its scripts, after the test's own: the render-scale into the stored
// settings, unless they name one already.
function StoreScale(scale) {
  const key = "voxflight.settings";
  let stored = {};
  try {
    stored = JSON.parse(window.localStorage.getItem(key) ?? "{}") ?? {};
  } catch {
    return;  // a test's own unreadable settings stay as they are
  }
  if (typeof stored !== "object" || Array.isArray(stored) || "render-scale" in stored) return;
  window.localStorage.setItem(key, JSON.stringify({ ...stored, "render-scale": scale }));
}

export async function WaitForFrames(page, more, timeout = 15000) {
  const now = await page.evaluate(() => window.voxflight.frames);
  await page.waitForFunction((n) => window.voxflight.frames >= n, now + more, { timeout });
}

// On a page with a standing clock: moves it on a display frame at a time until `done()` (run in
// the page) holds; at most `limit` display frames.
export async function RunUntil(page, done, arg = undefined, limit = 2000) {
  for (let i = 0; i < limit; ++i) {
    if (await page.evaluate(done, arg)) return;
    await page.clock.runFor(16);
  }
  throw new Error(`not reached after ${limit} display frames: ${done}`);
}

// On a page with a standing clock: at least `more` passes further.
export async function RunPasses(page, more) {
  const target = (await page.evaluate(() => window.voxflight.frames)) + more;
  await RunUntil(page, (n) => window.voxflight.frames >= n, target);
}

export async function Picture(page) {
  return Uint8Array.from(await page.evaluate(() => window.voxflight.pictureRgb()));
}

export function Pixel(rgb, x, y) {
  const o = (y * kWidth + x) * 3;
  return [rgb[o], rgb[o + 1], rgb[o + 2]];
}

export function Same(a, b) {
  return a[0] === b[0] && a[1] === b[1] && a[2] === b[2];
}

// The share of the picture's pixels, among those that `where(x, y)` picks, with this colour.
export function Share(rgb, colour, where) {
  let hits = 0;
  let all = 0;
  for (let y = 0; y < kHeight; ++y) {
    for (let x = 0; x < kWidth; ++x) {
      if (!where(x, y)) continue;
      ++all;
      if (Same(Pixel(rgb, x, y), colour)) ++hits;
    }
  }
  return hits / all;
}

// "" when the two byte arrays agree, else how many bytes differ and the first of them.
export function Differences(actual, expected) {
  let count = 0;
  let first = -1;
  if (actual.length !== expected.length) return `${actual.length} bytes against ${expected.length}`;
  for (let i = 0; i < expected.length; ++i) {
    if (actual[i] !== expected[i]) {
      if (first < 0) first = i;
      ++count;
    }
  }
  return count === 0 ? "" : `${count} bytes differ, the first at ${first}: ${actual[first]} vs ${expected[first]}`;
}
