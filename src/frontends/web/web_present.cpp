// The page's pacing and picture, by the window's rules: how many passes are due at a display
// frame, the palette as the RGBA pixels of the page's palette texture, and the whole frame as
// RGBA pixels where the page draws without WebGL2 and for its screenshots. The page only
// uploads and draws what these hand it.
#include <emscripten/emscripten.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "frontends/common/frame_pacer.h"
#include "frontends/common/palette_pixels.h"
#include "platform/screen.h"

// The running game's picture (web_main.cpp); null before the first game.
extern "C" const uint8_t* voxflight_framebuffer();
extern "C" const uint8_t* voxflight_palette();

namespace {

// At most this many passes in one display frame (100 ms of game time): a page that was hidden
// or stalled skips the rest instead of racing through them.
constexpr uint32_t kMaxCatchUp = 7;
// The page's clock reads milliseconds as a real; the schedule counts whole microseconds.
constexpr double kTicksPerMillisecond = 1000.0;

voxflight::FramePacer g_pacer(1'000'000, voxflight::kFramesPerSecond, kMaxCatchUp);

voxflight::PaletteCache MakePaletteCache() {
  voxflight::PaletteCache cache;
  cache.SetLayout(voxflight::kRgbaBytes);
  return cache;
}
voxflight::PaletteCache g_palette = MakePaletteCache();
std::array<uint32_t, voxflight::kFramebufferSize> g_picture{};

uint64_t Ticks(double now_ms) { return now_ms > 0 ? static_cast<uint64_t>(now_ms * kTicksPerMillisecond) : 0; }

// Whether the game's palette differs from the one the pixels were made from (it makes them).
bool UpdatePalette() {
  const uint8_t* source = voxflight_palette();
  if (source == nullptr) return false;
  voxflight::Screen::Palette palette;
  std::memcpy(palette.data(), source, sizeof palette);
  return g_palette.Update(palette);
}

}  // namespace

extern "C" {

// The first pass is due a whole period after `now_ms` (a performance.now() reading).
EMSCRIPTEN_KEEPALIVE void voxflight_pacer_start(double now_ms) { g_pacer.Start(Ticks(now_ms)); }

// How many passes to run at the display frame of `now_ms`: 70 a second on average, whatever
// the display's rate, at most kMaxCatchUp at once.
EMSCRIPTEN_KEEPALIVE int32_t voxflight_passes_due(double now_ms) {
  return static_cast<int32_t>(g_pacer.Due(Ticks(now_ms)));
}

// 1 when the palette's 256 RGBA pixels (voxflight_palette_rgba) were made anew since the last
// call, so that the page's palette texture needs them; 0 when they are as they were.
EMSCRIPTEN_KEEPALIVE int32_t voxflight_palette_changed() { return UpdatePalette() ? 1 : 0; }

// Makes the next voxflight_palette_changed answer 1 (a new drawing context has no palette).
EMSCRIPTEN_KEEPALIVE void voxflight_palette_forget() { g_palette = MakePaletteCache(); }

EMSCRIPTEN_KEEPALIVE const uint32_t* voxflight_palette_rgba() { return g_palette.pixels().data(); }

// The frame through the palette: 320x200 RGBA pixels, row-major (an ImageData's layout).
EMSCRIPTEN_KEEPALIVE const uint32_t* voxflight_picture_rgba() {
  const uint8_t* frame = voxflight_framebuffer();
  if (frame == nullptr) return g_picture.data();
  UpdatePalette();
  voxflight::FramePixels(frame, g_palette.pixels(), g_picture.data());
  return g_picture.data();
}

}  // extern "C"
