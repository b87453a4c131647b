// The crosshair the page draws over the picture (never into the game's frame): a small cross over
// the pixel that the laser tests, scaled with the picture.

// The pixel under the laser, in the 320x200 frame.
export const kAimColumn = 160;
export const kAimRow = 100;
const kFrameWidth = 320;
const kFrameHeight = 200;
// In frame pixels: how far each arm reaches from the centre, and the gap left open in the middle
// so that the aimed pixel itself stays visible.
const kArm = 7;
const kGap = 2;

// area: where the picture lies, { x, y, width, height } in output pixels. Returns the two bars of
// the cross as rectangles { x, y, width, height } in whole output pixels, four arms around the
// aimed pixel: [left, right, up, down]. Each arm is one frame pixel thick (at least one output
// pixel) and centred on the aimed pixel.
export function CrosshairBars(area) {
  const sx = area.width / kFrameWidth;
  const sy = area.height / kFrameHeight;
  // The aimed pixel's box in output pixels.
  const left = area.x + Math.round(kAimColumn * sx);
  const right = area.x + Math.round((kAimColumn + 1) * sx);
  const top = area.y + Math.round(kAimRow * sy);
  const bottom = area.y + Math.round((kAimRow + 1) * sy);
  const w = Math.max(1, right - left);
  const h = Math.max(1, bottom - top);
  const arm_x = Math.round(kArm * sx);
  const arm_y = Math.round(kArm * sy);
  const gap_x = Math.round(kGap * sx);
  const gap_y = Math.round(kGap * sy);
  return [
    { x: left - gap_x - arm_x, y: top, width: arm_x, height: h },
    { x: left + w + gap_x, y: top, width: arm_x, height: h },
    { x: left, y: top - gap_y - arm_y, width: w, height: arm_y },
    { x: left, y: top + h + gap_y, width: w, height: arm_y },
  ];
}

// Draws the cross into `context` (the overlay, over the picture at `area`); `ratio` is device
// pixels per CSS pixel.
export function DrawCrosshair(context, area, ratio) {
  const bars = CrosshairBars(area);
  // A dark rim around light bars shows on the sky and on the ground alike.
  const rim = Math.max(1, Math.round(ratio));
  context.fillStyle = "rgba(0, 0, 0, 0.85)";
  for (const b of bars) context.fillRect(b.x - rim, b.y - rim, b.width + 2 * rim, b.height + 2 * rim);
  context.fillStyle = "#fff";
  for (const b of bars) context.fillRect(b.x, b.y, b.width, b.height);
}
