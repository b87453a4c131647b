// The page's entry points to what is drawn over its picture besides the crosshair: a shot's
// beams, a hit's flash and the corner's pause, message, hits and (on request) the picture's
// scale, decided as the window decides them (frontends/common/picture_overlay.h). The page's
// script only fills the rectangles.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "frontends/common/corner_overlay.h"
#include "frontends/common/picture_overlay.h"
#include "frontends/common/shot_overlay.h"
#include "frontends/web/web_game.h"

namespace voxflight::web {
namespace {

ShotWatch g_shots;
PictureOverlay g_overlay;
// The overlay setting's word, written by the page.
std::array<char, 16> g_word{};
// Changed since the last call, the number of layers, then each layer's red, green, blue,
// alpha, rectangle count and the address of its rectangles (x, y, width, height each).
constexpr int kLayerFields = 6;
std::array<int32_t, 2 + kLayerFields * PictureOverlay::kMostLayers> g_out{};

int32_t Address(const void* p) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(p)); }
uint64_t Milliseconds(double ms) { return ms > 0 ? static_cast<uint64_t>(ms) : 0; }

}  // namespace

void ShotsStarted() { g_shots.Reset(); }

void ShotsAfterFrame(const Game& game) {
  g_shots.AfterFrame(game.state.laser_timer, FlightEcho().hits(), PassTimeMs());
}

}  // namespace voxflight::web

extern "C" {

// Room for the overlay setting's word ("on", "off", "fullscreen"), ASCII.
EMSCRIPTEN_KEEPALIVE char* voxflight_overlay_word() { return voxflight::web::g_word.data(); }
// The bytes voxflight_overlay_word holds.
EMSCRIPTEN_KEEPALIVE int32_t voxflight_overlay_word_size() { return static_cast<int32_t>(voxflight::web::g_word.size()); }

// What is over the picture drawn at (x, y) in width x height output pixels at `now_ms`:
// `beams` the beams setting, the overlay setting's word of `word_length` bytes in
// voxflight_overlay_word, `fullscreen` whether the page is in full screen. Returns the layout
// g_out describes; an overlay word the setting does not know shows the corner in full screen.
EMSCRIPTEN_KEEPALIVE const int32_t* voxflight_overlay(int32_t x, int32_t y, int32_t width, int32_t height,
                                                      int32_t beams, int32_t word_length, int32_t fullscreen,
                                                      double now_ms) {
  using namespace voxflight;
  using namespace voxflight::web;
  const uint64_t now = Milliseconds(now_ms);
  const size_t length = word_length > 0 ? std::min(static_cast<size_t>(word_length), g_word.size()) : 0;
  const CornerShown shown =
      ParseCornerShown(std::string_view(g_word.data(), length)).value_or(CornerShown::kFullscreen);
  OverlayScene scene;
  const Game* game = RunningGame();
  if (game != nullptr) {
    if (beams != 0) {
      scene.beam_alpha = g_shots.beam_alpha(now);
      scene.hit_flash = g_shots.hit_flash(now);
    }
    const MessageEcho& echo = FlightEcho();
    scene.corner = CornerText(shown, fullscreen != 0, FlightPause().paused(), echo.Shown(now), echo.hits(),
                              echo.hits_text(), RoundLeft());
    if (PageSettings().corner_scale) AddRenderScaleLine(scene.corner, PictureScale());
  }
  g_overlay.SetArea({x, y, width, height});
  const bool changed = g_overlay.Compose(scene, game != nullptr ? game->machine.screen.palette() : Screen::Palette{});
  g_out[0] = changed ? 1 : 0;
  g_out[1] = static_cast<int32_t>(g_overlay.layers().size());
  int32_t* out = g_out.data() + 2;
  for (const OverlayLayer& layer : g_overlay.layers()) {
    *out++ = layer.red;
    *out++ = layer.green;
    *out++ = layer.blue;
    *out++ = layer.alpha;
    *out++ = static_cast<int32_t>(layer.rects.size());
    *out++ = Address(layer.rects.data());
  }
  return g_out.data();
}

}  // extern "C"
