// The game's message line stands in the picture for 10 passes, too short to read; the page echoes
// the last message beside the picture for two seconds and counts the hits of this flight.

export const kEchoMs = 2000;
export const kHitMessage = "Target terminated";

export class MessageEcho {
  constructor() {
    this.text = "";
    this.until = -Infinity;
    this.hits = 0;
    this.last_timer = 0;
  }

  // After each pass: the game's message and its timer. The game restarts the timer whenever it
  // sets a message, so a timer that has not counted down since the last pass is a message set in
  // this one (a warning held at its limit is set again every pass).
  Pass(message, timer, now_ms) {
    const fresh = timer > 0 && timer >= this.last_timer;
    this.last_timer = timer;
    if (!fresh) return;
    this.text = message;
    this.until = now_ms + kEchoMs;
    if (message === kHitMessage) ++this.hits;
  }

  // The echoed message at `now_ms`, or "".
  Shown(now_ms) {
    return now_ms < this.until ? this.text : "";
  }
}
