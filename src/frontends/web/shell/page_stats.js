// The page's own figures, shown with ?stats=1 and renewed every second: the mean time of a game
// pass (step), the mean time the page takes to put a picture into its canvas (present; the
// browser scales and composes it later, in its own processes) and the module's part of it, the
// picture's drawing (drawn), display frames drawn and passes run per second, and the scale of
// the last picture.
export class PageStats {
  constructor(element, now_ms) {
    this.element = element;
    this.Reset(now_ms);
  }

  Reset(now_ms) {
    this.since_ms = now_ms;
    this.passes = 0;
    this.step_ms = 0;
    this.draws = 0;
    this.present_ms = 0;
    this.drawn_ms = 0;
    this.scale = 0;
  }

  Step(ms) {
    ++this.passes;
    this.step_ms += ms;
  }

  Present(ms, drawn_ms, scale) {
    ++this.draws;
    this.present_ms += ms;
    this.drawn_ms += drawn_ms;
    this.scale = scale;
  }

  // Shows the last second's figures once a second has gone by.
  Show(now_ms) {
    const seconds = (now_ms - this.since_ms) / 1000;
    if (seconds < 1) return;
    const mean = (total, count) => (count > 0 ? total / count : 0).toFixed(3);
    this.element.textContent =
      `step ${mean(this.step_ms, this.passes)} ms, present ${mean(this.present_ms, this.draws)} ms ` +
      `(drawn ${mean(this.drawn_ms, this.draws)} ms), ` +
      `${(this.draws / seconds).toFixed(1)} fps, ${(this.passes / seconds).toFixed(1)} passes/s, scale ${this.scale}`;
    this.Reset(now_ms);
  }
}
