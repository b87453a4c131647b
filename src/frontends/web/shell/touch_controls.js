// The touch screen's controls on the page: the buttons over the picture, shown at the first
// touch anywhere (at once where the device's pointer is a touch screen), and the stick that a finger put down on the picture's left half sets (touch.js
// has its geometry). The buttons' horizon pair is held in `held`; everything else goes through
// `page`, the few things these controls ask of the page (see page.js). The stick's axes become a
// driver position, Escape asks for a second tap and "view" steps the view mode as the gamepad's
// do, in the module.
import { ButtonsPlace, InStickHalf, StickRadius, TouchAxes } from "./touch.js";

export class TouchControls {
  constructor(stage, buttons, page) {
    this.stage = stage;
    this.buttons = buttons;
    this.page = page;
    this.held = { left: false, right: false };
    this.stick = null;  // the finger on the stick: { id, origin, point } in CSS pixels of the stage
  }

  // Whether the buttons are showing (the player has touched the page).
  Shown() {
    return !this.buttons.hidden;
  }

  // Whether the page speaks of fingers rather than the mouse: a touch screen is the device's own
  // pointer, or the player has touched the page.
  TouchFirst() {
    return this.Shown() || window.matchMedia("(pointer: coarse)").matches;
  }

  // Keeps the buttons over the picture's lower right corner: `box` is the picture's box in CSS
  // pixels of the stage, `stage` the stage's size.
  Place(box, stage) {
    const em = parseFloat(getComputedStyle(this.buttons).fontSize) || 16;
    const p = ButtonsPlace(box, stage, em);
    const style = this.buttons.style;
    style.right = `${p.right}px`;
    style.bottom = `${p.bottom}px`;
    style.setProperty("--button", `${p.button}px`);
    style.setProperty("--gap", `${p.gap}px`);
  }

  Release() {
    this.held.left = this.held.right = false;
  }

  Button(action, down) {
    const page = this.page;
    if (action === "up") this.held.left = down && page.live();
    if (action === "down") this.held.right = down && page.live();
    // Escape still ends a paused game (asking first, as always); the other buttons wait.
    if (down && action === "escape" && page.paused() && page.flying()) {
      if (page.touchEscape()) page.endThroughPause();
      else page.say(page.touchEscapeQuestion());
      return;
    }
    if (!down || !page.live()) return;
    if (action === "fire" || action === "map") page.queue(page.gameKey(action));
    if (action === "view") page.queue(page.viewModeKey(1));
    if (action === "escape") {
      if (page.touchEscape()) page.queue("escape");
      else page.say(page.touchEscapeQuestion());
    }
  }

  Listen() {
    const page = this.page;
    const stage = this.stage;
    const Touched = () => {
      if (this.buttons.hidden) {
        this.buttons.hidden = false;
        document.body.classList.add("touched");
        page.sayPlaying();
      }
    };
    for (const button of this.buttons.querySelectorAll("button")) {
      const action = button.dataset.action;
      button.addEventListener("pointerdown", (event) => {
        event.preventDefault();
        event.stopPropagation();
        button.setPointerCapture(event.pointerId);
        button.classList.add("held");
        this.Button(action, true);
      });
      const release = () => {
        button.classList.remove("held");
        this.Button(action, false);
      };
      button.addEventListener("pointerup", release);
      button.addEventListener("pointercancel", release);
    }
    const StagePoint = (event) => {
      const box = stage.getBoundingClientRect();
      return { x: event.clientX - box.left, y: event.clientY - box.top };
    };
    const SetStick = () => {
      const axes = TouchAxes(this.stick.origin, this.stick.point, StickRadius(page.pictureBox()));
      const p = page.stick(axes.x, axes.y);
      page.steer("touch", p.x, p.y);
    };
    // A touch anywhere on the page shows the buttons; on a touch screen they show from the start.
    if (window.matchMedia("(pointer: coarse)").matches) Touched();
    document.addEventListener("pointerdown", (event) => {
      if (event.pointerType === "touch") Touched();
    }, { capture: true });
    stage.addEventListener("pointerdown", (event) => {
      if (event.pointerType !== "touch") return;
      if (page.paused()) {
        page.resume();
        return;
      }
      const point = StagePoint(event);
      if (this.stick !== null || !page.live() || !InStickHalf(page.pictureBox(), point.x, point.y)) return;
      event.preventDefault();
      stage.setPointerCapture(event.pointerId);
      this.stick = { id: event.pointerId, origin: point, point };
      SetStick();
      page.drawOverlay();
    });
    stage.addEventListener("pointermove", (event) => {
      if (this.stick === null || event.pointerId !== this.stick.id) return;
      this.stick.point = StagePoint(event);
      if (page.live()) SetStick();
      page.drawOverlay();
    });
    const lift = (event) => {
      if (this.stick === null || event.pointerId !== this.stick.id) return;
      this.stick = null;
      // A stick let go springs back to the centre.
      page.centre("touch");
      page.drawOverlay();
    };
    stage.addEventListener("pointerup", lift);
    stage.addEventListener("pointercancel", lift);
  }

  // The stick's ring and knob, while a finger is on it. `box` is the picture's box in CSS pixels
  // of the stage, `ratio` device pixels per CSS pixel.
  Draw(context, box, ratio) {
    const stick = this.stick;
    if (stick === null) return;
    const radius = StickRadius(box) * ratio;
    context.lineWidth = 2 * ratio;
    context.strokeStyle = "rgba(255, 255, 255, 0.6)";
    context.beginPath();
    context.arc(stick.origin.x * ratio, stick.origin.y * ratio, radius, 0, 2 * Math.PI);
    context.stroke();
    const dx = stick.point.x - stick.origin.x;
    const dy = stick.point.y - stick.origin.y;
    const r = Math.hypot(dx, dy);
    const k = r * ratio > radius ? radius / (r * ratio) : 1;
    context.fillStyle = "rgba(255, 255, 255, 0.5)";
    context.beginPath();
    context.arc((stick.origin.x + dx * k) * ratio, (stick.origin.y + dy * k) * ratio, radius * 0.4, 0, 2 * Math.PI);
    context.fill();
  }
}
