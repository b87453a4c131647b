// The page around the game: loads the module, runs its passes at the fixed rate, draws the last
// one of each display frame, and turns mouse, keyboard, touch and gamepad into the devices' input.
// Every pass's input is recorded, so a flight can be saved and played again, here or by the
// replay tool.
import { CrosshairBars, DrawCrosshair } from "./crosshair.js";
import { LeftFullscreen, ToggleFullscreen } from "./fullscreen.js";
import { kModeKeys } from "./gamepad.js";
import { GamepadPoll } from "./gamepad_poll.js";
import { IsFullscreenKey, PageKey, TranslateKey } from "./keys.js";
import { MessageEcho } from "./messages.js";
import { ParseOptions } from "./options.js";
import { FramePacer } from "./pacing.js";
import { PauseState } from "./pause.js";
import { ToRgba } from "./picture.js";
import { FetchRecording, ListenToRecordings } from "./recordings.js";
import { SaveRecording, SaveScreenshot } from "./saving.js";
import { SettingsPanel } from "./settings_panel.js";
import { ReadState } from "./state.js";
import { kCentreX, kCentreY } from "./stick.js";
import { TouchControls } from "./touch_controls.js";

const kWidth = 320;
const kHeight = 200;
const kPhaseRunning = 1;
const kPhaseReadingLine = 2;
const kPhaseFailed = 4;
// Pointer motion goes to the game in hundredths of a CSS pixel, so fractional movement adds up.
const kMotionUnit = 100;
// The host's own queue holds no more keys than the PC's buffer would.
const kKeyQueueSize = 15;
// A recording is read inside the game's fixed heap; this leaves it ample room.
const kMaxRecordingBytes = 2 << 20;
// What voxflight_play_pass reports when the recording is over.
const kRecordingOver = 2;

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

// The game draws into a 320x200 picture; the visible canvas holds it enlarged by a whole factor
// with nearest-neighbour pixels and is then scaled smoothly into its 4:3 box, as the window does.
const picture = document.createElement("canvas");
picture.width = kWidth;
picture.height = kHeight;
const picture_context = picture.getContext("2d", { willReadFrequently: true });
const image = picture_context.createImageData(kWidth, kHeight);
const rgb = new Uint8Array(256 * 3);
const display = canvas.getContext("2d", { alpha: false });
const overlay_context = overlay.getContext("2d");
// The module's texts are ASCII (the scripts' own rule); latin1 reads them byte for byte.
const latin1 = new TextDecoder("latin1");

let game = null;  // the module
let framebuffer = null;
let palette = null;
let pacer = null;
let frame_request = 0;
let playing = false;
let was_captured = false;  // since this game started, so that a freed pointer can be explained
let area = { x: 0, y: 0, width: 0, height: 0 };  // the picture's box in the overlay, device pixels
let ratio = 1;

const panel = new SettingsPanel(document.getElementById("settings-form"), document.getElementById("settings-note"), () =>
  DrawOverlay(),
);

// This flight: the recording played (if any), the messages, the pause. The module keeps the
// flight's own recording.
let playing_recording = false;
let player_name = "";
let echo = new MessageEcho();
let state = null;  // what the page shows of the game's state after the last pass
// What the module has handed over of this flight's recording (blocks of text) and state log
// (lines), which can outgrow its fixed heap.
let recording_blocks = [];
let state_log = [];
const pause = new PauseState();

// Input waiting for the next pass. Keys go to the game one per pass, so that each pass's line of
// the recording holds the key that pass read.
const key_queue = [];
const mouse_buttons = { left: false, right: false };
let steering = "mouse";  // the device that moved last: mouse, touch or pad

// What the touch controls and the gamepad ask of the page.
const input_page = {
  settings: () => panel.settings,
  viewMode: () => (state !== null ? state.view_mode : 1),
  live: () => LiveInput(),
  // A flight of the player's own (not a recording) is on, paused or not.
  flying: () => playing && !playing_recording,
  paused: () => pause.paused,
  resume: () => SetPaused(false),
  queue: (key) => QueueChar(key),
  say: (text) => Say(text),
  sayPlaying: () => SayPlaying(),
  pictureBox: () => PictureBox(),
  drawOverlay: () => DrawOverlay(),
  steering: () => steering,
  // `device` moved: it steers now, to the driver position (x, y).
  steer: (device, x, y) => {
    steering = device;
    game._voxflight_set_position(x, y);
  },
  // `device` has let go of its stick: if it was steering, the game is steered to the centre.
  centre: (device) => {
    if (steering === device && LiveInput()) game._voxflight_set_position(kCentreX, kCentreY);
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
  return game !== null && game._voxflight_phase() === kPhaseReadingLine;
}

// Text the module hands out through voxflight_text, after `length` has been asked for.
function ModuleText(length) {
  const at = game._voxflight_text();
  return latin1.decode(game.HEAPU8.subarray(at, at + length));
}

function RecordingText() {
  return game === null ? "" : recording_blocks.join("") + ModuleText(game._voxflight_recording_rest());
}


// What a test (or a curious player) can watch: passes run, whether the game ended or is held.
const page_state = {
  frames: 0,
  ended: false,
  held: false,
  failed: false,
  options,
  framebuffer: () => Array.from(framebuffer),
  palette: () => Array.from(palette),
  // The picture as drawn, 8-bit RGB, row-major, read back from the canvas.
  pictureRgb: () => {
    const rgba = picture_context.getImageData(0, 0, kWidth, kHeight).data;
    const out = new Array(kWidth * kHeight * 3);
    for (let p = 0, o = 0; p < kWidth * kHeight; ++p, o += 3) {
      out[o] = rgba[4 * p];
      out[o + 1] = rgba[4 * p + 1];
      out[o + 2] = rgba[4 * p + 2];
    }
    return out;
  },
  mouse: () => ({ x: game._voxflight_mouse_x(), y: game._voxflight_mouse_y() }),
  seed: () => game._voxflight_seed(),
  state: () => state,
  stateLog: () => state_log.join(""),
  recording: () => RecordingText(),
  paused: () => pause.paused,
  playing: () => playing_recording,
  settings: () => ({ ...panel.settings }),
  hits: () => echo.hits,
  queued: () => key_queue.length,
  // The crosshair's bars, in device pixels of the overlay (empty when it is off).
  crosshair: () => (panel.settings.crosshair ? CrosshairBars(area) : []),
  restart: () => Start(),
  playRecording: (text, name) => PlayRecording(text, name),
};
window.voxflight = page_state;

function Say(text) {
  status.textContent = text;
}

function Draw() {
  ToRgba(framebuffer, palette, rgb, image.data);
  picture_context.putImageData(image, 0, 0);
  display.imageSmoothingEnabled = false;
  display.drawImage(picture, 0, 0, canvas.width, canvas.height);
}

// The crosshair and the touch stick, over the picture.
function DrawOverlay() {
  overlay_context.clearRect(0, 0, overlay.width, overlay.height);
  if (panel.settings.crosshair && area.width > 0) DrawCrosshair(overlay_context, area, ratio);
  touch.Draw(overlay_context, PictureBox(), ratio);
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
  const [prescale, x, y, area_width, area_height] = game.HEAP32.subarray(at, at + 5);
  if (canvas.width !== kWidth * prescale || canvas.height !== kHeight * prescale) {
    canvas.width = kWidth * prescale;
    canvas.height = kHeight * prescale;
  }
  canvas.style.left = `${x / ratio}px`;
  canvas.style.top = `${y / ratio}px`;
  canvas.style.width = `${area_width / ratio}px`;
  canvas.style.height = `${area_height / ratio}px`;
  area = { x, y, width: area_width, height: area_height };
  overlay.width = width;
  overlay.height = height;
  if (framebuffer !== null) Draw();
  DrawOverlay();
}

function SayPlaying() {
  if (!playing) return;
  if (pause.paused) {
    Say("Paused. P resumes; Escape ends the game.");
  } else if (playing_recording) {
    Say(`Playing ${player_name}. Escape ends it.`);
  } else if (!options.input) {
    Say("Running without input.");
  } else if (Captured()) {
    was_captured = true;
    const kept = document.fullscreenElement && navigator.keyboard && navigator.keyboard.lock;
    Say(kept ? "Mouse captured. Escape ends the game." : "Mouse captured. Escape frees it; Escape again ends the game.");
  } else if (was_captured) {
    // The browser keeps the Escape that frees the pointer, so the game has not seen it.
    Say("Mouse free. Escape ends the game; click the picture to steer again.");
  } else if (touch.Shown()) {
    Say("Put a finger on the left half of the picture and move it to steer.");
  } else {
    Say("Click the picture to steer with the mouse.");
  }
}

function ShowBar(now_ms) {
  message_line.textContent = echo.Shown(now_ms);
  hits_line.textContent = `hits: ${echo.hits}`;
}

// Starts a game: a fresh one, or with `recording` ({ seed, no_mouse }) the one the recording
// loaded into the module was made in, played from its start.
function Start(recording = null) {
  cancelAnimationFrame(frame_request);
  playing_recording = recording !== null;
  const seed = playing_recording && recording.seed >= 0 ? recording.seed : options.seed;
  const mouse_present = playing_recording && recording.no_mouse ? 0 : 1;
  recording_blocks = [];
  state_log = [];
  const phase = game._voxflight_start(seed, mouse_present, playing_recording ? 1 : 0, options.log_state ? 1 : 0);
  // The heap never grows, so these views stay valid for as long as this game lives.
  const framebuffer_at = game._voxflight_framebuffer();
  const palette_at = game._voxflight_palette();
  framebuffer = game.HEAPU8.subarray(framebuffer_at, framebuffer_at + kWidth * kHeight);
  palette = game.HEAPU8.subarray(palette_at, palette_at + 256 * 3);
  echo = new MessageEcho();
  state = ReadState(game.HEAP32, game.HEAPU8, game._voxflight_state());
  key_queue.length = 0;
  // The view mode chosen for the start is that mode's key, pressed before the first pass as a
  // player would press it (mode 1 is the game's own start and needs none).
  if (!playing_recording && options.input && panel.settings["start-mode"] !== 1) QueueChar(kModeKeys[panel.settings["start-mode"] - 1]);
  pause.Resume();
  paused_box.hidden = true;
  page_state.frames = 0;
  was_captured = false;
  page_state.ended = false;
  page_state.held = false;
  page_state.failed = phase === kPhaseFailed;
  ended_box.hidden = true;
  ended_box.querySelector("p").textContent = "The game has ended.";
  Draw();
  ShowBar(performance.now());
  if (page_state.failed) {
    Say("The game could not start.");
    return;
  }
  if (options.hold === 0) {
    Hold();
    return;
  }
  playing = true;
  SayPlaying();
  pacer = new FramePacer(performance.now());
  frame_request = requestAnimationFrame(Tick);
}

function QueueKey(ascii, scan) {
  if (key_queue.length < kKeyQueueSize) key_queue.push({ ascii, scan });
}

function QueueChar(c) {
  if (c === "escape") QueueKey(27, 0);
  else QueueKey(c.charCodeAt(0), 0);
}

// One pass: this pass's input into the devices and into the recording (the module does both),
// the pass, and what it showed.
function Pass(now_ms) {
  let outcome;
  if (playing_recording) {
    outcome = game._voxflight_play_pass();
    if (outcome === kRecordingOver) return "over";
  } else {
    const left = mouse_buttons.left || touch.held.left || gamepad.held.left;
    const right = mouse_buttons.right || touch.held.right || gamepad.held.right;
    const key = key_queue.length > 0 ? key_queue.shift() : null;
    outcome = game._voxflight_pass(left ? 1 : 0, right ? 1 : 0, key !== null ? 1 : 0, key?.ascii ?? 0, key?.scan ?? 0);
  }
  const frame_pass = state.phase === kPhaseRunning;
  ++page_state.frames;
  state = ReadState(game.HEAP32, game.HEAPU8, game._voxflight_state());
  if (frame_pass) echo.Pass(state.message, state.message_timer, now_ms);
  return outcome !== 0 ? "running" : "ended";
}

function Tick() {
  const now = performance.now();
  if (options.input && !playing_recording) gamepad.Poll(now);
  let due = pause.paused ? 0 : pacer.Due(now);
  if (options.hold >= 0) due = Math.min(due, options.hold - page_state.frames);
  let outcome = "running";
  for (let i = 0; i < due && outcome === "running"; ++i) outcome = Pass(now);
  if (due > 0) Draw();
  ShowBar(now);
  if (outcome === "ended") End();
  else if (outcome === "over") RecordingOver();
  else if (options.hold >= 0 && page_state.frames >= options.hold) Hold();
  else frame_request = requestAnimationFrame(Tick);
}

function Stop() {
  playing = false;
  mouse_buttons.left = mouse_buttons.right = false;
  if (Captured()) document.exitPointerLock();
}

function Hold() {
  Stop();
  page_state.held = true;
  Say(`Held after ${page_state.frames} passes.`);
}

function End() {
  Stop();
  page_state.ended = true;
  ended_box.hidden = false;
  Say("The game has ended.");
  restart_button.focus();
}

// A recording that has run out leaves the game at its last picture.
function RecordingOver() {
  Stop();
  page_state.ended = true;
  ended_box.hidden = false;
  ended_box.querySelector("p").textContent = `The recording ${player_name} has ended.`;
  Say(`The recording ${player_name} has ended after ${page_state.frames} passes.`);
}

function SetPaused(paused) {
  if (!playing || paused === pause.paused) return;
  if (paused) pause.Toggle();
  else pause.Resume();
  paused_box.hidden = !pause.paused;
  if (pause.paused) {
    mouse_buttons.left = mouse_buttons.right = false;
    touch.Release();
    if (Captured()) document.exitPointerLock();
  } else {
    // No catching up on the time spent paused.
    pacer = new FramePacer(performance.now());
  }
  SayPlaying();
}

// A recording's text, from a file, a drop or the query: plays it from its start.
function PlayRecording(text, name) {
  const bytes = new TextEncoder().encode(text);
  if (bytes.length > kMaxRecordingBytes) {
    notes.textContent = `${name}: longer than ${kMaxRecordingBytes >> 20} MiB; not played`;
    return false;
  }
  game.HEAPU8.set(bytes, game._voxflight_buffer(bytes.length));
  const loaded = game._voxflight_load_script() !== 0;
  // A recording that was playing has stopped for it.
  if (playing_recording && playing) RecordingOver();
  if (!loaded) {
    notes.textContent = `${name}: ${ModuleText(game._voxflight_text_length())}`;
    return false;
  }
  notes.textContent = "";
  player_name = name;
  Start({ seed: game._voxflight_script_seed(), no_mouse: game._voxflight_script_no_mouse() !== 0 });
  return true;
}

function LiveInput() {
  return playing && !playing_recording && !pause.paused;
}

function ListenToInput() {
  canvas.addEventListener("click", (event) => {
    if (event.pointerType === "touch") return;
    if (pause.paused) SetPaused(false);
    if (playing && !playing_recording && !Captured()) canvas.requestPointerLock();
  });
  document.addEventListener("pointerlockchange", () => {
    game._voxflight_reset_motion();
    if (!Captured()) mouse_buttons.left = mouse_buttons.right = false;
    SayPlaying();
  });
  document.addEventListener("mousemove", (event) => {
    if (!Captured() || !LiveInput()) return;
    const box = canvas.getBoundingClientRect();
    const sensitivity = panel.settings["mouse-sensitivity"];
    const flip = panel.settings.invert ? -1 : 1;
    steering = "mouse";
    game._voxflight_move(
      Math.round(event.movementX * sensitivity * kMotionUnit),
      Math.round(event.movementY * sensitivity * flip * kMotionUnit),
      Math.round(box.width * kMotionUnit),
      Math.round(box.height * kMotionUnit),
    );
  });
  const buttons = (event) => {
    if (!Captured() || !LiveInput()) return;
    event.preventDefault();
    mouse_buttons.left = (event.buttons & 1) !== 0;
    mouse_buttons.right = (event.buttons & 2) !== 0;
  };
  document.addEventListener("mousedown", buttons);
  document.addEventListener("mouseup", buttons);
  canvas.addEventListener("contextmenu", (event) => event.preventDefault());
  // Leaving the page pauses (when the setting says so); a button let go meanwhile would otherwise
  // stay down.
  const left_page = () => {
    mouse_buttons.left = mouse_buttons.right = false;
    if (panel.settings["pause-on-focus-loss"] && !pause.paused) SetPaused(true);
  };
  window.addEventListener("blur", left_page);
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") left_page();
  });

  document.addEventListener("keydown", (event) => {
    if (IsFullscreenKey(event) && document.fullscreenEnabled) {
      event.preventDefault();
      if (!event.repeat) ToggleFullscreen(stage);
      return;
    }
    if (event.target instanceof HTMLInputElement || event.target instanceof HTMLSelectElement) return;
    const reading_line = ReadingLine();
    const page_key = PageKey(event, reading_line);
    if (page_key !== null) {
      event.preventDefault();
      if (event.repeat) return;
      if (page_key === "pause") SetPaused(!pause.paused);
      if (page_key === "crosshair") panel.Change("crosshair", !panel.settings.crosshair);
      return;
    }
    if (!playing) return;
    const keystroke = TranslateKey(game, event, reading_line);
    if (keystroke === null) return;
    if (keystroke.prevent) event.preventDefault();
    const escape = keystroke.ascii === 27;
    if (pause.paused && escape) SetPaused(false);
    if (playing_recording) {
      // A recording plays on its own; Escape stops it where it is.
      if (escape) {
        game._voxflight_stop_playing();
        RecordingOver();
      }
      return;
    }
    if (pause.paused) return;
    // Auto-repeat arrives as further keydowns and is queued like the PC's typematic repeat.
    QueueKey(keystroke.ascii, keystroke.scan);
  });
  touch.Listen();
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
    game = await window.createVoxflight({
      fromGame: (channel, at, size) => {
        const text = latin1.decode(game.HEAPU8.subarray(at, at + size));
        (channel === 0 ? recording_blocks : state_log).push(text);
      },
    });
  } catch (error) {
    page_state.failed = true;
    Say(`The game could not be loaded: ${error}`);
    return;
  }
  panel.Listen(game);
  new ResizeObserver(Layout).observe(stage);
  window.addEventListener("resize", Layout);
  if (options.input) {
    ListenToInput();
    ListenToRecordings(
      {
        save: () => {
          if (framebuffer !== null) SaveRecording(RecordingText());
        },
        screenshot: () => {
          if (framebuffer !== null) SaveScreenshot(picture);
        },
        play: (text, name) => PlayRecording(text, name),
      },
      notes,
    );
  }
  if (options.errors.length > 0) notes.textContent = options.errors.join(". ") + ".";
  Layout();
  if (options.play !== null) {
    try {
      if (PlayRecording(await FetchRecording(options.play), options.play)) return;
    } catch (error) {
      notes.textContent = `${options.play}: ${error.message}`;
    }
  }
  Start();
}

Main();
