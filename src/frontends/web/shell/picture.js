// The picture on the page: the module's picture through its palette (RGBA pixels made by the
// module, by the window's colour rule) put as it is into the canvas, which is 320x200 times the
// scale the module drew at; the browser scales the canvas into its 4:3 box (page.css). The page
// neither converts nor enlarges: one copy of the module's pixels into the canvas a frame, none
// when the module says the picture is the one the canvas shows (a view held still, a pause).

export class Picture {
  // game: the module, whose heap never grows, so the view of its picture stays valid.
  constructor(canvas, game) {
    const size = game._voxflight_frame_size() >> 2;
    this.frame_width = game.HEAP32[size];
    this.frame_height = game.HEAP32[size + 1];
    this.canvas = canvas;
    this.context = canvas.getContext("2d", { alpha: false });
    this.game = game;
    this.at = game._voxflight_picture_rgba();
    this.scale = 0;
    this.drawn_ms = 0;
    this.Size(1);
  }

  // The canvas and the view of the module's pixels for a picture at `scale`; whether they changed
  // (which clears the canvas).
  Size(scale) {
    if (scale === this.scale) return false;
    this.scale = scale;
    this.width = this.frame_width * scale;
    this.height = this.frame_height * scale;
    this.canvas.width = this.width;
    this.canvas.height = this.height;
    const bytes = this.width * this.height * 4;
    this.image = new ImageData(new Uint8ClampedArray(this.game.HEAPU8.buffer, this.at, bytes), this.width, this.height);
    return true;
  }

  // Draws the picture for the rectangle of `area` (device pixels) it is shown in; returns how
  // long the module and the canvas took, in milliseconds, which the module's choice of scale
  // hears of. `drawn_ms` keeps the module's part of it.
  Draw(area) {
    const before = performance.now();
    const resized = this.Size(this.game._voxflight_picture_draw(area.width, area.height));
    const drawn = performance.now();
    if (resized || this.game._voxflight_picture_changed() !== 0) this.context.putImageData(this.image, 0, 0);
    const after = performance.now();
    this.drawn_ms = drawn - before;
    return after - before;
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
