// The picture on the page: the module's frame through its palette (RGBA pixels made by the
// module, by the window's colour rule) put as it is into the canvas, which stays 320x200; the
// browser scales the canvas into its 4:3 box (page.css). The page neither converts nor enlarges:
// one 256 000-byte copy into the canvas a frame.
const kWidth = 320;
const kHeight = 200;

export class Picture {
  // game: the module, whose heap never grows, so the view of its picture stays valid.
  constructor(canvas, game) {
    canvas.width = kWidth;
    canvas.height = kHeight;
    this.canvas = canvas;
    this.context = canvas.getContext("2d", { alpha: false });
    this.game = game;
    const at = game._voxflight_picture_rgba();
    this.image = new ImageData(new Uint8ClampedArray(game.HEAPU8.buffer, at, kWidth * kHeight * 4), kWidth, kHeight);
  }

  Draw() {
    this.game._voxflight_picture_rgba();  // fills the image's pixels
    this.context.putImageData(this.image, 0, 0);
  }

  // The picture as drawn, 8-bit RGB, row-major, read back from the canvas.
  Rgb() {
    const rgba = this.context.getImageData(0, 0, kWidth, kHeight).data;
    const out = new Array(kWidth * kHeight * 3);
    for (let p = 0, o = 0; p < kWidth * kHeight; ++p, o += 3) {
      out[o] = rgba[4 * p];
      out[o + 1] = rgba[4 * p + 1];
      out[o + 2] = rgba[4 * p + 2];
    }
    return out;
  }
}
