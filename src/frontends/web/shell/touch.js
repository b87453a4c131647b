// The touch screen's stick: a finger put down on the left half of the picture sets the stick's
// centre there, and how far it has moved from it, against the stick's radius, gives the axes that
// the module turns into a driver position, as it does a gamepad's stick.

// The stick's radius as a share of the picture's height: full deflection a short thumb move away.
export const kStickRadiusShare = 0.15;

// Whether a touch at (x, y), in the picture's own box { x, y, width, height }, starts the stick.
export function InStickHalf(box, x, y) {
  return x >= box.x && x < box.x + box.width / 2 && y >= box.y && y < box.y + box.height;
}

export function StickRadius(box) {
  return Math.max(1, box.height * kStickRadiusShare);
}

// The stick's axes for a finger at `point` that came down at `origin`; beyond the radius they
// exceed 1 and are clamped by the mapping.
export function TouchAxes(origin, point, radius) {
  return { x: (point.x - origin.x) / radius, y: (point.y - origin.y) / radius };
}
