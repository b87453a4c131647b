// The gamepad as the page reads it: once per display frame the first connected pad is read
// (gamepad.js) and handed to the module, which maps it as the window maps its pads; its keys are
// queued and its stick steers while it was the last device moved (the module decides). The
// horizon pair it holds is in `held`; everything else goes through `page`, the few things it asks
// of the page (see page.js).
import { ReadPad } from "./gamepad.js";

export class GamepadPoll {
  constructor(page) {
    this.page = page;
    this.held = { left: false, right: false };
  }

  Poll(now_ms) {
    if (typeof navigator.getGamepads !== "function") return;
    const page = this.page;
    let gamepad = null;
    for (const candidate of navigator.getGamepads()) {
      if (candidate && candidate.connected !== false) {
        gamepad = candidate;
        break;
      }
    }
    if (gamepad === null) {
      this.held.left = this.held.right = false;
      // A pad pulled out while its stick was pushed must not leave the game turning on its own.
      if (page.padGone()) page.centre("pad");
      return;
    }
    const out = page.mapPad(ReadPad(gamepad, page.padTriggers()), now_ms);
    this.held.left = out.left;
    this.held.right = out.right;
    // Escape still ends a paused game.
    if (page.flying() && page.paused() && out.keys.includes("escape")) {
      page.endThroughPause();
      return;
    }
    if (out.asking && page.flying()) page.say(page.startQuestion());
    if (!page.live()) return;
    for (const key of out.keys) page.queue(key);
    page.steer("pad", out.position.x, out.position.y);
  }
}
