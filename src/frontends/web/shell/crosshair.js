// The crosshair the page draws over the picture (never into the game's frame). Its bars are the
// window's, as the module computes them for the picture's place (voxflight_crosshair): dark edges
// first, then the light cores over them.

// bars: { dark, light }, each four rectangles { x, y, width, height } in output pixels.
export function DrawCrosshair(context, bars) {
  context.fillStyle = "#000";
  for (const b of bars.dark) context.fillRect(b.x, b.y, b.width, b.height);
  context.fillStyle = "#fff";
  for (const b of bars.light) context.fillRect(b.x, b.y, b.width, b.height);
}
