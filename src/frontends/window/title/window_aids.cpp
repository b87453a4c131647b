// What the window adds around the game's frame: screenshots, the crosshair, the message echo
// and the title.
#include "frontends/window/title/window_aids.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <ctime>

namespace voxflight::window {
namespace {

// A notice flashed at 10000 ms shows through 11999; at 12000 TitleNotices::Update finds its time
// over and drops it.
constexpr uint64_t kNoticeMs = 2000;

}  // namespace

// Start returning false means an earlier save is still running: this request is dropped, not
// queued, and lost_ stays as it is.
void Screenshots::Take(const Screen& screen, TitleNotices& notices, const uint8_t* picture, int picture_scale) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  if (!saver_.Start(screen, local, picture, picture_scale)) notices.Flash("still saving the last screenshot", SDL_GetTicks64(), kNoticeMs);
}

// Without `wait` it returns at once when no result is ready, so it can be called on every pass.
// One failure sets lost_, and a later success does not clear it.
void Screenshots::Report(TitleNotices& notices, bool wait) {
  if (wait) saver_.Wait();
  const std::optional<SavedScreenshot> saved = saver_.TakeResult();
  if (!saved) return;
  if (!saved->error.empty()) {
    std::fprintf(stderr, "voxflight: %s\n", saved->error.c_str());
    lost_ = true;
    notices.Flash("screenshot failed", SDL_GetTicks64(), kNoticeMs);
    return;
  }
  std::printf("voxflight: screenshot saved to %s\n", saved->path.c_str());
  std::fflush(stdout);
  notices.Flash("screenshot saved", SDL_GetTicks64(), kNoticeMs);
}

void WindowAids::AfterEvents(InputPump& input, GameWindow& window, const Game& game) {
  if (input.TakeCrosshairToggle()) {
    // settings_ refers to the caller's Settings, so the toggle holds there even with no path to
    // save to or when saving fails.
    settings_.crosshair = !settings_.crosshair;
    if (settings_path_) {
      const std::string error = SaveSettings(*settings_path_, settings_, "crosshair");
      if (!error.empty()) {
        std::fprintf(stderr, "voxflight: %s\n", error.c_str());
        settings_lost_ = true;
      }
    }
  }
  // Over the flight only: the line input has nothing to aim at.
  window.SetCrosshair(settings_.crosshair && game.phase == Phase::kRunning);
}

void WindowAids::AfterStep(const Game& game) {
  const uint64_t now_ms = SDL_GetTicks64();
  // The echo goes first, because the shot watch is given the hit count it has just brought up to
  // date.
  echo_.AfterFrame(game.state.message, game.state.message_timer, now_ms);
  shots_.AfterFrame(game.state.laser_timer, echo_.hits(), now_ms);
}

void WindowAids::ShowOverPicture(const InputPump& input, GameWindow& window, std::string_view round_left,
                                 int render_scale) {
  const uint64_t now_ms = SDL_GetTicks64();
  OverlayScene scene;
  if (settings_.beams) {
    scene.beam_alpha = shots_.beam_alpha(now_ms);
    scene.hit_flash = shots_.hit_flash(now_ms);
  }
  scene.corner = CornerText(settings_.overlay, window.fullscreen(), input.paused(), echo_.Shown(now_ms), echo_.hits(),
                            echo_.hits_text(), round_left);
  // Comes after the assignment above, which would overwrite the added line.
  if (settings_.corner_scale) AddRenderScaleLine(scene.corner, render_scale);
  window.SetOverlay(scene);
}

void WindowAids::ShowTitle(const InputPump& input, GameWindow& window, TitleNotices& notices) {
  const uint64_t now_ms = SDL_GetTicks64();
  // The result is not needed: Set compares the whole title, and this call is what refreshes
  // notices.text().
  notices.Update(now_ms);
  // With no hits the count is passed empty, so the title leaves it out.
  if (title_.Set(input.paused(), notices.text(), echo_.Shown(now_ms),
                 echo_.hits() > 0 ? echo_.hits_text() : std::string_view())) {
    SDL_SetWindowTitle(window.handle(), title_.c_str());
  }
}

}  // namespace voxflight::window
