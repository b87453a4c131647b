// The page's pacing and picture, by the window's rules: how many passes are due at a display
// frame, and the picture (the game's frame, or the landscape drawn again at N times its size with
// the frame's 2-D layers over it) through the palette as the RGBA pixels the page puts into its
// canvas. The page only hands over its clock readings and copies what these give it.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

#include "app/program.h"
#include "frontends/common/frame_pacer.h"
#include "frontends/common/palette_pixels.h"
#include "frontends/common/render_scale.h"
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
// Both hold the largest picture, so the page's view of the pixels never moves.
std::array<uint8_t, voxflight::kLargestPictureBytes> g_indices{};
std::array<uint32_t, voxflight::kLargestPictureBytes> g_picture{};
// The scale of the picture in g_picture.
int32_t g_drawn_scale = 1;
// Whether the last voxflight_picture_draw left a picture that differs from the one before it
// (or the first picture, or one at another scale): the canvas holds the one before until then.
bool g_picture_changed = true;
bool g_drawn_once = false;
// Whether game.landscape is the landscape of the frame shown: the last frame pass kept it.
bool g_landscape_current = false;

// The scale of each picture, for the render-scale setting it was made for (none: auto), with the
// cap of the rectangle the page shows the picture in.
voxflight::ScaleGovernor g_governor;
std::optional<int32_t> g_governed;
bool g_governing = false;
int g_cap = 1;
// The period the picture has to hold: the game's rate.
constexpr int64_t kPeriodUs = 1'000'000 / voxflight::kFramesPerSecond;

const std::optional<int32_t>& ScaleSetting() { return voxflight::web::PageSettings().render_scale; }

// The governor, made anew when the setting has changed.
voxflight::ScaleGovernor& Governor() {
  if (!g_governing || ScaleSetting() != g_governed) {
    g_governed = ScaleSetting();
    g_governor = voxflight::ScaleGovernor(g_governed);
    g_governor.Start(g_cap);
    g_governing = true;
  }
  return g_governor;
}

// Whether pictures above scale 1 may be drawn, for which the game keeps each frame's landscape.
bool AboveExact() { return ScaleSetting() != 1; }

uint64_t Ticks(double now_ms) { return now_ms > 0 ? static_cast<uint64_t>(now_ms * kTicksPerMillisecond) : 0; }

}  // namespace

void voxflight::web::PictureGameStarted(Game& game) {
  g_landscape_current = false;
  game.keep_landscape = AboveExact();
}

int voxflight::web::PictureScale() { return g_drawn_scale; }

void voxflight::web::PictureAfterPass(const Game& game, bool frame_pass) {
  if (frame_pass) g_landscape_current = game.keep_landscape;
}

extern "C" {

// The first pass is due a whole period after `now_ms` (a performance.now() reading).
EMSCRIPTEN_KEEPALIVE void voxflight_pacer_start(double now_ms) { g_pacer.Start(Ticks(now_ms)); }

// How many passes to run at the display frame of `now_ms`: 70 a second on average, whatever
// the display's rate, at most kMaxCatchUp at once.
EMSCRIPTEN_KEEPALIVE int32_t voxflight_passes_due(double now_ms) {
  return static_cast<int32_t>(g_pacer.Due(Ticks(now_ms)));
}

// Where the picture's RGBA pixels are, row-major (an ImageData's layout), 320 * scale by
// 200 * scale of them: at the same place for the module's life.
EMSCRIPTEN_KEEPALIVE const uint32_t* voxflight_picture_rgba() { return g_picture.data(); }

// Draws the picture through the palette into voxflight_picture_rgba, at the scale the setting
// names, or with auto the one the governor has reached for the picture shown in area_width x
// area_height device pixels; returns that scale. Black before the first game.
EMSCRIPTEN_KEEPALIVE int32_t voxflight_picture_draw(int32_t area_width, int32_t area_height) {
  g_cap = voxflight::AutoRenderScale({0, 0, area_width, area_height});
  voxflight::ScaleGovernor& governor = Governor();
  // A smaller rectangle lowers the scale at once; no time is measured.
  if (governor.scale() > g_cap) governor.Next(g_cap, 0, 0);
  voxflight::Game* game = voxflight::web::RunningGame();
  if (game == nullptr) {
    g_picture_changed = !g_drawn_once;
    g_drawn_once = true;
    return g_drawn_scale;
  }
  // The game keeps each frame's landscape while pictures above scale 1 may be drawn. Until a
  // frame has kept it (a new game, or the setting just left 1) there is nothing to tell the
  // frame's layers by, so the picture is the exact frame.
  game->keep_landscape = AboveExact();
  const int32_t scale = g_landscape_current ? governor.scale() : 1;
  const auto pixels = static_cast<size_t>(voxflight::kFramebufferSize * scale * scale);
  const uint8_t* from = game->machine.screen.framebuffer().data();
  if (scale > 1) {
    voxflight::DrawPicture(*game, scale, g_indices.data());
    from = g_indices.data();
  }
  g_palette.Update(game->machine.screen.palette());
  const bool same_size = g_drawn_once && scale == g_drawn_scale;
  g_picture_changed = voxflight::FramePixelsChanged(from, g_palette.pixels(), g_picture.data(), pixels) || !same_size;
  g_drawn_once = true;
  g_drawn_scale = scale;
  return scale;
}

// Whether the picture the last voxflight_picture_draw made differs from the one before it: when
// it does not, the canvas already shows it, and putting it again would only make the browser
// compose the same picture again.
EMSCRIPTEN_KEEPALIVE int32_t voxflight_picture_changed() { return g_picture_changed ? 1 : 0; }

// The last picture took `ms` milliseconds to draw and put into the canvas at a display frame:
// with auto, the governor hears of it (a picture drawn exact while the landscape was not kept is
// not of the governor's scale, and is left out).
EMSCRIPTEN_KEEPALIVE void voxflight_picture_took(double ms) {
  voxflight::ScaleGovernor& governor = Governor();
  if (g_drawn_scale != governor.scale() || !std::isfinite(ms)) return;
  governor.Next(g_cap, static_cast<int64_t>(std::max(ms, 0.0) * kTicksPerMillisecond), kPeriodUs);
}

}  // extern "C"
