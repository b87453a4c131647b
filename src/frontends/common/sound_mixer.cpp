// The mixer.
#include "frontends/common/sound_mixer.h"

#include <algorithm>
#include <cmath>

namespace voxflight {

float SoundGain(int volume, bool sound_on, bool muted, bool held) {
  if (!sound_on || muted || held) return 0.0F;
  return static_cast<float>(std::clamp(volume, 0, 100)) / 100.0F;
}

void SoundMixer::PostEvents(const SoundEvents& events) {
  for (int e = 0; e < kSoundEffects; ++e) {
    const auto effect = static_cast<SoundEffect>(e);
    if (events.Has(effect)) Post({SoundCommand::Kind::kPlay, effect, 0.0F});
  }
  Post({SoundCommand::Kind::kWind, SoundEffect::kShot, events.wind});
}

void SoundMixer::Take(const SoundCommand& command) {
  switch (command.kind) {
    case SoundCommand::Kind::kPlay:
      if (gain_target_ > 0.0F) Start(command.effect);
      break;
    case SoundCommand::Kind::kWind:
      wind_target_ = std::clamp(command.value, 0.0F, 1.0F);
      break;
    case SoundCommand::Kind::kGain:
      gain_target_ = std::clamp(command.value, 0.0F, 1.0F);
      break;
  }
}

void SoundMixer::Start(SoundEffect effect) {
  // A free voice, or else the one furthest through its sound.
  Voice* chosen = &voices_[0];
  for (Voice& v : voices_) {
    if (v.samples == nullptr) {
      chosen = &v;
      break;
    }
    if (v.position > chosen->position) chosen = &v;
  }
  const std::span<const float> samples = bank_.Effect(effect);
  *chosen = Voice{samples.data(), static_cast<uint32_t>(samples.size()), 0};
}

void SoundMixer::Mix(float* out, size_t count) {
  while (const std::optional<SoundCommand> command = ring_.Pop()) Take(*command);
  constexpr float kFadeStep = 1.0F / static_cast<float>(kFadeSamples);
  constexpr float kWindStep = 1.0F / static_cast<float>(kWindSamples);
  for (size_t i = 0; i < count; ++i) {
    if (gain_ < gain_target_) {
      gain_ = std::min(gain_target_, gain_ + kFadeStep);
    } else if (gain_ > gain_target_) {
      gain_ = std::max(gain_target_, gain_ - kFadeStep);
    }
    if (gain_ == 0.0F && gain_target_ == 0.0F) {
      for (Voice& v : voices_) v = Voice{};
    }
    float sum = 0.0F;
    for (Voice& v : voices_) {
      if (v.samples == nullptr) continue;
      sum += v.samples[v.position];
      if (++v.position == v.length) v = Voice{};
    }
    // The wind: noise through two low passes whose corner rises with the level (about 80 Hz
    // at rest to 500 Hz at full), as loud as its level.
    wind_ += std::clamp(wind_target_ - wind_, -kWindStep, kWindStep);
    const float corner = 0.01F + 0.06F * wind_;
    wind_low_ += corner * (wind_noise_.Next() - wind_low_);
    wind_band_ += corner * (wind_low_ - wind_band_);
    // The filtered noise's level falls with its corner; the factor brings it back to about 1.
    sum += kWindPeak * wind_ * wind_band_ * 2.5F / std::sqrt(corner * 10.0F);
    out[i] = std::clamp(sum * gain_, -1.0F, 1.0F);
  }
}

}  // namespace voxflight
