// The game's short sounds, synthesised once at start-up by a few lines of code each into fixed
// buffers: no sample file is read. The same code and the same noise seed make the same samples
// on every host. No audio library.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "frontends/common/sound_events.h"

namespace voxflight {

// Samples per second of every sound and of the mixer's output (mono, float, -1..1).
inline constexpr uint32_t kSoundRate = 48000;

// The noise every sound that needs one draws from: a 32-bit xorshift generator, -1..1.
class SoundNoise {
 public:
  explicit constexpr SoundNoise(uint32_t seed) : state_(seed != 0 ? seed : 1) {}
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.0F - 1.0F;
  }

 private:
  uint32_t state_;
};

class SoundBank {
 public:
  // Every effect's length in samples.
  static constexpr std::array<uint32_t, kSoundEffects> kLengths = {
      kSoundRate * 18 / 100,  // shot: 0.18 s
      kSoundRate * 55 / 100,  // hit: 0.55 s
      kSoundRate * 30 / 100,  // ground contact: 0.3 s
      kSoundRate * 30 / 100,  // radar detection: 0.3 s
      kSoundRate * 5 / 100,   // map: 0.05 s
      kSoundRate * 8 / 100,   // view mode: 0.08 s
  };
  // The loudest sample of each effect: low enough that a shot that hits (the shot and the hit
  // start together) over the loudest wind stays under the output's limit at full volume.
  static constexpr std::array<float, kSoundEffects> kPeaks = {0.45F, 0.5F, 0.4F, 0.4F, 0.25F, 0.25F};

  // Synthesises every effect.
  SoundBank();

  std::span<const float> Effect(SoundEffect effect) const;

 private:
  static constexpr uint32_t kPoolSamples = [] {
    uint32_t n = 0;
    for (uint32_t length : kLengths) n += length;
    return n;
  }();
  std::array<float, kPoolSamples> pool_{};
  std::array<uint32_t, kSoundEffects> start_{};
};

}  // namespace voxflight
