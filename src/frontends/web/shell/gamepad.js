// A gamepad of the browser's standard mapping as the module reads it (voxflight_pad, with the
// window's mapping): which buttons are pressed, how far the triggers are pulled, the left stick.

function Pressed(pad, index) {
  const b = pad.buttons[index];
  if (b === undefined || b === null) return false;
  return typeof b === "object" ? Boolean(b.pressed) : b > 0.5;
}

function TriggerValue(pad, index) {
  const b = pad.buttons[index];
  if (b === undefined || b === null) return 0;
  return Number(typeof b === "object" ? b.value : b);
}

// pad: a Gamepad (axes, buttons); `triggers`: the module's [left, right] trigger buttons. Returns
// { pressed (bit i: button i), left_trigger, right_trigger (0..1), x, y (the left stick, -1..1) };
// a value the pad does not give is NaN, which the module takes as at rest.
export function ReadPad(pad, triggers) {
  let pressed = 0;
  for (let i = 0; i < Math.min(pad.buttons.length, 32); ++i) {
    if (Pressed(pad, i)) pressed |= 1 << i;
  }
  return {
    pressed: pressed >>> 0,
    left_trigger: TriggerValue(pad, triggers[0]),
    right_trigger: TriggerValue(pad, triggers[1]),
    x: Number(pad.axes[0]),
    y: Number(pad.axes[1]),
  };
}
