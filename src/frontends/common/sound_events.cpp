// The sound events of a pass.
#include "frontends/common/sound_events.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/program.h"
#include "frontends/common/message_echo.h"

namespace voxflight {
namespace {

// The turn between two headings the short way round, in angle units.
int TurnBetween(int16_t before, int16_t after) {
  constexpr int kFull = 1800;
  // % keeps the dividend's sign, so a negative remainder gets a full turn added and d lies in
  // 0..1799. From 1790 to 10 it is -1780, then 20; from 10 to 1790 it is 1780, which the return
  // folds to 20.
  int d = (after - before) % kFull;
  if (d < 0) d += kFull;
  return d > kFull / 2 ? kFull - d : d;
}

}  // namespace

SoundState SoundStateOf(const GameState& s) {
  return SoundState{s.laser_timer, s.message, s.message_timer, s.view_mode, s.map_shown,
                    s.player_x,    s.player_y, s.heading};
}

SoundEvents EventsBetween(const SoundState& before, const SoundState& after) {
  SoundEvents events;
  if (after.laser_timer > before.laser_timer) events.Add(SoundEffect::kShot);
  if (MessageSetInFrame(before.message_timer, after.message_timer)) {
    // The same text counts as still up only if its timer was above 0 before the pass. The hit
    // branch ignores this, so a second hit sounds even while the first one's message shows.
    const bool already_up = before.message_timer > 0 && before.message == after.message;
    if (after.message == kHitMessage) {
      events.Add(SoundEffect::kHit);
    } else if (!already_up && after.message == kMessageGroundContact) {
      events.Add(SoundEffect::kGroundContact);
    } else if (!already_up && after.message == kMessageRadarDetection) {
      events.Add(SoundEffect::kRadarDetection);
    }
  }
  if (after.map_shown != before.map_shown) events.Add(SoundEffect::kMapToggled);
  if (after.view_mode != before.view_mode) events.Add(SoundEffect::kModeChanged);
  // Widened before subtracting, since the difference of two int32_t positions can overflow.
  const double dx = static_cast<double>(after.player_x) - static_cast<double>(before.player_x);
  const double dy = static_cast<double>(after.player_y) - static_cast<double>(before.player_y);
  const float speed = static_cast<float>(std::sqrt(dx * dx + dy * dy)) / kWindFullSpeed;
  const float turn = static_cast<float>(TurnBetween(before.heading, after.heading)) / kWindFullTurn;
  // The larger of the two, not their sum: 1250 units with a turn of 6 gives max(0.5, 0.2) = 0.5.
  events.wind = std::clamp(std::max(speed, turn), 0.0F, 1.0F);
  return events;
}

}  // namespace voxflight
