// The page's query parameters. seed=S fixes the world (S in 0..16777215, the generator state after
// the start-up reseed, as the replay tool's --seed); hold=N stops after N passes and keeps that
// picture; input=none ignores the pointer and the keyboard. Together they make a page whose
// picture can be compared with the replay tool's, pixel for pixel. play=NAME plays the recording
// NAME served next to the page; log=state keeps the state of every pass (for tests); stats=1
// shows the page's own timing figures.

function WholeNumber(params, name, max, errors) {
  const text = params.get(name);
  if (text === null) return -1;
  if (!/^[0-9]{1,9}$/.test(text) || Number(text) > max) {
    errors.push(`${name}=${text} is not a whole number from 0 to ${max}; ignored`);
    return -1;
  }
  return Number(text);
}

// `search` is location.search. seed and hold are -1 when absent (or not valid, with the reason
// in errors).
export function ParseOptions(search) {
  const params = new URLSearchParams(search);
  const errors = [];
  const seed = WholeNumber(params, "seed", 16777215, errors);
  const hold = WholeNumber(params, "hold", 999999999, errors);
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
  return { seed, hold, input: input !== "none", play, log_state: log === "state", stats: stats === "1", errors };
}
