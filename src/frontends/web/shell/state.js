// The game's state after a pass, as the module lays it out (voxflight_state in web_main.cpp), read
// into the object of one line of the replay tool's state log.

const kFields = [
  "player_x",
  "player_y",
  "heading",
  "vertical_offset",
  "view_mode",
  "map_shown",
  "laser_timer",
  "seen_target",
  "message_timer",
  "map_dot_x",
  "map_dot_y",
  "rng",
  "phase",
];
const kMessageAt = kFields.length;
const kMessageLength = kMessageAt + 1;
const kTargetCount = kMessageAt + 2;
const kTargetsAt = kMessageAt + 3;

const decoder = new TextDecoder("latin1");

// heap32, heapu8: the module's memory; at: the byte address voxflight_state returned.
export function ReadState(heap32, heapu8, at) {
  const v = heap32.subarray(at >> 2, (at >> 2) + kTargetsAt);
  const out = {};
  kFields.forEach((name, i) => (out[name] = v[i]));
  const message_at = v[kMessageAt];
  out.message = decoder.decode(heapu8.subarray(message_at, message_at + v[kMessageLength]));
  out.targets = [];
  const base = (at >> 2) + kTargetsAt;
  for (let i = 0; i < v[kTargetCount]; ++i) out.targets.push(Array.from(heap32.subarray(base + 4 * i, base + 4 * i + 4)));
  return out;
}

// One line of the state log for pass `frame`, with the replay tool's fields in its order.
export function StateLogLine(frame, s) {
  return JSON.stringify({
    frame,
    player_x: s.player_x,
    player_y: s.player_y,
    heading: s.heading,
    vertical_offset: s.vertical_offset,
    view_mode: s.view_mode,
    map_shown: s.map_shown,
    laser_timer: s.laser_timer,
    seen_target: s.seen_target,
    message: s.message,
    message_timer: s.message_timer,
    map_dot_x: s.map_dot_x,
    map_dot_y: s.map_dot_y,
    targets: s.targets,
    rng: s.rng,
  });
}
