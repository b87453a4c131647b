// The page around the game: loads the module, runs its passes at the fixed rate, draws the last
// one of each display frame, and turns mouse, keyboard, touch and gamepad into the devices' input.
// Every pass's input is recorded, so a flight can be saved and played again, here or by the
// replay tool. What the window decides as well (the pause, the message echo and hits, the
// crosshair, the gamepad's and the touch stick's mapping, the view-mode keys) the module decides
// with the window's code; this script gathers the browser's input for it and shows what it says.
import { DrawCrosshair } from "./crosshair.js";
import { LeftFullscreen, ToggleFullscreen } from "./fullscreen.js";
import { GamepadPoll } from "./gamepad_poll.js";
import { IsFullscreenKey, PageKey, TranslateKey } from "./keys.js";
import { ParseOptions, ReadNumbers } from "./options.js";
import { PageStats } from "./page_stats.js";
import { Picture } from "./picture.js";
import { DrawOverlayLayers, ReadOverlay } from "./picture_overlay.js";
import { FetchRecording, ListenToRecordings, TooLarge } from "./recordings.js";
import { SaveRecording, SaveScreenshot } from "./saving.js";
import { FlightFromFragment, FlightLink, kLinkLimit } from "./links.js";
import { SettingsPanel } from "./settings_panel.js";
import { PageSound } from "./sound.js";
import { TouchControls } from "./touch_controls.js";

// Pointer motion goes to the game in hundredths of a CSS pixel, so fractional movement adds up.
const kMotionUnit = 100;
// Where the page keeps the best rounds, as the window's table file holds them.
const kBestRoundsKey = "voxflight-best-rounds";

const options = ParseOptions(window.location.search);
const stage = document.getElementById("stage");
const canvas = document.getElementById("screen");
const overlay = document.getElementById("overlay");
const status = document.getElementById("status");
const ended_box = document.getElementById("ended");
const paused_box = document.getElementById("paused");
const restart_button = document.getElementById("restart");
const message_line = document.getElementById("message");
const hits_line = document.getElementById("hits");
const notes = document.getElementById("notes");
const best_rounds = document.getElementById("best-rounds");

// ?stats=1: a line of the page's own timing under the status.
const stats = options.stats ? new PageStats(document.createElement("p"), performance.now()) : null;
if (stats !== null) {
  stats.element.id = "stats";
  status.after(stats.element);
}
const overlay_context = overlay.getContext("2d");
// The module's texts are ASCII (the scripts' own rule); latin1 reads them byte for byte.
const latin1 = new TextDecoder("latin1");

let game = null;  // the module
// The character Escape types, and how many keys the page holds for the game (the module's).
let escape_key = 0;
let key_queue_size = 0;
let action_index = new Map();  // the key bindings' actions by name, as the module numbers them
let picture = null;  // the canvas's picture, once the module is loaded
let sound = null;  // its sound, once the module is loaded
let frame_request = 0;
let area = { x: 0, y: 0, width: 0, height: 0 };  // the picture's box in the stage, device pixels
let stage_size = { width: 0, height: 0 };  // device pixels
let overlay_box = { x: 0, y: 0, width: -1, height: -1 };  // what the overlay covers (OverlayBox)
let over_picture = [];  // the shot, the hit's flash and the corner: layers from the module
let ratio = 1;

const panel = new SettingsPanel(document.getElementById("settings-form"), document.getElementById("settings-note"), () => {
  // The render-scale may have changed.
  if (flight.framebuffer !== null) Draw();
  DrawOverlay();
  ShowKeys();
});

// One game from its start: everything the page keeps of it. Start replaces it whole, so nothing
// of an earlier game lingers. `name` is the recording played, or null for the player's own
// flight (the module keeps that one's recording).
function NewFlight(name) {
  return {
    recording: name !== null,  // a recording plays
    round: false,  // a round with a score is flown
    name: name ?? "",
    playing: false,  // passes run: neither held, ended nor failed
    frames: 0,  // passes run
    ended: false,
    held: false,
    failed: false,
    was_captured: false,  // the pointer was captured, so that a freed pointer can be explained
    // The module's picture and palette; the heap never grows, so these views stay valid for as
    // long as this game lives.
    framebuffer: null,
    palette: null,
    // What the module has handed over of this flight's recording (blocks of text) and state log
    // (lines), which can outgrow its fixed heap.
    recording_blocks: [],
    state_log: [],
    // Input waiting for the next pass. Keys go to the game one per pass, so that each pass's line
    // of the recording holds the key that pass read.
    key_queue: [],
    mouse_buttons: { left: false, right: false },
  };
}
let flight = NewFlight(null);
// The sticks as the module's steering counts them.
const kSticks = { touch: 0, pad: 1 };

// What the touch controls and the gamepad ask of the page.
const input_page = {
  live: () => LiveInput(),
  // A flight of the player's own (not a recording) is on, paused or not.
  flying: () => flight.playing && !flight.recording,
  paused: () => Paused(),
  resume: () => Resume(),
  // The character the game reads for the game action named `name` ("fire", "map", ...).
  gameKey: (name) => String.fromCharCode(game._voxflight_game_key(action_index.get(name) ?? -1)),
  // The key of the view mode `step` places on from the game's.
  viewModeKey: (step) => String.fromCharCode(game._voxflight_view_mode_key(step)),
  // The touch screen's Escape: true on the confirming second tap.
  touchEscape: () => game._voxflight_touch_escape(performance.now()) !== 0,
  // A stick's axes as a driver position, with the player's deadzone and inversion.
  stick: (x, y) => {
    const at = game._voxflight_stick(x, y, panel.settings.deadzone, panel.settings.invert ? 1 : 0) >> 2;
    return { x: game.HEAP32[at], y: game.HEAP32[at + 1] };
  },
  // A reading of the gamepad (gamepad.js) mapped: { keys, left, right, position, asking }.
  mapPad: (pad, now_ms) => MapPad(pad, now_ms),
  // The standard layout's buttons whose values are the triggers' pull: [left, right].
  padTriggers: () => {
    const at = game._voxflight_pad_triggers() >> 2;
    return [game.HEAP32[at], game.HEAP32[at + 1]];
  },
  // The gamepad is gone: whether its stick was pushed.
  padGone: () => game._voxflight_pad_gone() !== 0,
  queue: (key) => QueueChar(key),
  endThroughPause: () => EndThroughPause(),
  startQuestion: () => PairText(game._voxflight_start_question()),
  touchEscapeQuestion: () => PairText(game._voxflight_touch_escape_question()),
  say: (text) => Say(text),
  sayPlaying: () => SayPlaying(),
  pictureBox: () => PictureBox(),
  drawOverlay: () => DrawOverlay(),
  // `device`'s stick is at the driver position (x, y); the module decides whether it steers.
  steer: (device, x, y) => game._voxflight_stick_at(kSticks[device], x, y),
  // `device` has let go of its stick: if it was steering, the game is steered to the centre.
  centre: (device) => {
    if (LiveInput()) game._voxflight_stick_let_go(kSticks[device]);
  },
};
const touch = new TouchControls(stage, document.getElementById("touch-buttons"), input_page);
const gamepad = new GamepadPoll(input_page);

// Whether the pointer is captured; asked of the document each time, since the lock can be in force
// before its change event has run.
function Captured() {
  return document.pointerLockElement === canvas;
}

function ReadingLine() {
  return game !== null && game._voxflight_reading_line() !== 0;
}

function Paused() {
  return game !== null && game._voxflight_paused() !== 0;
}

// The module's answer to voxflight_pad: see PadField in web_rules.cpp.
function MapPad(pad, now_ms) {
  const settings = panel.settings;
  const shoulders = settings["button-layout"] === "shoulders" ? 1 : 0;
  const invert = settings.invert ? 1 : 0;
  const at = game._voxflight_pad(
    pad.pressed, pad.left_trigger, pad.right_trigger, pad.x, pad.y, settings.deadzone, invert, shoulders, now_ms,
  ) >> 2;
  const [left, right, x, y, asking, count] = game.HEAP32.subarray(at, at + 6);
  const codes = game.HEAP32.subarray(at + 6, at + 6 + count);
  const keys = Array.from(codes, (k) => (k === escape_key ? "escape" : String.fromCharCode(k)));
  return { keys, left: left !== 0, right: right !== 0, position: { x, y }, asking: asking !== 0 };
}

// The crosshair's bars for the picture's place, from the module: { dark, light }.
function Crosshair() {
  const at = game._voxflight_crosshair(area.x, area.y, area.width, area.height) >> 2;
  const v = game.HEAP32.subarray(at, at + 2 * 4 * 4);
  const Bar = (i) => ({ x: v[4 * i], y: v[4 * i + 1], width: v[4 * i + 2], height: v[4 * i + 3] });
  return { dark: [0, 1, 2, 3].map(Bar), light: [4, 5, 6, 7].map(Bar) };
}

// Text the module hands out through voxflight_text, after `length` has been asked for.
function ModuleText(length) {
  const at = game._voxflight_text();
  return latin1.decode(game.HEAPU8.subarray(at, at + length));
}

// What the module found of the recording played: "verified", "" (it has no checks) or the line
// saying where it differs.
function Verdict() {
  const at = game._voxflight_verdict();
  return latin1.decode(game.HEAPU8.subarray(at, at + game._voxflight_verdict_length()));
}

// A text the module hands out as its address and length, at `at`.
function PairText(at) {
  const [from, length] = game.HEAP32.subarray(at >> 2, (at >> 2) + 2);
  return latin1.decode(game.HEAPU8.subarray(from, from + length));
}

// The key of the action named `name` ("pause", "fire", ...) as the player bound it, named as on
// its keycap.
function KeyLabel(name) {
  return PairText(game._voxflight_key_label(action_index.get(name) ?? -1));
}

// Every key the page names (an element's data-key is the action's name) follows the player's
// bindings; a view mode's choice reads "2 (y)".
function ShowKeys() {
  if (game === null) return;
  for (const element of document.querySelectorAll("[data-key]")) {
    const key = KeyLabel(element.dataset.key);
    SetText(element, element.tagName === "OPTION" ? `${element.value} (${key})` : key);
  }
  SayPlaying();
}

function RecordingText() {
  return game === null ? "" : flight.recording_blocks.join("") + ModuleText(game._voxflight_recording_rest());
}

// What a test (or a curious player) can watch: passes run, whether the game ended or is held.
const page_state = {
  get frames() {
    return flight.frames;
  },
  get ended() {
    return flight.ended;
  },
  get held() {
    return flight.held;
  },
  get failed() {
    return flight.failed;
  },
  options,
  framebuffer: () => Array.from(flight.framebuffer),
  palette: () => Array.from(flight.palette),
  // The picture as drawn, 8-bit RGB, row-major, read back from the canvas.
  pictureRgb: () => {
    Draw();
    return picture.Rgb();
  },
  mouse: () => ({ x: game._voxflight_mouse_x(), y: game._voxflight_mouse_y() }),
  seed: () => game._voxflight_seed(),
  stateLog: () => flight.state_log.join(""),
  recording: () => RecordingText(),
  paused: () => Paused(),
  playing: () => flight.recording,
  verdict: () => Verdict(),
  settings: () => ({ ...panel.settings }),
  hits: () => Echo(performance.now()).hits,
  queued: () => flight.key_queue.length,
  // The layers over the picture (the shot, the hit's flash, the corner) as last drawn, and an
  // overlay pixel's RGBA at (x, y) in device pixels of the stage.
  overPicture: () => over_picture,
  overlayPixel: (x, y) =>
    overlay.hidden || x < overlay_box.x || y < overlay_box.y || x >= overlay_box.x + overlay_box.width ||
    y >= overlay_box.y + overlay_box.height
      ? [0, 0, 0, 0]
      : Array.from(overlay_context.getImageData(x - overlay_box.x, y - overlay_box.y, 1, 1).data),
  // The crosshair's light bars, in device pixels of the overlay canvas (empty when it is off).
  crosshair: () =>
    panel.settings.crosshair
      ? Crosshair()
          .light.filter((b) => b.width > 0 && b.height > 0)
          .map((b) => ({ ...b, x: b.x - overlay_box.x, y: b.y - overlay_box.y }))
      : [],
  // The sound: the audio context's state, the loudest sample its worklet has played (ever, and
  // in its last tenth of a second), and how many of each effect this flight has started (shot,
  // hit, ground, radar, map, view mode).
  sound: () => ({
    state: sound.State(),
    loudest: sound.loudest_played,
    lately: sound.loudest_lately,
    started: Array.from({ length: game._voxflight_sound_effects() }, (_, e) => game._voxflight_sound_started(e)),
  }),
  restart: () => Start(),
  playRecording: (text, name) => PlayRecording(text, name),
  startRound: () => Start(null, true),
  bestRounds: () => window.localStorage.getItem(kBestRoundsKey) ?? "",
};
window.voxflight = page_state;

function Say(text) {
  status.textContent = text;
}

function Draw() {
  return picture.Draw(area);
}

// The part of the stage the overlay covers, in device pixels: the crosshair's bars and the
// layers over the picture (a shot's beams, the corner), or the whole stage once the touch
// controls are shown. A transparent canvas over the whole picture would be
// blended into every frame the browser composes (in headless Chromium about a tenth of a core in
// its GPU process).
function OverlayBox() {
  if (touch.Shown()) return { x: 0, y: 0, width: stage_size.width, height: stage_size.height };
  if (area.width <= 0) return { x: 0, y: 0, width: 0, height: 0 };
  const bars = panel.settings.crosshair ? Crosshair() : { dark: [], light: [] };
  const drawn = bars.dark
    .concat(bars.light, ...over_picture.map((l) => l.rects))
    .filter((b) => b.width > 0 && b.height > 0);
  if (drawn.length === 0) return { x: 0, y: 0, width: 0, height: 0 };
  let [x, y, right, bottom] = [Infinity, Infinity, -Infinity, -Infinity];
  for (const b of drawn) {
    x = Math.min(x, b.x);
    y = Math.min(y, b.y);
    right = Math.max(right, b.x + b.width);
    bottom = Math.max(bottom, b.y + b.height);
  }
  return { x, y, width: right - x, height: bottom - y };
}

// The crosshair and the touch stick, over the picture.
function DrawOverlay() {
  const box = OverlayBox();
  if (box.x !== overlay_box.x || box.y !== overlay_box.y || box.width !== overlay_box.width ||
      box.height !== overlay_box.height) {
    overlay_box = box;
    // An empty box keeps one clear pixel, hidden.
    overlay.width = Math.max(1, box.width);
    overlay.height = Math.max(1, box.height);
    overlay.hidden = box.width === 0;
    overlay.style.left = `${box.x / ratio}px`;
    overlay.style.top = `${box.y / ratio}px`;
    overlay.style.width = `${overlay.width / ratio}px`;
    overlay.style.height = `${overlay.height / ratio}px`;
  }
  // Drawn in the stage's device pixels.
  overlay_context.setTransform(1, 0, 0, 1, -box.x, -box.y);
  overlay_context.clearRect(box.x, box.y, overlay.width, overlay.height);
  if (panel.settings.crosshair && area.width > 0) DrawCrosshair(overlay_context, Crosshair());
  DrawOverlayLayers(overlay_context, over_picture);
  touch.Draw(overlay_context, PictureBox(), ratio);
}

// Asks the module what is over the picture now; draws the overlay again when that changed.
function ShowOverPicture(now_ms) {
  if (game === null || area.width <= 0) return;
  const over = ReadOverlay(game, area, panel.settings, document.fullscreenElement !== null, now_ms);
  if (!over.changed) return;
  over_picture = over.layers;
  DrawOverlay();
}

// The picture's box within the stage, in CSS pixels.
function PictureBox() {
  return { x: area.x / ratio, y: area.y / ratio, width: area.width / ratio, height: area.height / ratio };
}

// Sizes the canvas for the stage it sits in, in device pixels, with the window's arithmetic.
function Layout() {
  if (game === null) return;
  ratio = window.devicePixelRatio || 1;
  const box = stage.getBoundingClientRect();
  const width = Math.max(1, Math.floor(box.width * ratio));
  const height = Math.max(1, Math.floor(box.height * ratio));
  const at = game._voxflight_presentation(width, height) >> 2;
  // The canvas stays 320x200; the browser scales it into the area (page.css).
  const [, x, y, area_width, area_height] = game.HEAP32.subarray(at, at + 5);
  canvas.style.left = `${x / ratio}px`;
  canvas.style.top = `${y / ratio}px`;
  canvas.style.width = `${area_width / ratio}px`;
  canvas.style.height = `${area_height / ratio}px`;
  area = { x, y, width: area_width, height: area_height };
  stage_size = { width, height };
  touch.Place(PictureBox(), box);
  if (flight.framebuffer !== null) Draw();
  DrawOverlay();
}

function SayPlaying() {
  if (!flight.playing) return;
  if (Paused()) {
    Say(touch.TouchFirst() ? "Paused. A touch on the picture resumes; esc, tapped twice, ends the game."
                           : `Paused. ${KeyLabel("pause")} resumes; Escape ends the game.`);
  } else if (flight.recording) {
    Say(`Playing ${flight.name}. Escape ends it.`);
  } else if (!options.input) {
    Say("Running without input.");
  } else if (Captured()) {
    flight.was_captured = true;
    const kept = document.fullscreenElement && navigator.keyboard && navigator.keyboard.lock;
    Say(kept ? "Mouse captured. Escape ends the game." : "Mouse captured. Escape frees it; Escape again ends the game.");
  } else if (flight.was_captured) {
    // The browser keeps the Escape that frees the pointer, so the game has not seen it.
    Say("Mouse free. Escape ends the game; click the picture to steer again.");
  } else if (touch.TouchFirst()) {
    Say("Put a finger on the left half of the picture and move it to steer; the buttons on the right fly and fire.");
  } else {
    Say("Click the picture to steer with the mouse.");
  }
}

// The message the module echoes at `now_ms`, and this game's hits (a number and its text).
function Echo(now_ms) {
  const at = game._voxflight_echo(now_ms) >> 2;
  const [message_at, message_length, hits, hits_at, hits_length] = game.HEAP32.subarray(at, at + 5);
  const Text = (from, length) => latin1.decode(game.HEAPU8.subarray(from, from + length));
  return { message: Text(message_at, message_length), hits, hits_text: Text(hits_at, hits_length) };
}

// The panel's render-scale choices, auto and every scale the table's row takes, with the row's
// words under them.
function ShowScaleChoices() {
  const name = "render-scale";
  const choices = ["auto"];
  for (let n = 1; n <= panel.table.Highest(name); ++n) choices.push(String(n));
  panel.form.elements[name].replaceChildren(...choices.map((value) => new Option(value, value)));
  SetText(document.getElementById(`${name}-help`), panel.table.Help(name));
  panel.Show();
}

// Called every display frame: a text is set only when it changes, since each setting makes the
// browser lay out and paint the bar again.
function ShowBar(now_ms) {
  const echo = Echo(now_ms);
  SetText(message_line, echo.message);
  SetText(hits_line, flight.round ? `round ${Countdown()} - ${echo.hits_text}` : echo.hits_text);
}

function Countdown() {
  const at = game._voxflight_round_countdown();
  let end = at;
  while (game.HEAPU8[end] !== 0) ++end;
  return latin1.decode(game.HEAPU8.subarray(at, end));
}

function StoredBestRounds() {
  try {
    return window.localStorage.getItem(kBestRoundsKey) ?? "";
  } catch {
    return "";
  }
}

// The best rounds' table text in the panel: score, date and seed of each row the module reads.
function ShowBestRounds(text) {
  const bytes = new TextEncoder().encode(text);
  game.HEAPU8.set(bytes, game._voxflight_round_table_buffer(bytes.length));
  game._voxflight_best_rounds_read();
  const at = game._voxflight_round_table();
  const rows = latin1.decode(game.HEAPU8.subarray(at, at + game._voxflight_round_table_length())).split("\n");
  const shown = rows.filter((row) => row !== "").map((row) => {
    const line = document.createElement("tr");
    for (const field of row.split("\t").slice(0, 3)) line.insertCell().textContent = field;
    return line;
  });
  best_rounds.tBodies[0].replaceChildren(...shown);
  best_rounds.hidden = shown.length === 0;
}

// The round is over: its score into the best rounds kept in the page's storage, its recording
// saved as a file. Returns the line to say.
function RoundOver() {
  const hits = Echo(performance.now()).hits;
  const score = `${hits} hit${hits === 1 ? "" : "s"}`;
  if (game._voxflight_round_time_up() === 0) return `The round ended early with ${score}; it is not a score.`;
  const when = new Date().toISOString().slice(0, 16).replace("T", " ");
  const name = `voxflight-round-${when.replace(/[-: ]/g, "")}.voxflight`;
  const stored = StoredBestRounds();
  const bytes = new TextEncoder().encode(`${stored}${when}\t${name}\n`);
  game.HEAPU8.set(bytes, game._voxflight_round_table_buffer(bytes.length));
  const rank = game._voxflight_best_rounds_add(hits, game._voxflight_seed());
  const at = game._voxflight_round_table();
  const table = latin1.decode(game.HEAPU8.subarray(at, at + game._voxflight_round_table_length()));
  try {
    window.localStorage.setItem(kBestRoundsKey, table);
  } catch {
    // Storage refused (a private window): the round is still saved as a file.
  }
  ShowBestRounds(table);
  SaveRecording(RecordingText(), name);
  return `Round over: ${score} (seed ${game._voxflight_seed()})` +
    (rank > 0 ? `, number ${rank} of the best rounds.` : ".") + ` Its recording is saved as ${name}.`;
}

function SetText(element, text) {
  if (element.textContent !== text) element.textContent = text;
}

// Starts a game: a fresh one, or with `recording` ({ name, seed, no_mouse }) the one the
// recording loaded into the module was made in, played from its start.
function Start(recording = null, round = false) {
  cancelAnimationFrame(frame_request);
  flight = NewFlight(recording !== null ? recording.name : null);
  flight.round = round;
  let seed = flight.recording && recording.seed >= 0 ? recording.seed : options.seed;
  // A round flies the world of the day (its UTC date), unless ?seed= names another.
  const today = new Date();
  if (round && seed < 0) seed = game._voxflight_seed_of_the_day(today.getUTCFullYear(), today.getUTCMonth() + 1, today.getUTCDate());
  const mouse_present = flight.recording && recording.no_mouse ? 0 : 1;
  game._voxflight_start(seed, mouse_present, flight.recording ? 1 : 0, options.log_state ? 1 : 0);
  if (round) {
    game._voxflight_mark_round(game._voxflight_round_frames());
    game._voxflight_round_begin();
  }
  const framebuffer_at = game._voxflight_framebuffer();
  const palette_at = game._voxflight_palette();
  const size = game._voxflight_frame_size() >> 2;
  const [width, height, palette_bytes] = game.HEAP32.subarray(size, size + 3);
  flight.framebuffer = game.HEAPU8.subarray(framebuffer_at, framebuffer_at + width * height);
  flight.palette = game.HEAPU8.subarray(palette_at, palette_at + palette_bytes);
  // The view mode chosen for the start is that mode's key, pressed before the first pass as a
  // player would press it (the game's own start mode needs none).
  const start_key = game._voxflight_start_mode_key(panel.settings["start-mode"]);
  if (!flight.recording && options.input && start_key !== 0) QueueKey(start_key, 0);
  paused_box.hidden = true;
  flight.failed = game._voxflight_failed() !== 0;
  ended_box.hidden = true;
  ended_box.querySelector("p").textContent = "The game has ended.";
  Draw();
  ShowBar(performance.now());
  if (flight.failed) {
    Say("The game could not start.");
    return;
  }
  if (options.hold === 0) {
    Hold();
    return;
  }
  flight.playing = true;
  SayPlaying();
  game._voxflight_pacer_start(performance.now());
  frame_request = requestAnimationFrame(Tick);
}

function QueueKey(ascii, scan) {
  if (flight.key_queue.length < key_queue_size) flight.key_queue.push({ ascii, scan });
}

function QueueChar(c) {
  if (c === "escape") QueueKey(escape_key, 0);
  else QueueKey(c.charCodeAt(0), 0);
}

// One pass: this pass's input into the devices and into the recording (the module does both),
// then the pass, after which the module echoes its message.
function Pass() {
  let outcome;
  if (flight.recording) {
    outcome = game._voxflight_play_pass();
    if (outcome === game._voxflight_recording_over()) return "over";
    if (outcome === game._voxflight_recording_differs()) {
      ++flight.frames;  // the pass ran, and its state is the one that differs
      return "differs";
    }
  } else {
    const left = flight.mouse_buttons.left || touch.held.left || gamepad.held.left;
    const right = flight.mouse_buttons.right || touch.held.right || gamepad.held.right;
    const key = flight.key_queue.length > 0 ? flight.key_queue.shift() : null;
    outcome = game._voxflight_pass(left ? 1 : 0, right ? 1 : 0, key !== null ? 1 : 0, key?.ascii ?? 0, key?.scan ?? 0);
  }
  ++flight.frames;
  return outcome !== 0 ? "running" : "ended";
}

function Tick() {
  const now = performance.now();
  game._voxflight_set_now(now);
  if (options.input && !flight.recording) gamepad.Poll(now);
  let due = Paused() ? 0 : game._voxflight_passes_due(now);
  if (options.hold >= 0) due = Math.min(due, options.hold - flight.frames);
  let outcome = "running";
  for (let i = 0; i < due && outcome === "running"; ++i) {
    const before = stats !== null ? performance.now() : 0;
    outcome = Pass();
    if (stats !== null) stats.Step(performance.now() - before);
    // Time is up: Escape pressed for the player, so that the round's end is in its recording.
    if (flight.round && outcome === "running" && game._voxflight_round_after_pass(flight.frames) !== 0) QueueKey(escape_key, 0);
  }
  if (due > 0) {
    // The time the picture took picks the scale of the next ones (with render-scale auto).
    const took = Draw();
    game._voxflight_picture_took(took);
    if (stats !== null) stats.Present(took, picture.drawn_ms, picture.scale);
  }
  if (stats !== null) stats.Show(now);
  ShowBar(now);
  ShowOverPicture(now);
  sound.Feed(panel.settings, document.visibilityState === "visible" && document.hasFocus());
  if (outcome === "ended") End();
  else if (outcome === "over" || outcome === "differs") RecordingOver();
  else if (options.hold >= 0 && flight.frames >= options.hold) Hold();
  else frame_request = requestAnimationFrame(Tick);
}

function ReleaseMouseButtons() {
  flight.mouse_buttons.left = flight.mouse_buttons.right = false;
}

function Stop() {
  flight.playing = false;
  ReleaseMouseButtons();
  if (Captured()) document.exitPointerLock();
}

function Hold() {
  Stop();
  flight.held = true;
  Say(`Held after ${flight.frames} passes.`);
}

function End() {
  const verdict = flight.recording ? Verdict() : "";
  Stop();
  flight.ended = true;
  ended_box.hidden = false;
  if (flight.round) Say(RoundOver());
  else Say(verdict === "" ? "The game has ended." : `The game has ended; the recording: ${verdict}.`);
  restart_button.focus();
}

// A recording that has run out, or that differs from its check, leaves the game at its last
// picture, with what its checks proved.
function RecordingOver() {
  Stop();
  flight.ended = true;
  ended_box.hidden = false;
  const verdict = Verdict();
  const ended = verdict === "verified" ? `The recording ${flight.name} has ended, verified.`
    : verdict !== "" ? `The recording ${flight.name} stopped: ${verdict}.`
    : `The recording ${flight.name} has ended.`;
  ended_box.querySelector("p").textContent = ended;
  Say(`${ended.slice(0, -1)} after ${flight.frames} passes.`);
}

// The pause's rules are the module's (`change` asks it); the page applies what a change means
// here.
function ChangePause(change) {
  if (!flight.playing) return;
  const was = Paused();
  change();
  if (Paused() === was) return;
  paused_box.hidden = !Paused();
  if (Paused()) {
    ReleaseMouseButtons();
    touch.Release();
    if (Captured()) document.exitPointerLock();
  } else {
    // No catching up on the time spent paused.
    game._voxflight_pacer_start(performance.now());
  }
  SayPlaying();
}

// A recording, from a file, a drop or the query (its bytes), or a test (its text): plays it from
// its start. A ?seed= that disagrees with the recording's own is refused, as the other hosts do.
function PlayRecording(data, name) {
  const bytes = typeof data === "string" ? new TextEncoder().encode(data) : data;
  if (bytes.length > game._voxflight_max_script_bytes()) {
    notes.textContent = TooLarge(name, game._voxflight_max_script_bytes());
    return false;
  }
  game.HEAPU8.set(bytes, game._voxflight_buffer(bytes.length));
  const loaded = game._voxflight_load_script(options.seed) !== 0;
  // A recording that was playing has stopped for it.
  if (flight.recording && flight.playing) RecordingOver();
  if (!loaded) {
    notes.textContent = `${name}: ${ModuleText(game._voxflight_text_length())}`;
    return false;
  }
  notes.textContent = "";
  Start({ name, seed: game._voxflight_script_seed(), no_mouse: game._voxflight_script_no_mouse() !== 0 });
  return true;
}

// "Copy link": the flight so far into the clipboard as a link, or, past the length a link may
// have, the file offered instead.
async function CopyLink() {
  const address = window.location.href.split("#")[0];
  const result = await FlightLink(address, RecordingText());
  if (result.link === undefined) {
    notes.textContent = `A link to this flight would be ${result.too_long} characters, more than the ${kLinkLimit} ` +
      "that chat programs and mail pass on whole; save the recording and send the file instead.";
    document.getElementById("save-recording").focus();
    return;
  }
  try {
    await navigator.clipboard.writeText(result.link);
    notes.textContent = `A link to this flight (${result.link.length} characters) is copied.`;
  } catch (error) {
    notes.textContent = `The link could not be copied (${error.message}).`;
  }
}

function LiveInput() {
  return flight.playing && !flight.recording && !Paused();
}

function Resume() {
  ChangePause(() => game._voxflight_resume());
}

// A click on the picture resumes a paused game and captures the pointer for steering.
function OnClick(event) {
  if (event.pointerType === "touch") return;
  Resume();
  if (flight.playing && !flight.recording && !Captured()) canvas.requestPointerLock();
}

function OnPointerLockChange() {
  game._voxflight_reset_motion();
  if (!Captured()) ReleaseMouseButtons();
  SayPlaying();
}

// Captured motion steers, scaled so that crossing the picture sweeps the driver's range.
function OnMouseMove(event) {
  if (!Captured() || !LiveInput()) return;
  const box = canvas.getBoundingClientRect();
  const sensitivity = panel.settings["mouse-sensitivity"];
  const flip = panel.settings.invert ? -1 : 1;
  const dx = Math.round(event.movementX * sensitivity * kMotionUnit);
  const dy = Math.round(event.movementY * sensitivity * flip * kMotionUnit);
  game._voxflight_mouse_moved(dx, dy);
  game._voxflight_move(
    dx,
    dy,
    Math.round(box.width * kMotionUnit),
    Math.round(box.height * kMotionUnit),
  );
}

function OnMouseButtons(event) {
  if (!Captured() || !LiveInput()) return;
  event.preventDefault();
  flight.mouse_buttons.left = (event.buttons & 1) !== 0;
  flight.mouse_buttons.right = (event.buttons & 2) !== 0;
}

// Leaving the page pauses (when the setting says so); a button let go meanwhile would otherwise
// stay down.
function OnLeftPage() {
  ReleaseMouseButtons();
  ChangePause(() => game._voxflight_focus_lost(panel.settings["pause-on-focus-loss"] ? 1 : 0));
}

function OnVisibilityChange() {
  if (document.visibilityState === "hidden") OnLeftPage();
}

// The page's own keys (full screen, pause, crosshair), then the game's.
function OnKeyDown(event) {
  if (IsFullscreenKey(game, event) && document.fullscreenEnabled) {
    event.preventDefault();
    if (!event.repeat) ToggleFullscreen(stage);
    return;
  }
  if (event.target instanceof HTMLInputElement || event.target instanceof HTMLSelectElement) return;
  const reading_line = ReadingLine();
  const page_key = PageKey(game, event, reading_line);
  if (page_key !== null) {
    event.preventDefault();
    if (!event.repeat) PageKeyPressed(page_key);
    return;
  }
  if (!flight.playing) return;
  const keystroke = TranslateKey(game, event, reading_line);
  if (keystroke === null) return;
  if (keystroke.prevent) event.preventDefault();
  GameKeyPressed(keystroke);
}

function PageKeyPressed(page_key) {
  if (page_key === "pause") ChangePause(() => game._voxflight_pause_key());
  if (page_key === "crosshair") panel.Change("crosshair", !panel.settings.crosshair);
  if (page_key === "mute") Say(sound.ToggleMute() ? "Sound muted." : "Sound on.");
}

// A key for the game while a flight is on: Escape stops a recording and ends a paused game; a
// paused game takes no other key.
function GameKeyPressed(keystroke) {
  const escape = keystroke.ascii === escape_key;
  if (flight.recording) {
    // A recording plays on its own; Escape stops it where it is.
    if (escape) {
      Resume();
      game._voxflight_stop_playing();
      RecordingOver();
    }
    return;
  }
  if (Paused()) {
    if (escape) EndThroughPause();
    return;
  }
  // Auto-repeat arrives as further keydowns and is queued like the PC's typematic repeat.
  QueueKey(keystroke.ascii, keystroke.scan);
}

// Escape while paused ends the game on the next pass, with the key the module's pause gives,
// which takes the place of every key queued before the pause.
function EndThroughPause() {
  if (!flight.playing) return;
  let key = escape_key;
  ChangePause(() => {
    key = game._voxflight_escape_while_paused();
  });
  flight.key_queue = [];
  QueueKey(key, 0);
}

function ListenToInput() {
  canvas.addEventListener("click", OnClick);
  document.addEventListener("pointerlockchange", OnPointerLockChange);
  document.addEventListener("mousemove", OnMouseMove);
  document.addEventListener("mousedown", OnMouseButtons);
  document.addEventListener("mouseup", OnMouseButtons);
  canvas.addEventListener("contextmenu", (event) => event.preventDefault());
  window.addEventListener("blur", OnLeftPage);
  document.addEventListener("visibilitychange", OnVisibilityChange);
  document.addEventListener("keydown", OnKeyDown);
  touch.Listen();
}

// The module is built twice: with WebAssembly's 128-bit vectors (the casters' vector code) and,
// for browsers without them, without. This smallest module using a vector, () -> v128 by
// i32.const 0 and i8x16.splat, validates only where the browser has them.
const kVectorProbe = new Uint8Array([
  0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00,  // magic, version
  0x01, 0x05, 0x01, 0x60, 0x00, 0x01, 0x7b,        // types: () -> v128
  0x03, 0x02, 0x01, 0x00,                          // one function of that type
  0x0a, 0x08, 0x01, 0x06, 0x00, 0x41, 0x00, 0xfd, 0x0f, 0x0b,  // its body
]);

// Loads one build's script, which defines createVoxflight; the script finds its .wasm beside it.
function LoadModuleScript(src) {
  return new Promise((resolve, reject) => {
    const script = document.createElement("script");
    script.src = src;
    script.onload = resolve;
    script.onerror = () => reject(new Error(`${src} did not load`));
    document.body.append(script);
  });
}

async function Main() {
  document.getElementById("fullscreen").addEventListener("click", () => ToggleFullscreen(stage));
  restart_button.addEventListener("click", () => Start());
  document.addEventListener("fullscreenchange", () => {
    LeftFullscreen();
    Layout();
    SayPlaying();
  });
  try {
    await LoadModuleScript(WebAssembly.validate(kVectorProbe) ? "voxflight.js" : "scalar/voxflight.js");
    game = await window.createVoxflight({
      fromGame: (channel, at, size) => {
        const text = latin1.decode(game.HEAPU8.subarray(at, at + size));
        (channel === 0 ? flight.recording_blocks : flight.state_log).push(text);
      },
    });
  } catch (error) {
    flight.failed = true;
    Say(`The game could not be loaded: ${error}`);
    return;
  }
  ReadNumbers(options, game);
  escape_key = game._voxflight_escape_key();
  key_queue_size = game._voxflight_key_queue_size();
  panel.Listen(game);
  ShowScaleChoices();
  action_index = panel.table.Actions();
  ShowBestRounds(StoredBestRounds());
  ShowKeys();
  picture = new Picture(canvas, game);
  sound = new PageSound(game);
  // Browsers let a page sound only from a click, key or touch.
  for (const type of ["pointerdown", "keydown", "touchend"]) {
    document.addEventListener(type, () => sound.Start(), { capture: true });
  }
  new ResizeObserver(Layout).observe(stage);
  window.addEventListener("resize", Layout);
  if (options.input) {
    ListenToInput();
    ListenToRecordings(
      {
        save: () => {
          if (flight.framebuffer !== null) SaveRecording(RecordingText());
        },
        link: () => {
          if (flight.framebuffer !== null) CopyLink();
        },
        challenge: () => Start(null, true),
        screenshot: () => {
          if (flight.framebuffer !== null) SaveScreenshot(canvas);
        },
        play: (bytes, name) => PlayRecording(bytes, name),
      },
      notes,
      game._voxflight_max_script_bytes(),
    );
  }
  if (options.errors.length > 0) notes.textContent = options.errors.join(". ") + ".";
  Layout();
  if (window.location.hash !== "") {
    try {
      const bytes = await FlightFromFragment(window.location.hash, game._voxflight_max_script_bytes());
      if (bytes !== null && PlayRecording(bytes, "from the link")) return;
    } catch (error) {
      notes.textContent = `The link holds no flight that can be read (${error.message}).`;
    }
  }
  if (options.play !== null) {
    try {
      if (PlayRecording(await FetchRecording(options.play, game._voxflight_max_script_bytes()), options.play)) return;
    } catch (error) {
      notes.textContent = `${options.play}: ${error.message}`;
    }
  }
  Start();
}

Main();
