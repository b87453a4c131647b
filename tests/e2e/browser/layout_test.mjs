// The page at the sizes players use: phones upright and on their side, a tablet, small and large
// desktop windows. At each the picture is whole in the viewport and 4:3, fills the width of an
// upright screen, the touch buttons sit over it, the words name the player's own hand, and
// steering the way that hand steers turns the view. A screenshot of each size goes to the
// artifacts.
import assert from "node:assert/strict";
import path from "node:path";
import { describe, it } from "node:test";

import { OpenPage, RunPasses, artifacts } from "./harness.mjs";

// name, viewport, device pixels per CSS pixel, and whether it is a touch device (a phone or a
// tablet: mobile, with touch) or a desktop with a mouse.
const kSizes = [
  ["phone upright", 360, 640, 2, true],
  ["tall phone upright", 390, 844, 3, true],
  ["tablet upright", 768, 1024, 2, true],
  ["phone on its side", 844, 390, 3, true],
  ["small desktop window", 800, 600, 1, false],
  ["laptop", 1366, 768, 1, false],
  ["desktop", 1280, 720, 1, false],
];

// Whether `inner` lies within `outer` (boxes as Playwright gives them), to half a pixel.
function Within(inner, outer) {
  const e = 0.5;
  return inner.x >= outer.x - e && inner.y >= outer.y - e &&
    inner.x + inner.width <= outer.x + outer.width + e && inner.y + inner.height <= outer.y + outer.height + e;
}

async function Heading(page) {
  return page.evaluate(() => JSON.parse(window.voxflight.stateLog().trim().split("\n").pop()).heading);
}

describe("the page at every size", () => {
  for (const [name, width, height, ratio, touch] of kSizes) {
    it(`${name}, ${width}x${height}: the whole picture first, 4:3, and it steers`, async () => {
      const viewport = { x: 0, y: 0, width, height };
      const context = { viewport: { width, height }, deviceScaleFactor: ratio, isMobile: touch, hasTouch: touch };
      const { page, context: browser_context, Check, Close } = await OpenPage("?seed=777&log=state", { context, clock: true });
      await RunPasses(page, 3);
      const picture = await page.locator("#screen").boundingBox();
      const where = `${JSON.stringify(picture)} in ${width}x${height}`;
      assert.ok(Within(picture, viewport), `the picture is whole in the viewport: ${where}`);
      assert.ok(Math.abs(picture.width - (picture.height * 4) / 3) <= 1, `4:3 within a pixel: ${where}`);
      if (height > width) assert.ok(picture.width >= 0.9 * width, `an upright screen's width: ${where}`);
      // Nothing of the page lies beyond the first screen but what scrolls in the controls' column.
      assert.deepEqual(await page.evaluate(() => [window.scrollY, document.documentElement.scrollHeight <= window.innerHeight]), [0, true]);

      const status = await page.locator("#status");
      const hint = page.locator(touch ? "#touch-hint" : "#hint");
      if (touch) {
        assert.match(await status.innerText(), /finger/, "a touch screen's words");
        const buttons = await page.locator("#touch-buttons button").all();
        assert.equal(buttons.length, 6);
        for (const button of buttons) {
          const b = await button.boundingBox();
          const label = await button.getAttribute("aria-label");
          assert.ok(b !== null && Within(b, picture), `${label} over the picture: ${JSON.stringify(b)} in ${where}`);
          assert.ok(b.x >= picture.x + picture.width / 2, `${label} clear of the stick's half: ${JSON.stringify(b)} in ${where}`);
          assert.ok(b.width >= 40, `${label} large enough for a finger: ${b.width} px`);
        }
        assert.ok(await page.locator("#hint").isHidden(), "no keyboard hint under the picture");
      } else {
        assert.match(await status.innerText(), /Click the picture/, "the mouse's words");
        assert.ok(await page.locator("#touch-buttons").isHidden(), "no touch buttons before a touch");
        assert.ok(await page.locator("#touch-hint").isHidden(), "no touch hint");
      }
      if (await hint.isVisible()) assert.ok(Within(await hint.boundingBox(), viewport), "the hint on the first screen");
      assert.ok(Within(await status.boundingBox(), viewport), `the status line on the first screen: ${JSON.stringify(await status.boundingBox())}`);
      await page.screenshot({ path: path.join(artifacts, `size-${width}x${height}.png`) });
      // The controls' column scrolls on its own; the picture stays where it is.
      const scrolled = await page.evaluate(() => {
        const aside = document.querySelector("aside");
        aside.scrollTop = aside.scrollHeight;
        return [aside.scrollTop > 0, window.scrollY];
      });
      assert.deepEqual(scrolled, [true, 0], "the controls scroll, the page does not");
      assert.deepEqual(await page.locator("#screen").boundingBox(), picture, "the picture stays");

      const heading = await Heading(page);
      if (touch) {
        // A drag to the right from the middle of the picture's left half.
        const cdp = await browser_context.newCDPSession(page);
        const Touch = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
        const origin = { x: picture.x + picture.width * 0.25, y: picture.y + picture.height * 0.5 };
        await Touch("touchStart", [origin]);
        for (let k = 1; k <= 4; ++k) await Touch("touchMove", [{ x: origin.x + (k * picture.height * 0.2) / 4, y: origin.y }]);
        await page.waitForFunction(() => window.voxflight.mouse().x > 600, undefined, { timeout: 3000 });
        await RunPasses(page, 5);
        await Touch("touchEnd", []);
      } else {
        // The mouse captured by a click on the picture, then moved right.
        await page.mouse.click(picture.x + picture.width / 2, picture.y + picture.height / 2);
        await page.waitForFunction(() => document.pointerLockElement === document.getElementById("screen"));
        await page.mouse.move(picture.x + picture.width * 0.9, picture.y + picture.height / 2, { steps: 4 });
        await page.waitForFunction(() => window.voxflight.mouse().x > 500, undefined, { timeout: 3000 });
        await RunPasses(page, 5);
      }
      assert.notEqual(await Heading(page), heading, "the view turns");
      // Paused, the page says how to go on with the same hand.
      await page.keyboard.press("p");
      await page.waitForFunction(() => window.voxflight.paused());
      assert.match(await status.innerText(), touch ? /A touch on the picture resumes/ : /P resumes/);
      assert.match(await page.locator("#paused").innerText(), touch ? /a touch resumes/ : /P resumes/);
      Check();
      await Close();
    });
  }
});
