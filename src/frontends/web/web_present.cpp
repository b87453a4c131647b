// The page's pacing and picture, by the window's rules: how many passes are due at a display
// frame, and the frame through the palette as the RGBA pixels the page puts into its canvas.
// The page only hands over its clock readings and copies what these give it.
#include <emscripten/emscripten.h>

#include <array>
#include <cstdint>

#include "app/program.h"
#include "frontends/common/frame_pacer.h"
#include "frontends/common/palette_pixels.h"
#include "frontends/web/web_game.h"

namespace {

// At most this many passes in one display frame (100 ms of game time): a page that was hidden
// or stalled skips the rest instead of racing through them.
constexpr uint32_t kMaxCatchUp = 7;
// The page's clock reads milliseconds as a real; the schedule counts whole microseconds.
constexpr double kTicksPerMillisecond = 1000.0;

voxflight::FramePacer g_pacer(1'000'000, static_cast<uint32_t>(voxflight::kFramesPerSecond), kMaxCatchUp);

voxflight::PaletteCache MakePaletteCache() {
  voxflight::PaletteCache cache;
  cache.SetLayout(voxflight::kRgbaBytes);
  return cache;
}
voxflight::PaletteCache g_palette = MakePaletteCache();
std::array<uint32_t, voxflight::kFramebufferSize> g_picture{};

uint64_t Ticks(double now_ms) { return now_ms > 0 ? static_cast<uint64_t>(now_ms * kTicksPerMillisecond) : 0; }

}  // namespace

extern "C" {

// The first pass is due a whole period after `now_ms` (a performance.now() reading).
EMSCRIPTEN_KEEPALIVE void voxflight_pacer_start(double now_ms) { g_pacer.Start(Ticks(now_ms)); }

// How many passes to run at the display frame of `now_ms`: 70 a second on average, whatever
// the display's rate, at most kMaxCatchUp at once.
EMSCRIPTEN_KEEPALIVE int32_t voxflight_passes_due(double now_ms) {
  return static_cast<int32_t>(g_pacer.Due(Ticks(now_ms)));
}

// The frame through the palette: 320x200 RGBA pixels, row-major (an ImageData's layout), at
// the same place for the module's life. Black before the first game.
EMSCRIPTEN_KEEPALIVE const uint32_t* voxflight_picture_rgba() {
  if (const voxflight::Game* game = voxflight::web::RunningGame(); game != nullptr) {
    g_palette.Update(game->machine.screen.palette());
    voxflight::FramePixels(game->machine.screen.framebuffer().data(), g_palette.pixels(), g_picture.data());
  }
  return g_picture.data();
}

}  // extern "C"
