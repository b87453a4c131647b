// The sounds a pass of the game calls for, read from its state before and after the pass and
// nothing else, so that a recording played back sounds as the flight did. No audio library.
#pragma once

#include <cstdint>
#include <string_view>

namespace voxflight {

struct GameState;

// The short sounds, each made once at start-up (frontends/common/sound_bank.h).
enum class SoundEffect : uint8_t {
  kShot,             // the laser fired
  kHit,              // a target terminated
  kGroundContact,    // the horizon held at its lowest row
  kRadarDetection,   // the horizon held at its highest row
  kMapToggled,       // the tactical map shown or hidden
  kModeChanged,      // another view mode chosen
};
inline constexpr int kSoundEffects = 6;

// What the sound reads of the game's state after a pass.
struct SoundState {
  int16_t laser_timer = 0;
  std::string_view message;
  int16_t message_timer = 0;
  int16_t view_mode = 0;
  int16_t map_shown = 0;
  int32_t player_x = 0;
  int32_t player_y = 0;
  int16_t heading = 0;
};

SoundState SoundStateOf(const GameState& state);

// What one pass calls for: the short sounds that start, and the wind's level.
struct SoundEvents {
  uint8_t effects = 0;  // one bit per SoundEffect
  // The wind's loudness for this pass, 0 (standing still, not turning) to 1 (full speed or a
  // sharp turn).
  float wind = 0.0F;

  bool Has(SoundEffect effect) const { return (effects & Bit(effect)) != 0; }
  void Add(SoundEffect effect) { effects = static_cast<uint8_t>(effects | Bit(effect)); }
  static constexpr uint8_t Bit(SoundEffect effect) { return static_cast<uint8_t>(1U << static_cast<unsigned>(effect)); }
};

// The distance moved in one pass at which the wind is at its loudest from speed alone: the
// steering's fastest forward motion is about 2500 units a pass, a step by key 2000.
inline constexpr float kWindFullSpeed = 2500.0F;
// The turn in one pass (angle units, 1800 a full turn) at which turning alone makes it so loud:
// a turn by key is 30, the steering's sharpest 16.
inline constexpr float kWindFullTurn = 30.0F;

// The pass from `before` to `after`. A shot is the laser's timer set again; a hit is the hit
// message set in the pass (as the message echo counts it); a warning sounds once when its
// message is set and was not already up, so a warning held on, which the game sets again in
// every pass, sounds once until it has gone.
SoundEvents EventsBetween(const SoundState& before, const SoundState& after);

}  // namespace voxflight
