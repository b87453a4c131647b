// The picture on the page: the module's frame through its palette (RGBA pixels made by the
// module, by the window's colour rule) put as it is into the canvas, which stays 320x200; the
// browser scales the canvas into its 4:3 box (page.css). The page neither converts nor enlarges:
// one 256 000-byte copy into the canvas a frame.

export class Picture {
  // game: the module, whose heap never grows, so the view of its picture stays valid.
  constructor(canvas, game) {
    const size = game._voxflight_frame_size() >> 2;
    this.width = game.HEAP32[size];
    this.height = game.HEAP32[size + 1];
    canvas.width = this.width;
    canvas.height = this.height;
    this.canvas = canvas;
    this.context = canvas.getContext("2d", { alpha: false });
    this.game = game;
    const at = game._voxflight_picture_rgba();
    this.image = new ImageData(new Uint8ClampedArray(game.HEAPU8.buffer, at, this.width * this.height * 4), this.width, this.height);
  }

  Draw() {
    this.game._voxflight_picture_rgba();  // fills the image's pixels
    this.context.putImageData(this.image, 0, 0);
  }

  // The picture as drawn, 8-bit RGB, row-major, read back from the canvas.
  Rgb() {
    const pixels = this.width * this.height;
    const rgba = this.context.getImageData(0, 0, this.width, this.height).data;
    const out = new Array(pixels * 3);
    for (let p = 0, o = 0; p < pixels; ++p, o += 3) {
      out[o] = rgba[4 * p];
      out[o + 1] = rgba[4 * p + 1];
      out[o + 2] = rgba[4 * p + 2];
    }
    return out;
  }
}
