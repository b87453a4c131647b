// What the page draws over its picture besides the crosshair: a shot's beams, a hit's flash and
// the corner's pause, message and hits. The module decides all of it, as the window does
// (voxflight_overlay); the page only reads the layers and fills their rectangles.

// The overlay for the picture at `area` (device pixels of the stage) at `now_ms`, with the
// page's settings: { changed, layers: [{ colour, alpha, rects: [{ x, y, width, height }] }] };
// the layers are read only when they changed.
export function ReadOverlay(game, area, settings, fullscreen, now_ms) {
  const word = String(settings.overlay ?? "");
  const word_at = game._voxflight_overlay_word();
  const length = Math.min(word.length, game._voxflight_overlay_word_size());
  for (let i = 0; i < length; ++i) game.HEAPU8[word_at + i] = word.charCodeAt(i) & 0x7f;
  const at =
    game._voxflight_overlay(area.x, area.y, area.width, area.height, settings.beams ? 1 : 0, length,
                            fullscreen ? 1 : 0, now_ms) >> 2;
  const heap = game.HEAP32;
  if (heap[at] === 0) return { changed: false, layers: null };
  const layers = [];
  for (let i = 0, field = at + 2; i < heap[at + 1]; ++i, field += 6) {
    const [red, green, blue, alpha, count, rects_at] = heap.subarray(field, field + 6);
    const rects = [];
    for (let r = 0, p = rects_at >> 2; r < count; ++r, p += 4) {
      rects.push({ x: heap[p], y: heap[p + 1], width: heap[p + 2], height: heap[p + 3] });
    }
    layers.push({ colour: `rgb(${red}, ${green}, ${blue})`, alpha: alpha / 255, rects });
  }
  return { changed: true, layers };
}

export function DrawOverlayLayers(context, layers) {
  for (const layer of layers) {
    context.globalAlpha = layer.alpha;
    context.fillStyle = layer.colour;
    for (const r of layer.rects) context.fillRect(r.x, r.y, r.width, r.height);
  }
  context.globalAlpha = 1;
}
