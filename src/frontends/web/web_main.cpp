// The browser backend's native half: owns the running game and gives the page the few entry points
// it needs to feed input, run a pass and read the picture. Pacing, drawing and event translation
// are the page script's job (shell/*.js); nothing here waits or reads a clock but the seed.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <memory>

#include "app/program.h"
#include "platform/presentation.h"

namespace {

using voxflight::Game;

// The page views the palette as 768 bytes, red, green, blue per entry, straight out of memory.
static_assert(sizeof(voxflight::PaletteEntry) == 3);
static_assert(sizeof(voxflight::Screen::Palette) == voxflight::kPaletteEntries * 3);

std::unique_ptr<Game> g_game;
voxflight::MotionScaler g_motion_x;
voxflight::MotionScaler g_motion_y;
// prescale, then the area's x, y, width and height, in output pixels.
int32_t g_presentation[5] = {};

}  // namespace

extern "C" {

// Starts a new game, replacing any earlier one (the page's "start again"). A seed of 0..kLargestSeed
// becomes the generator state of the start-up reseed; below 0 the time of day seeds it.
// Returns the phase reached (voxflight_phase).
EMSCRIPTEN_KEEPALIVE int32_t voxflight_start(int32_t seed) {
  g_game = std::make_unique<Game>();
  g_motion_x.Reset();
  g_motion_y.Reset();
  voxflight::StartUp(*g_game, seed >= 0 ? static_cast<uint32_t>(seed) : voxflight::SeedFromClock(voxflight::SystemClock()));
  return static_cast<int32_t>(g_game->phase);
}

// 0 loaded, 1 running, 2 reading the no-mouse line, 3 ended, 4 failed.
EMSCRIPTEN_KEEPALIVE int32_t voxflight_phase() {
  return g_game ? static_cast<int32_t>(g_game->phase) : 0;
}

// One pass of the game; 0 once it has ended.
EMSCRIPTEN_KEEPALIVE int32_t voxflight_step() { return g_game && voxflight::Step(*g_game) ? 1 : 0; }

// Relative pointer motion, in the same unit as the picture's displayed width and height (the page
// sends hundredths of CSS pixels so that fractional movement adds up). Crossing the whole picture
// sweeps the driver's whole range on that axis.
EMSCRIPTEN_KEEPALIVE void voxflight_move(int32_t dx, int32_t dy, int32_t width, int32_t height) {
  if (!g_game) return;
  voxflight::MouseDriver& mouse = g_game->machine.mouse;
  const int steps_x = g_motion_x.Scale(dx, mouse.x_max() - mouse.x_min() + 1, width);
  const int steps_y = g_motion_y.Scale(dy, mouse.y_max() - mouse.y_min() + 1, height);
  mouse.MoveBy(steps_x, steps_y);
}

// Forgets partial steps, when the pointer is captured anew.
EMSCRIPTEN_KEEPALIVE void voxflight_reset_motion() {
  g_motion_x.Reset();
  g_motion_y.Reset();
}

EMSCRIPTEN_KEEPALIVE void voxflight_buttons(int32_t left, int32_t right) {
  if (g_game) g_game->machine.mouse.SetButtons(left != 0, right != 0);
}

// Queues one keystroke: a character code, or 0 and a PC scan code. 0 when the buffer was full.
EMSCRIPTEN_KEEPALIVE int32_t voxflight_key(int32_t ascii, int32_t scan) {
  if (!g_game) return 0;
  const voxflight::Keystroke k{static_cast<uint8_t>(ascii), static_cast<uint8_t>(scan)};
  return g_game->machine.keyboard.Push(k) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int32_t voxflight_mouse_x() { return g_game ? g_game->machine.mouse.x() : 0; }
EMSCRIPTEN_KEEPALIVE int32_t voxflight_mouse_y() { return g_game ? g_game->machine.mouse.y() : 0; }

// 64000 palette indices, row-major.
EMSCRIPTEN_KEEPALIVE const uint8_t* voxflight_framebuffer() {
  return g_game ? g_game->machine.screen.framebuffer().data() : nullptr;
}

// 256 entries of red, green, blue, 6 bits each.
EMSCRIPTEN_KEEPALIVE const uint8_t* voxflight_palette() {
  return g_game ? &g_game->machine.screen.palette()[0].red : nullptr;
}

// The window's presentation for an output of width x height device pixels; see g_presentation.
EMSCRIPTEN_KEEPALIVE const int32_t* voxflight_presentation(int32_t width, int32_t height) {
  const voxflight::Presentation p = voxflight::ComputePresentation(width, height);
  g_presentation[0] = p.prescale;
  g_presentation[1] = p.area.x;
  g_presentation[2] = p.area.y;
  g_presentation[3] = p.area.width;
  g_presentation[4] = p.area.height;
  return g_presentation;
}

}  // extern "C"
