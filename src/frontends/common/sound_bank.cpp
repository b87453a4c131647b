// The effects' synthesis: each is a wave or noise under an envelope, scaled to its peak.
#include "frontends/common/sound_bank.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace voxflight {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kRate = kSoundRate;

// A square-ish wave: the fundamental with its third and fifth harmonics, from the phase in turns.
double Buzz(double phase) {
  const double a = kTwoPi * phase;
  return std::sin(a) + std::sin(3.0 * a) / 3.0 + std::sin(5.0 * a) / 5.0;
}

// 0 outside `from`..`to` seconds, 1 inside, with 3 ms edges so that a note does not click.
double Gate(double t, double from, double to) {
  if (t < from || t >= to) return 0.0;
  return std::min({1.0, (t - from) / 0.003, (to - t) / 0.003});
}

// A sine of `hz` from `from` to `to` seconds.
double Tone(double t, double from, double to, double hz) { return Gate(t, from, to) * std::sin(kTwoPi * hz * (t - from)); }

// The laser: a buzz falling from 2400 Hz to 400 Hz with a hiss, dying away fast.
void Shot(std::span<float> out) {
  SoundNoise noise(0x5107U);
  double phase = 0.0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double hz = 2400.0 * std::pow(400.0 / 2400.0, t / 0.18);
    phase += hz / kRate;
    const double attack = std::min(1.0, t / 0.002);
    out[i] = static_cast<float>(attack * std::exp(-t / 0.05) * (Buzz(phase) + 0.35 * noise.Next()));
  }
}

// A hit: a low thud falling from 110 Hz to 40 Hz under rumbling, darkening noise.
void Hit(std::span<float> out) {
  SoundNoise noise(0x4170U);
  double phase = 0.0;
  double rumble = 0.0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    phase += (40.0 + 70.0 * std::exp(-t / 0.08)) / kRate;
    // A one-pole low pass whose corner falls from about 3 kHz to 300 Hz.
    const double k = 0.04 + 0.3 * std::exp(-t / 0.05);
    rumble += k * (noise.Next() - rumble);
    const double attack = std::min(1.0, t / 0.003);
    out[i] = static_cast<float>(attack * std::exp(-t / 0.15) * (std::sin(kTwoPi * phase) + 1.5 * rumble));
  }
}

// Ground contact: two low buzzing notes falling, 220 Hz then 165 Hz.
void GroundContact(std::span<float> out) {
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    out[i] = static_cast<float>(Gate(t, 0.0, 0.12) * Buzz(220.0 * t) + Gate(t, 0.15, 0.29) * Buzz(165.0 * (t - 0.15)));
  }
}

// Radar detection: three short high pips at 1500 Hz.
void RadarDetection(std::span<float> out) {
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    out[i] = static_cast<float>(Tone(t, 0.0, 0.06, 1500.0) + Tone(t, 0.1, 0.16, 1500.0) + Tone(t, 0.2, 0.26, 1500.0));
  }
}

// The map: a short click at 1800 Hz.
void MapToggled(std::span<float> out) {
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    out[i] = static_cast<float>(std::exp(-t / 0.012) * Tone(t, 0.0, 0.05, 1800.0));
  }
}

// A view mode: two quick rising notes, 660 Hz and 990 Hz.
void ModeChanged(std::span<float> out) {
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    out[i] = static_cast<float>(Tone(t, 0.0, 0.04, 660.0) + Tone(t, 0.04, 0.08, 990.0));
  }
}

void ScaleToPeak(std::span<float> out, float peak) {
  float largest = 0.0F;
  for (float v : out) largest = std::max(largest, std::abs(v));
  if (largest <= 0.0F) return;
  const float scale = peak / largest;
  for (float& v : out) v *= scale;
}

}  // namespace

SoundBank::SoundBank() {
  using Make = void (*)(std::span<float>);
  static constexpr std::array<Make, kSoundEffects> kMakers = {Shot, Hit, GroundContact, RadarDetection, MapToggled,
                                                               ModeChanged};
  uint32_t start = 0;
  for (size_t e = 0; e < kSoundEffects; ++e) {
    start_[e] = start;
    const std::span<float> out(pool_.data() + start, kLengths[e]);
    kMakers[e](out);
    ScaleToPeak(out, kPeaks[e]);
    start += kLengths[e];
  }
}

std::span<const float> SoundBank::Effect(SoundEffect effect) const {
  const auto e = static_cast<size_t>(effect);
  return {pool_.data() + start_[e], kLengths[e]};
}

}  // namespace voxflight
