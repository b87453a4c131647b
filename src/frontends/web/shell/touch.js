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

// The buttons sit in the picture's lower right corner, in three columns and two rows, each as large
// as a fingertip wants (`em` CSS pixels to the em: 4.2 em) but never more than a fifth of the
// picture's height, and all three columns within the right 45% of its width, clear of the stick's
// half. `box` is the picture's box in the stage, `stage` the stage's { width, height }; the answer
// is in CSS pixels: the grid's right and bottom offsets in the stage, a button's size and the gap.
export function ButtonsPlace(box, stage, em) {
  const gap = Math.min(0.6 * em, box.width * 0.02);
  const margin = Math.min(0.8 * em, box.width * 0.03);
  const button = Math.max(1, Math.min(4.2 * em, box.height * 0.2, (box.width * 0.45 - margin - 2 * gap) / 3));
  return {
    right: stage.width - (box.x + box.width) + margin,
    bottom: stage.height - (box.y + box.height) + margin,
    button,
    gap,
  };
}
