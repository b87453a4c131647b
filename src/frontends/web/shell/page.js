// The page around the game: loads the module, runs its passes at the fixed rate, draws the last
// one of each display frame, and turns pointer and key events into the devices' input.
import { IsFullscreenKey, TranslateKey } from "./keys.js";
import { ParseOptions } from "./options.js";
import { FramePacer } from "./pacing.js";
import { ToRgba } from "./picture.js";

const kWidth = 320;
const kHeight = 200;
const kPhaseFailed = 4;
// Pointer motion goes to the game in hundredths of a CSS pixel, so fractional movement adds up.
const kMotionUnit = 100;

const options = ParseOptions(window.location.search);
const stage = document.getElementById("stage");
const canvas = document.getElementById("screen");
const status = document.getElementById("status");
const ended_box = document.getElementById("ended");
const restart_button = document.getElementById("restart");
const fullscreen_button = document.getElementById("fullscreen");

// The game draws into a 320x200 picture; the visible canvas holds it enlarged by a whole factor
// with nearest-neighbour pixels and is then scaled smoothly into its 4:3 box, as the window does.
const picture = document.createElement("canvas");
picture.width = kWidth;
picture.height = kHeight;
const picture_context = picture.getContext("2d", { willReadFrequently: true });
const image = picture_context.createImageData(kWidth, kHeight);
const rgb = new Uint8Array(256 * 3);
const display = canvas.getContext("2d", { alpha: false });

let game = null;  // the module
let framebuffer = null;
let palette = null;
let pacer = null;
let frame_request = 0;
let playing = false;
let was_captured = false;  // since this game started, so that a freed pointer can be explained
// Whether the pointer is captured; asked of the document each time, since the lock can be in force
// before its change event has run.
function Captured() {
  return document.pointerLockElement === canvas;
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
  restart: () => Start(),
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

// Sizes the canvas for the stage it sits in, in device pixels, with the window's arithmetic.
function Layout() {
  if (game === null) return;
  const ratio = window.devicePixelRatio || 1;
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
  if (framebuffer !== null) Draw();
}

function SayPlaying() {
  if (!playing) return;
  if (!options.input) {
    Say("Running without input.");
  } else if (Captured()) {
    was_captured = true;
    const kept = document.fullscreenElement && navigator.keyboard && navigator.keyboard.lock;
    Say(kept ? "Mouse captured. Escape ends the game." : "Mouse captured. Escape frees it; Escape again ends the game.");
  } else if (was_captured) {
    // The browser keeps the Escape that frees the pointer, so the game has not seen it.
    Say("Mouse free. Escape ends the game; click the picture to steer again.");
  } else {
    Say("Click the picture to steer with the mouse.");
  }
}

function Start() {
  cancelAnimationFrame(frame_request);
  const phase = game._voxflight_start(options.seed);
  // The heap never grows, so these views stay valid for as long as this game lives.
  const framebuffer_at = game._voxflight_framebuffer();
  const palette_at = game._voxflight_palette();
  framebuffer = game.HEAPU8.subarray(framebuffer_at, framebuffer_at + kWidth * kHeight);
  palette = game.HEAPU8.subarray(palette_at, palette_at + 256 * 3);
  page_state.frames = 0;
  was_captured = false;
  page_state.ended = false;
  page_state.held = false;
  page_state.failed = phase === kPhaseFailed;
  ended_box.hidden = true;
  Draw();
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

function Tick() {
  let due = pacer.Due(performance.now());
  if (options.hold >= 0) due = Math.min(due, options.hold - page_state.frames);
  let running = true;
  for (let i = 0; i < due && running; ++i) {
    running = game._voxflight_step() !== 0;
    ++page_state.frames;
  }
  if (due > 0) Draw();
  if (!running) End();
  else if (options.hold >= 0 && page_state.frames >= options.hold) Hold();
  else frame_request = requestAnimationFrame(Tick);
}

function Stop() {
  playing = false;
  game._voxflight_buttons(0, 0);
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

function ListenToInput() {
  canvas.addEventListener("click", () => {
    if (playing && !Captured()) canvas.requestPointerLock();
  });
  document.addEventListener("pointerlockchange", () => {
    game._voxflight_reset_motion();
    if (!Captured()) game._voxflight_buttons(0, 0);
    SayPlaying();
  });
  document.addEventListener("mousemove", (event) => {
    if (!Captured() || !playing) return;
    const box = canvas.getBoundingClientRect();
    game._voxflight_move(
      Math.round(event.movementX * kMotionUnit),
      Math.round(event.movementY * kMotionUnit),
      Math.round(box.width * kMotionUnit),
      Math.round(box.height * kMotionUnit),
    );
  });
  const buttons = (event) => {
    if (!Captured() || !playing) return;
    event.preventDefault();
    game._voxflight_buttons(event.buttons & 1, event.buttons & 2);
  };
  document.addEventListener("mousedown", buttons);
  document.addEventListener("mouseup", buttons);
  canvas.addEventListener("contextmenu", (event) => event.preventDefault());
  // A button let go while the page had no focus would otherwise stay down.
  window.addEventListener("blur", () => game._voxflight_buttons(0, 0));

  document.addEventListener("keydown", (event) => {
    if (IsFullscreenKey(event) && document.fullscreenEnabled) {
      event.preventDefault();
      if (!event.repeat) ToggleFullscreen();
      return;
    }
    if (!playing) return;
    const keystroke = TranslateKey(event);
    if (keystroke === null) return;
    if (keystroke.prevent) event.preventDefault();
    // Auto-repeat arrives as further keydowns and is queued like the PC's typematic repeat.
    game._voxflight_key(keystroke.ascii, keystroke.scan);
  });
}

async function Main() {
  fullscreen_button.addEventListener("click", ToggleFullscreen);
  restart_button.addEventListener("click", () => Start());
  document.addEventListener("fullscreenchange", () => {
    if (!document.fullscreenElement && navigator.keyboard && navigator.keyboard.unlock) navigator.keyboard.unlock();
    Layout();
    SayPlaying();
  });
  try {
    game = await window.createVoxflight();
  } catch (error) {
    page_state.failed = true;
    Say(`The game could not be loaded: ${error}`);
    return;
  }
  new ResizeObserver(Layout).observe(stage);
  window.addEventListener("resize", Layout);
  if (options.input) ListenToInput();
  if (options.errors.length > 0) document.getElementById("notes").textContent = options.errors.join(". ") + ".";
  Layout();
  Start();
}

Main();
