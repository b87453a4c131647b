// The page's query parameters. seed=S fixes the world (S the generator state after the start-up
// reseed, as the replay tool's --seed takes it); hold=N stops after N passes and keeps that
// picture; input=none ignores the pointer and the keyboard. Together they make a page whose
// picture can be compared with the replay tool's, pixel for pixel. play=NAME plays the recording
// NAME served next to the page; log=state keeps the state of every pass (for tests); stats=1
// shows the page's own timing figures.

// `search` is location.search. seed and hold are -1 until ReadNumbers has read them from
// `numbers` (their texts, null when absent); what is not valid has its reason in errors.
export function ParseOptions(search) {
  const params = new URLSearchParams(search);
  const errors = [];
  const numbers = { seed: params.get("seed"), hold: params.get("hold") };
  const input = params.get("input");
  if (input !== null && input !== "none" && input !== "all") {
    errors.push(`input=${input} is neither none nor all; ignored`);
  }
  let play = params.get("play");
  // Only a file beside the page (or below it): no other site, no way up.
  if (play !== null && !/^(?!.*\.\.)[A-Za-z0-9._-][A-Za-z0-9._/-]*$/.test(play)) {
    errors.push(`play=${play} is not the name of a file next to the page; ignored`);
    play = null;
  }
  const log = params.get("log");
  if (log !== null && log !== "state") errors.push(`log=${log} is not state; ignored`);
  const stats = params.get("stats");
  if (stats !== null && stats !== "1") errors.push(`stats=${stats} is not 1; ignored`);
  return { seed: -1, hold: -1, numbers, input: input !== "none", play, log_state: log === "state", stats: stats === "1", errors };
}

// Reads the options' seed and hold through the module `game`, by the hosts' whole-number reader
// and the seed's range: each stays -1 when absent or not valid (with the reason in errors).
export function ReadNumbers(options, game) {
  for (const [name, text] of Object.entries(options.numbers)) {
    if (text === null) continue;
    const bytes = new TextEncoder().encode(name + text);
    game.HEAPU8.set(bytes, game._voxflight_settings_buffer(bytes.length));
    const value = game._voxflight_query_number(name.length);
    if (value >= 0) {
      options[name] = value;
    } else {
      const at = game._voxflight_settings_text();
      options.errors.push(new TextDecoder().decode(game.HEAPU8.subarray(at, at + game._voxflight_settings_text_length())));
    }
  }
}
