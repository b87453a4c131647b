// Fixed-rate pacing: 70 passes for every second of wall time, whatever the display's refresh rate.

export const kPassesPerSecond = 70;
// At most this many passes in one display frame (100 ms of game time). A page that was hidden or
// stalled skips the rest instead of racing through them.
export const kMaxCatchUp = 7;

export class FramePacer {
  constructor(start_ms) {
    this.start_ms = start_ms;
    this.counted = 0;  // passes handed out or skipped since start_ms
  }

  // How many passes are due at `now_ms` (a performance.now() reading). Counting whole passes
  // since the start, rather than adding up intervals, keeps the rate exact over any length of time.
  Due(now_ms) {
    // The tiny allowance keeps a reading that lands on a pass boundary from rounding just below
    // it, which would otherwise show as a pass late and two in the next frame.
    const target = Math.floor(((now_ms - this.start_ms) * kPassesPerSecond) / 1000 + 1e-7);
    let due = target - this.counted;
    if (due <= 0) return 0;
    if (due > kMaxCatchUp) due = kMaxCatchUp;
    this.counted = target;
    return due;
  }
}
