// A gamepad of the browser's standard mapping as the devices' input, with the window's mapping:
// the left stick sets the driver position (stick.js), A fires, Y toggles the map, X and B step
// back and forth through the view modes, the d-pad types 4 6 8 2 (repeating while held), the triggers (or shoulders)
// are the two mouse buttons, and Start is Escape once pressed again within two seconds.
import { StickToDriver } from "./stick.js";

// Buttons of the standard mapping.
const kA = 0;
const kB = 1;
const kX = 2;
const kY = 3;
const kLeftShoulder = 4;
const kRightShoulder = 5;
const kLeftTrigger = 6;
const kRightTrigger = 7;
const kStart = 9;
const kPadUp = 12;
const kPadDown = 13;
const kPadLeft = 14;
const kPadRight = 15;

export const kConfirmMs = 2000;
// The view-mode keys, modes 1 to 8.
export const kModeKeys = "xycvXYCV";

// The key that selects the mode `step` away from `mode` (1..8), wrapping round.
export function ModeKey(mode, step) {
  const current = mode >= 1 && mode <= 8 ? mode - 1 : 0;
  return kModeKeys[(current + step + 8) % 8];
}

const kPressKeys = [
  [kA, " "],
  [kY, "m"],
  [kPadLeft, "4"],
  [kPadRight, "6"],
  [kPadUp, "8"],
  [kPadDown, "2"],
];

function Pressed(pad, index) {
  const b = pad.buttons[index];
  if (b === undefined || b === null) return false;
  return typeof b === "object" ? Boolean(b.pressed) : b > 0.5;
}

// A trigger counts as held from half way and is let go below a third, so that a trigger resting
// near the middle does not chatter.
const kTriggerPress = 0.5;
const kTriggerRelease = 1 / 3;
export function TriggerHeld(value, was_held) {
  return typeof value === "number" && value >= (was_held ? kTriggerRelease : kTriggerPress);
}

function TriggerValue(pad, index) {
  const b = pad.buttons[index];
  if (b === undefined || b === null) return 0;
  return typeof b === "object" ? b.value : b;
}

// A second press of Start (or of the page's Escape button) within two seconds is Escape.
export class EscapeConfirm {
  constructor() {
    this.asked_at = -Infinity;
  }

  // Returns "escape" on the confirming press, "ask" on the first.
  Press(now_ms) {
    if (this.Asking(now_ms)) {
      this.asked_at = -Infinity;
      return "escape";
    }
    this.asked_at = now_ms;
    return "ask";
  }

  Asking(now_ms) {
    return now_ms - this.asked_at < kConfirmMs;
  }
}

// A d-pad direction held down repeats its key as a held key on a keyboard does: first after
// kRepeatDelayMs, then every kRepeatIntervalMs, at most kRepeatMostAtOnce for a late poll (a
// longer gap starts the rhythm afresh). Only the direction pressed last repeats.
export const kRepeatDelayMs = 500;
export const kRepeatIntervalMs = 33;
export const kRepeatMostAtOnce = 3;

export class HeldKeyRepeat {
  constructor() {
    this.key = null;
    this.next_ms = 0;
  }

  Press(key, now_ms) {
    this.key = key;
    this.next_ms = now_ms + kRepeatDelayMs;
  }

  Let(key) {
    if (key === this.key) this.key = null;
  }

  Stop() {
    this.key = null;
  }

  // How many repeats of `key` are due by `now_ms` since the last call.
  Due(now_ms) {
    if (this.key === null) return 0;
    let due = 0;
    while (now_ms >= this.next_ms && due < kRepeatMostAtOnce) {
      ++due;
      this.next_ms += kRepeatIntervalMs;
    }
    if (now_ms >= this.next_ms) this.next_ms = now_ms + kRepeatIntervalMs;
    return due;
  }
}

const kDirections = new Set([kPadUp, kPadDown, kPadLeft, kPadRight]);

export class GamepadMapper {
  constructor() {
    this.repeat = new HeldKeyRepeat();
    this.held = [];
    this.triggers = { left: false, right: false };
    this.position = null;  // the driver position the stick gave last time
    this.confirm = new EscapeConfirm();
  }

  // pad: a Gamepad (axes, buttons); settings: deadzone, invert, button-layout; view_mode: the
  // game's current mode. Returns what the pad asks for now:
  //   keys: characters (and "escape") pressed since the last call, in button order
  //   left, right: the mouse buttons held
  //   position: the stick's driver position; moved: whether it differs from the last one
  //   asking: Start was pressed once and waits for the second press
  Update(pad, settings, view_mode, now_ms) {
    const keys = [];
    const edge = (index) => Pressed(pad, index) && !this.held[index];
    for (const [index, key] of kPressKeys) {
      if (edge(index)) {
        keys.push(key);
        if (kDirections.has(index)) this.repeat.Press(key, now_ms);
      } else if (!Pressed(pad, index) && this.held[index]) {
        this.repeat.Let(key);
      }
    }
    for (let n = this.repeat.Due(now_ms); n > 0; --n) keys.push(this.repeat.key);
    if (edge(kX)) keys.push(ModeKey(view_mode, -1));
    if (edge(kB)) keys.push(ModeKey(view_mode, 1));
    if (edge(kStart) && this.confirm.Press(now_ms) === "escape") keys.push("escape");
    this.held = pad.buttons.map((_, i) => Pressed(pad, i));
    this.triggers = {
      left: TriggerHeld(TriggerValue(pad, kLeftTrigger), this.triggers.left),
      right: TriggerHeld(TriggerValue(pad, kRightTrigger), this.triggers.right),
    };
    const shoulders = settings["button-layout"] === "shoulders";
    const left = shoulders ? Pressed(pad, kLeftShoulder) : this.triggers.left;
    const right = shoulders ? Pressed(pad, kRightShoulder) : this.triggers.right;
    const position = StickToDriver(pad.axes[0], pad.axes[1], settings.deadzone, settings.invert);
    const before = this.position ?? StickToDriver(0, 0, settings.deadzone, false);
    const moved = position.x !== before.x || position.y !== before.y;
    this.position = position;
    return { keys, left, right, position, moved, asking: this.confirm.Asking(now_ms) };
  }

  // The pad is gone (unplugged): nothing held any more. Returns whether its stick was pushed,
  // so that the driver it steered can come back to the centre.
  Gone() {
    const centre = StickToDriver(0, 0, 0, false);
    const pushed = this.position !== null && (this.position.x !== centre.x || this.position.y !== centre.y);
    this.held = [];
    this.triggers = { left: false, right: false };
    this.position = null;
    this.repeat.Stop();
    return pushed;
  }
}
