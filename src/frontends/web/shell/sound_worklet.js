// The page's audio worklet: plays the blocks the page mixed in the module, in order, and silence
// when none is waiting. It tells the page the loudest sample it has played since it last said.
class VoxflightSound extends AudioWorkletProcessor {
  constructor() {
    super();
    this.blocks = [];
    this.at = 0;  // in the first block
    this.loudest = 0;
    this.quanta = 0;
    this.port.onmessage = (event) => this.blocks.push(event.data);
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    let i = 0;
    while (i < out.length && this.blocks.length > 0) {
      const block = this.blocks[0];
      const n = Math.min(out.length - i, block.length - this.at);
      for (let k = 0; k < n; ++k) {
        const v = block[this.at + k];
        out[i + k] = v;
        if (Math.abs(v) > this.loudest) this.loudest = Math.abs(v);
      }
      i += n;
      this.at += n;
      if (this.at === block.length) {
        this.blocks.shift();
        this.at = 0;
      }
    }
    out.fill(0, i);
    // About ten times a second.
    if (++this.quanta >= 38) {
      this.port.postMessage({ loudest: this.loudest, waiting: this.blocks.length });
      this.loudest = 0;
      this.quanta = 0;
    }
    return true;
  }
}

registerProcessor("voxflight-sound", VoxflightSound);
