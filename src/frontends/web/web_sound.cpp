// The page's sound: the window's mixer and effects in the module. The module takes each pass's
// events and the page's gain; the page pulls mixed blocks from it for its audio worklet, so the
// events, the effects and the fades are the window's to the sample.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "frontends/common/sound_bank.h"
#include "frontends/common/sound_events.h"
#include "frontends/common/sound_mixer.h"
#include "frontends/web/web_game.h"

extern "C" int32_t voxflight_paused();

namespace voxflight::web {
namespace {

// The most samples one call mixes: 0.17 s, more than the page keeps ahead.
constexpr size_t kMostSamples = 8192;

struct PageSound {
  SoundBank bank;
  SoundMixer mixer{bank};
  SoundState last;
  std::array<float, kMostSamples> block{};
  // For the page's tests: how many of each effect the flight has started.
  std::array<int32_t, kSoundEffects> started{};
};

PageSound& Sound() {
  static const std::unique_ptr<PageSound> sound = std::make_unique<PageSound>();
  return *sound;
}

}  // namespace

void SoundGameStarted(const Game& game) {
  PageSound& sound = Sound();
  sound.last = SoundStateOf(game.state);
  sound.started = {};
}

void SoundAfterPass(const Game& game, bool frame_pass) {
  if (!frame_pass) return;
  PageSound& sound = Sound();
  const SoundState now = SoundStateOf(game.state);
  const SoundEvents events = EventsBetween(sound.last, now);
  sound.last = now;
  for (int e = 0; e < kSoundEffects; ++e) {
    if (events.Has(static_cast<SoundEffect>(e))) ++sound.started[static_cast<size_t>(e)];
  }
  sound.mixer.PostEvents(events);
}

}  // namespace voxflight::web

extern "C" {

// Samples per second of the mixed sound.
EMSCRIPTEN_KEEPALIVE int32_t voxflight_sound_rate() { return static_cast<int32_t>(voxflight::kSoundRate); }

// The page's settings and state for the sound: the volume (0..100), the sound setting, the
// player's mute, and whether the page has the focus; the module's pause holds it too.
EMSCRIPTEN_KEEPALIVE void voxflight_sound_set(int32_t volume, int32_t on, int32_t muted, int32_t focused) {
  voxflight::web::Sound().mixer.PostGain(
      voxflight::SoundGain(volume, on != 0, muted != 0, voxflight_paused() != 0 || focused == 0));
}

// Mixes the next `count` samples (at most the block's size); returns where they are.
EMSCRIPTEN_KEEPALIVE const float* voxflight_sound_mix(int32_t count) {
  voxflight::web::PageSound& sound = voxflight::web::Sound();
  const auto n = static_cast<size_t>(std::clamp<int32_t>(count, 0, static_cast<int32_t>(sound.block.size())));
  sound.mixer.Mix(sound.block.data(), n);
  return sound.block.data();
}

// The most samples voxflight_sound_mix gives at once.
EMSCRIPTEN_KEEPALIVE int32_t voxflight_sound_most() { return static_cast<int32_t>(voxflight::web::kMostSamples); }

// The effects there are.
EMSCRIPTEN_KEEPALIVE int32_t voxflight_sound_effects() { return static_cast<int32_t>(voxflight::kSoundEffects); }

// How many times this flight has started effect `effect` (a SoundEffect), for the page's tests.
EMSCRIPTEN_KEEPALIVE int32_t voxflight_sound_started(int32_t effect) {
  if (effect < 0 || effect >= voxflight::kSoundEffects) return 0;
  return voxflight::web::Sound().started[static_cast<size_t>(effect)];
}

}  // extern "C"
