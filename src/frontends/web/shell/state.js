// What the page reads of the game after a pass, as the module lays it out (voxflight_state in
// web_main.cpp): the view mode, the message and its timer, the phase.

const kViewMode = 0;
const kMessageTimer = 1;
const kPhase = 2;
const kMessageAt = 3;
const kMessageLength = 4;

const decoder = new TextDecoder("latin1");

// heap32, heapu8: the module's memory; at: the byte address voxflight_state returned.
export function ReadState(heap32, heapu8, at) {
  const v = heap32.subarray(at >> 2, (at >> 2) + kMessageLength + 1);
  return {
    view_mode: v[kViewMode],
    message_timer: v[kMessageTimer],
    phase: v[kPhase],
    message: decoder.decode(heapu8.subarray(v[kMessageAt], v[kMessageAt] + v[kMessageLength])),
  };
}
