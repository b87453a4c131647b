// The framebuffer through the palette into canvas pixels, with the one 6-bit to 8-bit rule that
// the window and the PNG writer use: c * 255 / 63, rounded to nearest.

export function Expand6To8(c) {
  return Math.trunc((c * 255 + 31) / 63);
}

// framebuffer: 64000 palette indices; palette: 768 6-bit components, red, green, blue per entry;
// rgb: 768 bytes of scratch; rgba: the 256000 bytes of a 320x200 ImageData.
export function ToRgba(framebuffer, palette, rgb, rgba) {
  for (let i = 0; i < rgb.length; ++i) rgb[i] = Expand6To8(palette[i]);
  for (let p = 0, o = 0; p < framebuffer.length; ++p, o += 4) {
    const c = framebuffer[p] * 3;
    rgba[o] = rgb[c];
    rgba[o + 1] = rgb[c + 1];
    rgba[o + 2] = rgb[c + 2];
    rgba[o + 3] = 255;
  }
}
