// The page around the game: loads the module, runs its passes at the fixed rate, draws the last
// one of each display frame, and turns mouse, keyboard, touch and gamepad into the devices' input.
// Every pass's input is recorded, so a flight can be saved and played again, here or by the
// replay tool.
import { CrosshairBars } from "./crosshair.js";
import { EscapeConfirm, GamepadMapper, ModeKey, kModeKeys } from "./gamepad.js";
import { IsFullscreenKey, PageKey, TranslateKey } from "./keys.js";
import { MessageEcho } from "./messages.js";
import { ParseOptions } from "./options.js";
import { FramePacer } from "./pacing.js";
import { PauseState } from "./pause.js";
import { ToRgba } from "./picture.js";
import { CheckSetting, ParseSettings, SettingsText, kStorageKey } from "./settings.js";
import { ReadState } from "./state.js";
import { StickToDriver, kCentreX, kCentreY } from "./stick.js";
import { InStickHalf, StickRadius, TouchAxes } from "./touch.js";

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
const touch_buttons = document.getElementById("touch-buttons");
const settings_form = document.getElementById("settings-form");
const settings_note = document.getElementById("settings-note");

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

const stored = ParseSettings(ReadStorage());
let settings = stored.settings;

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
const touch_held = { left: false, right: false };
const pad_held = { left: false, right: false };
let steering = "mouse";  // the device that moved last: mouse, touch or pad
const pad = new GamepadMapper();
const touch_escape = new EscapeConfirm();
let stick = null;  // the finger on the touch stick: { id, origin, point } in CSS pixels of the stage

function ReadStorage() {
  try {
    return window.localStorage.getItem(kStorageKey);
  } catch {
    return null;
  }
}

// Whether the pointer is captured; asked of the document each time, since the lock can be in force
// before its change event has run.
function Captured() {
  return document.pointerLockElement === canvas;
}

function ReadingLine() {
  return game !== null && game._voxflight_phase() === kPhaseReadingLine;
}

function Download(blob, name) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

function Stamp() {
  const d = new Date();
  const two = (n) => String(n).padStart(2, "0");
  return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}-${two(d.getHours())}${two(d.getMinutes())}${two(d.getSeconds())}`;
}

// Text the module hands out through voxflight_text, after `length` has been asked for.
function ModuleText(length) {
  const at = game._voxflight_text();
  return latin1.decode(game.HEAPU8.subarray(at, at + length));
}

function RecordingText() {
  return game === null ? "" : recording_blocks.join("") + ModuleText(game._voxflight_recording_rest());
}

function SaveRecording() {
  if (framebuffer === null) return;
  Download(new Blob([RecordingText()], { type: "text/plain" }), `voxflight-${Stamp()}.txt`);
}

// The game's own frame, exact, as a 320x200 PNG.
function SaveScreenshot() {
  if (framebuffer === null) return;
  picture.toBlob((blob) => {
    if (blob !== null) Download(blob, `voxflight-${Stamp()}.png`);
  }, "image/png");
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
  settings: () => ({ ...settings }),
  hits: () => echo.hits,
  queued: () => key_queue.length,
  // The crosshair's bars, in device pixels of the overlay (empty when it is off).
  crosshair: () => (settings.crosshair ? CrosshairBars(area) : []),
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
  if (settings.crosshair && area.width > 0) {
    const bars = CrosshairBars(area);
    // A dark rim around light bars shows on the sky and on the ground alike.
    const rim = Math.max(1, Math.round(ratio));
    overlay_context.fillStyle = "rgba(0, 0, 0, 0.85)";
    for (const b of bars) overlay_context.fillRect(b.x - rim, b.y - rim, b.width + 2 * rim, b.height + 2 * rim);
    overlay_context.fillStyle = "#fff";
    for (const b of bars) overlay_context.fillRect(b.x, b.y, b.width, b.height);
  }
  if (stick !== null) {
    const radius = StickRadius(PictureBox()) * ratio;
    overlay_context.lineWidth = 2 * ratio;
    overlay_context.strokeStyle = "rgba(255, 255, 255, 0.6)";
    overlay_context.beginPath();
    overlay_context.arc(stick.origin.x * ratio, stick.origin.y * ratio, radius, 0, 2 * Math.PI);
    overlay_context.stroke();
    const dx = stick.point.x - stick.origin.x;
    const dy = stick.point.y - stick.origin.y;
    const r = Math.hypot(dx, dy);
    const k = r * ratio > radius ? radius / (r * ratio) : 1;
    overlay_context.fillStyle = "rgba(255, 255, 255, 0.5)";
    overlay_context.beginPath();
    overlay_context.arc((stick.origin.x + dx * k) * ratio, (stick.origin.y + dy * k) * ratio, radius * 0.4, 0, 2 * Math.PI);
    overlay_context.fill();
  }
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
  } else if (!touch_buttons.hidden) {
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
  if (!playing_recording && options.input && settings["start-mode"] !== 1) QueueChar(kModeKeys[settings["start-mode"] - 1]);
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
    const left = mouse_buttons.left || touch_held.left || pad_held.left;
    const right = mouse_buttons.right || touch_held.right || pad_held.right;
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
  if (options.input && !playing_recording) PollGamepad(now);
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
    touch_held.left = touch_held.right = false;
    if (Captured()) document.exitPointerLock();
  } else {
    // No catching up on the time spent paused.
    pacer = new FramePacer(performance.now());
  }
  SayPlaying();
}

// A recording's text, from a file, a drop or the query: plays it from its start.
function PlayRecording(text, name) {
  const notes = document.getElementById("notes");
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

function LoadFile(file) {
  file.text().then(
    (text) => PlayRecording(text, file.name),
    (error) => (document.getElementById("notes").textContent = `${file.name}: ${error}`),
  );
}

function ToggleFullscreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen().catch(() => {});
    return;
  }
  stage
    .requestFullscreen()
    .then(() => {
      // In full screen, Chromium lets the page keep Escape, so it reaches the game at once;
      // Alt+Enter and F11 still leave full screen.
      if (navigator.keyboard && navigator.keyboard.lock) navigator.keyboard.lock(["Escape"]).catch(() => {});
    })
    .catch(() => {});
}

function LiveInput() {
  return playing && !playing_recording && !pause.paused;
}

function PollGamepad(now_ms) {
  if (typeof navigator.getGamepads !== "function") return;
  let gamepad = null;
  for (const candidate of navigator.getGamepads()) {
    if (candidate && candidate.connected !== false) {
      gamepad = candidate;
      break;
    }
  }
  if (gamepad === null) {
    pad_held.left = pad_held.right = false;
    // A pad pulled out while its stick was pushed must not leave the game turning on its own.
    if (pad.Gone() && steering === "pad" && LiveInput()) game._voxflight_set_position(kCentreX, kCentreY);
    return;
  }
  const view_mode = state !== null ? state.view_mode : 1;
  const out = pad.Update(gamepad, settings, view_mode, now_ms);
  pad_held.left = out.left;
  pad_held.right = out.right;
  // Escape still ends a paused game.
  if (playing && !playing_recording && pause.paused && out.keys.includes("escape")) {
    SetPaused(false);
    QueueChar("escape");
    return;
  }
  if (out.asking && playing && !playing_recording) Say("Press Start again within two seconds to end the game.");
  if (!LiveInput()) return;
  for (const key of out.keys) QueueChar(key);
  if (out.moved) steering = "pad";
  if (steering === "pad") game._voxflight_set_position(out.position.x, out.position.y);
}

function OnTouchButton(action, down) {
  if (action === "up") touch_held.left = down && LiveInput();
  if (action === "down") touch_held.right = down && LiveInput();
  // Escape still ends a paused game (asking first, as always); the other buttons wait.
  if (down && action === "escape" && pause.paused && playing && !playing_recording) {
    if (touch_escape.Press(performance.now()) === "escape") {
      SetPaused(false);
      QueueChar("escape");
    } else {
      Say("Tap esc again within two seconds to end the game.");
    }
    return;
  }
  if (!down || !LiveInput()) return;
  if (action === "fire") QueueChar(" ");
  if (action === "map") QueueChar("m");
  if (action === "view") QueueChar(ModeKey(state !== null ? state.view_mode : 1, 1));
  if (action === "escape") {
    if (touch_escape.Press(performance.now()) === "escape") QueueChar("escape");
    else Say("Tap esc again within two seconds to end the game.");
  }
}

function ListenToTouch() {
  const Touched = () => {
    if (touch_buttons.hidden) {
      touch_buttons.hidden = false;
      document.body.classList.add("touched");
      SayPlaying();
    }
  };
  for (const button of touch_buttons.querySelectorAll("button")) {
    const action = button.dataset.action;
    button.addEventListener("pointerdown", (event) => {
      event.preventDefault();
      event.stopPropagation();
      button.setPointerCapture(event.pointerId);
      button.classList.add("held");
      OnTouchButton(action, true);
    });
    const release = () => {
      button.classList.remove("held");
      OnTouchButton(action, false);
    };
    button.addEventListener("pointerup", release);
    button.addEventListener("pointercancel", release);
  }
  const StagePoint = (event) => {
    const box = stage.getBoundingClientRect();
    return { x: event.clientX - box.left, y: event.clientY - box.top };
  };
  const SetStick = () => {
    const axes = TouchAxes(stick.origin, stick.point, StickRadius(PictureBox()));
    const p = StickToDriver(axes.x, axes.y, settings.deadzone, settings.invert);
    steering = "touch";
    game._voxflight_set_position(p.x, p.y);
  };
  // A touch anywhere on the page shows the buttons.
  document.addEventListener("pointerdown", (event) => {
    if (event.pointerType === "touch") Touched();
  }, { capture: true });
  stage.addEventListener("pointerdown", (event) => {
    if (event.pointerType !== "touch") return;
    if (pause.paused) {
      SetPaused(false);
      return;
    }
    const point = StagePoint(event);
    if (stick !== null || !LiveInput() || !InStickHalf(PictureBox(), point.x, point.y)) return;
    event.preventDefault();
    stage.setPointerCapture(event.pointerId);
    stick = { id: event.pointerId, origin: point, point };
    SetStick();
    DrawOverlay();
  });
  stage.addEventListener("pointermove", (event) => {
    if (stick === null || event.pointerId !== stick.id) return;
    stick.point = StagePoint(event);
    if (LiveInput()) SetStick();
    DrawOverlay();
  });
  const lift = (event) => {
    if (stick === null || event.pointerId !== stick.id) return;
    stick = null;
    // A stick let go springs back to the centre.
    if (steering === "touch" && LiveInput()) game._voxflight_set_position(kCentreX, kCentreY);
    DrawOverlay();
  };
  stage.addEventListener("pointerup", lift);
  stage.addEventListener("pointercancel", lift);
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
    const sensitivity = settings["mouse-sensitivity"];
    const flip = settings.invert ? -1 : 1;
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
    if (settings["pause-on-focus-loss"] && !pause.paused) SetPaused(true);
  };
  window.addEventListener("blur", left_page);
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") left_page();
  });

  document.addEventListener("keydown", (event) => {
    if (IsFullscreenKey(event) && document.fullscreenEnabled) {
      event.preventDefault();
      if (!event.repeat) ToggleFullscreen();
      return;
    }
    if (event.target instanceof HTMLInputElement || event.target instanceof HTMLSelectElement) return;
    const reading_line = ReadingLine();
    const page_key = PageKey(event, reading_line);
    if (page_key !== null) {
      event.preventDefault();
      if (event.repeat) return;
      if (page_key === "pause") SetPaused(!pause.paused);
      if (page_key === "crosshair") ChangeSetting("crosshair", !settings.crosshair);
      return;
    }
    if (!playing) return;
    const keystroke = TranslateKey(event, reading_line);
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
  ListenToTouch();
}

function ListenToRecordings() {
  document.getElementById("save-recording").addEventListener("click", SaveRecording);
  document.getElementById("screenshot").addEventListener("click", SaveScreenshot);
  const picker = document.getElementById("load-recording");
  picker.addEventListener("change", () => {
    if (picker.files.length > 0) LoadFile(picker.files[0]);
    picker.value = "";
  });
  document.addEventListener("dragover", (event) => {
    event.preventDefault();
    document.body.classList.add("dragging");
  });
  document.addEventListener("dragleave", () => document.body.classList.remove("dragging"));
  document.addEventListener("drop", (event) => {
    event.preventDefault();
    document.body.classList.remove("dragging");
    const file = event.dataTransfer && event.dataTransfer.files[0];
    if (file) LoadFile(file);
  });
}

function ShowSettings() {
  for (const element of settings_form.elements) {
    const value = settings[element.name];
    if (value === undefined) continue;
    if (element.type === "checkbox") element.checked = value;
    else element.value = String(value);
  }
}

function ChangeSetting(name, value) {
  const checked = CheckSetting(name, value);
  if (checked === undefined) {
    settings_note.textContent = `${name}: ${value} is not a value it takes; it stays ${settings[name]}.`;
  } else {
    settings = { ...settings, [name]: checked };
    settings_note.textContent = "";
    try {
      window.localStorage.setItem(kStorageKey, SettingsText(settings));
    } catch {
      settings_note.textContent = "The browser keeps no settings for this page; they last until it is closed.";
    }
  }
  ShowSettings();
  DrawOverlay();
}

function ListenToSettings() {
  ShowSettings();
  if (stored.errors.length > 0) settings_note.textContent = stored.errors.join(". ") + ".";
  settings_form.addEventListener("submit", (event) => event.preventDefault());
  settings_form.addEventListener("change", (event) => {
    const element = event.target;
    if (!element.name) return;
    let value;
    if (element.type === "checkbox") value = element.checked;
    else if (element.type === "number" || element.name === "start-mode") value = element.value === "" ? NaN : Number(element.value);
    else value = element.value;
    ChangeSetting(element.name, value);
  });
}

async function Main() {
  document.getElementById("fullscreen").addEventListener("click", ToggleFullscreen);
  restart_button.addEventListener("click", () => Start());
  document.addEventListener("fullscreenchange", () => {
    if (!document.fullscreenElement && navigator.keyboard && navigator.keyboard.unlock) navigator.keyboard.unlock();
    Layout();
    SayPlaying();
  });
  ListenToSettings();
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
  new ResizeObserver(Layout).observe(stage);
  window.addEventListener("resize", Layout);
  if (options.input) {
    ListenToInput();
    ListenToRecordings();
  }
  if (options.errors.length > 0) document.getElementById("notes").textContent = options.errors.join(". ") + ".";
  Layout();
  if (options.play !== null) {
    try {
      const response = await fetch(options.play, { cache: "no-cache" });
      if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
      if (PlayRecording(await response.text(), options.play)) return;
    } catch (error) {
      document.getElementById("notes").textContent = `${options.play}: ${error.message}`;
    }
  }
  Start();
}

Main();
