// The mixer both hosts play their sound through: a fixed number of voices for the short
// effects, one continuous wind voice, a master gain with fades. The frame loop posts commands
// (never waiting); the audio thread, or the page's audio callback, pulls mixed samples. No
// allocation and no lock in either. No audio library.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "frontends/common/sound_bank.h"
#include "frontends/common/sound_events.h"
#include "frontends/common/sound_ring.h"

namespace voxflight {

// The gain the output should have: the volume (0..100) as a factor, or 0 while the sound is
// off, muted by the player, or held because the game is paused or the window is left.
float SoundGain(int volume, bool sound_on, bool muted, bool held);

struct SoundCommand {
  enum class Kind : uint8_t { kPlay, kWind, kGain };
  Kind kind = Kind::kPlay;
  SoundEffect effect = SoundEffect::kShot;  // kPlay
  float value = 0.0F;                       // kWind: level 0..1; kGain: target gain 0..1
};

class SoundMixer {
 public:
  static constexpr int kVoices = 8;
  // A change of gain, a pause included, fades over this many samples (10 ms).
  static constexpr uint32_t kFadeSamples = kSoundRate / 100;
  // The wind follows its level over about this many samples (0.1 s), so that a pass without
  // motion between two with it does not flutter.
  static constexpr uint32_t kWindSamples = kSoundRate / 10;
  // The wind's loudest sample is below this.
  static constexpr float kWindPeak = 0.12F;

  explicit SoundMixer(const SoundBank& bank) : bank_(bank) {}

  // The frame loop's side: false when the ring is full and the command is dropped.
  bool Post(const SoundCommand& command) { return ring_.Push(command); }
  // A pass's events: each short sound started and the wind's new level.
  void PostEvents(const SoundEvents& events);
  void PostGain(float gain) { Post({SoundCommand::Kind::kGain, SoundEffect::kShot, gain}); }

  // The audio side: `count` mono samples into `out`, after taking every command posted so far.
  // Nothing sounds until a gain above 0 is posted. While the gain is 0 and its fade has ended,
  // every short sound is stopped and new ones are not started: a pause stops them rather than
  // holding them to go on afterwards.
  void Mix(float* out, size_t count);

 private:
  struct Voice {
    const float* samples = nullptr;
    uint32_t length = 0;
    uint32_t position = 0;
  };

  void Take(const SoundCommand& command);
  void Start(SoundEffect effect);

  const SoundBank& bank_;
  SpscRing<SoundCommand, 256> ring_;
  // Audio side only from here on.
  std::array<Voice, kVoices> voices_{};
  float gain_ = 0.0F;
  float gain_target_ = 0.0F;
  float wind_ = 0.0F;
  float wind_target_ = 0.0F;
  float wind_low_ = 0.0F;   // the wind's noise after the first low pass
  float wind_band_ = 0.0F;  // and after the second
  SoundNoise wind_noise_{0x77EDU};
};

}  // namespace voxflight
