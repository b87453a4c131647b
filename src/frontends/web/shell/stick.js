// The stick of a gamepad or of the touch screen as a driver position: an offset from the centre
// of the driver's range, full deflection reaching its edges, with a round deadzone outside which
// the range is rescaled so that small moves stay smooth. The window does the same arithmetic.

// The game's neutral point and how far the range reaches from it on each side (0..630, 0..199).
export const kCentreX = 320;
export const kCentreY = 100;
const kReachLeft = 320;
const kReachRight = 310;
const kReachUp = 100;
const kReachDown = 99;

// Round to nearest, halves to even.
export function RoundHalfEven(v) {
  const low = Math.floor(v);
  const rest = v - low;
  if (rest < 0.5) return low;
  if (rest > 0.5) return low + 1;
  return low % 2 === 0 ? low : low + 1;
}

// A faulty pad may report anything: non-finite values count as the centre, the rest is clamped.
function Axis(v) {
  if (typeof v !== "number" || !Number.isFinite(v)) return 0;
  return Math.min(1, Math.max(-1, v));
}

// x, y: the stick's axes, -1..1 (up is y < 0 and flies forward, as moving the mouse up does).
// Returns the driver position { x, y }.
export function StickToDriver(x, y, deadzone, invert) {
  const ax = Axis(x);
  const ay = Axis(y);
  const r = Math.sqrt(ax * ax + ay * ay);
  if (r <= deadzone) return { x: kCentreX, y: kCentreY };
  const m = Math.min(1, (r - deadzone) / (1 - deadzone));
  const ox = (ax * m) / r;
  const oy = ((invert ? -ay : ay) * m) / r;
  return {
    x: kCentreX + RoundHalfEven(ox * (ox >= 0 ? kReachRight : kReachLeft)),
    y: kCentreY + RoundHalfEven(oy * (oy >= 0 ? kReachDown : kReachUp)),
  };
}
