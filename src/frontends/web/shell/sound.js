// The page's sound: an AudioContext started by the first click, key or touch (browsers allow
// sound only then), an audio worklet that plays what the module mixes, and the module told the
// volume, the sound setting, the player's mute and the page's focus. The events, the effects,
// the mixing and the fades are the module's (the window's code); this keeps the browser's part.

// How far ahead of the audio clock the page keeps the worklet fed: more than a display frame
// (rAF runs at 60 Hz or faster), and little more, for the sound to follow the game closely.
const kLeadSeconds = 0.03;

export class PageSound {
  constructor(game) {
    this.game = game;
    this.context = null;
    this.node = null;
    this.rate = game._voxflight_sound_rate();
    this.most = game._voxflight_sound_most();
    this.muted = false;
    this.mixed = 0;  // samples sent to the worklet since the context's start
    this.start_time = 0;
    // The loudest sample the worklet has played, and in its last tenth of a second, for the
    // page's tests.
    this.loudest_played = 0;
    this.loudest_lately = 0;
  }

  // From the handler of a click, key or touch: the context can start only from one. Later calls
  // resume a context the browser suspended.
  Start() {
    if (this.context !== null) {
      if (this.context.state === "suspended") this.context.resume();
      return;
    }
    if (typeof AudioContext === "undefined") return;
    this.context = new AudioContext({ sampleRate: this.rate, latencyHint: "interactive" });
    this.context.audioWorklet
      .addModule("sound_worklet.js")
      .then(() => {
        this.node = new AudioWorkletNode(this.context, "voxflight-sound", { numberOfInputs: 0, outputChannelCount: [1] });
        this.node.port.onmessage = (event) => {
          this.loudest_played = Math.max(this.loudest_played, event.data.loudest);
          this.loudest_lately = event.data.loudest;
        };
        this.node.connect(this.context.destination);
        this.start_time = this.context.currentTime;
        this.mixed = 0;
      })
      .catch(() => {
        this.node = null;
      });
  }

  ToggleMute() {
    this.muted = !this.muted;
    return this.muted;
  }

  // Once a display frame, after its passes: the gain from `settings` and the focus, then what
  // the worklet needs to stay kLeadSeconds ahead. Nothing is mixed before the worklet runs, so
  // the events of a flight before the first gesture are not heard late.
  Feed(settings, focused) {
    this.game._voxflight_sound_set(settings.volume, settings.sound ? 1 : 0, this.muted ? 1 : 0, focused ? 1 : 0);
    if (this.node === null || this.context.state !== "running") return;
    const due = Math.round((this.context.currentTime - this.start_time + kLeadSeconds) * this.rate);
    let count = due - this.mixed;
    if (count > this.most) {
      // The page was held up (a hidden tab): what it missed is not played late.
      this.mixed = due - Math.round(kLeadSeconds * this.rate);
      count = due - this.mixed;
    }
    if (count <= 0) return;
    const at = this.game._voxflight_sound_mix(count) / 4;
    const block = this.game.HEAPF32.slice(at, at + count);
    this.node.port.postMessage(block, [block.buffer]);
    this.mixed += count;
  }

  State() {
    return this.context === null ? "none" : this.node === null ? "starting" : this.context.state;
  }
}
