// Steering by the mouse and acting on the frame's key and buttons.
#include "play/controls.h"

#include <cstdlib>

#include "state/game_state.h"
#include "play/tactical_map.h"
#include "play/weapon.h"
#include "platform/screen.h"
#include "tables/lookup_tables.h"
#include "tables/rounding.h"

namespace voxflight {
namespace {

// Turns one frame's mouse position and key into changes of heading, position, horizon and view
// mode in the game state. Both input paths share Turn and TryMove; TryMove takes a candidate from
// MoveAlongHeading and stores it only if it lies in the open area. In both, turns come before
// moves, so a move follows the heading just set.
constexpr int kDeadRows = 5;

void TryMove(GameState& s, const LookupTables& tables, float factor, Direction direction) {
  const Candidate c = MoveAlongHeading(s, tables, factor, direction);
  // Both coordinates are refused together, even when only one leaves the area.
  if (InOpenArea(c)) {
    s.player_x = c.x;
    s.player_y = c.y;
  }
}

// Adding kFullTurn before the remainder keeps the heading from going negative, provided it starts
// in range and amount is not below -kFullTurn: heading 2 turned by -5 gives kFullTurn - 3.
void Turn(GameState& s, int amount) { s.heading = static_cast<int16_t>((s.heading + amount + kFullTurn) % kFullTurn); }

}  // namespace

Candidate MoveAlongHeading(const GameState& s, const LookupTables& t, float factor, Direction direction) {
  // The product and the sum in double, then one rounding.
  const double f = static_cast<double>(factor);
  const double sx = t.StepX[s.heading] * f;
  const double sy = t.StepY[s.heading] * f;
  if (direction == Direction::kForward) {
    // The table steps point against the view, so forward subtracts them.
    return {RoundHalfEven(s.player_x - sx), RoundHalfEven(s.player_y - sy)};
  }
  return {RoundHalfEven(s.player_x + sx), RoundHalfEven(s.player_y + sy)};
}

void SteerByMouse(GameState& s, const LookupTables& tables) {
  // Results from -1 to 1 are ignored, so turning starts 30 columns from rest: 30 / 20 is 1.5,
  // which rounds to the even 2.
  const auto turn_amount = static_cast<int16_t>(RoundHalfEven((s.mouse_x - kMouseRestX) / 20.0));
  const auto move_delta = static_cast<int16_t>(s.mouse_y - kMouseRestY);
  if (turn_amount < -1) Turn(s, -turn_amount);
  if (turn_amount > 1) Turn(s, -turn_amount);
  if (move_delta < -kDeadRows) {
    TryMove(s, tables, static_cast<float>(std::abs(move_delta)) / 400.0F, Direction::kForward);
  }
  if (move_delta > kDeadRows) {
    TryMove(s, tables, static_cast<float>(move_delta) / 400.0F, Direction::kBackward);
  }
}

void ApplyKeys(GameState& s, const LookupTables& tables, Screen& screen, Targets& targets, Random& rng) {
  const KeyText& key = s.key;
  for (size_t i = 0; i < kViewModeKeys.size(); ++i) {
    if (key.Is(kViewModeKeys[i])) {
      s.view_mode = static_cast<int16_t>(i + 1);
      screen.ClearScreen();
    }
  }
  if (key.Is('m')) ToggleMap(s, screen);
  if (key.Is(' ') && s.laser_timer == 0) FireLaser(s, screen, targets, rng);
  if (key.Is('+') || s.mouse_left != 0) {
    // At the limit the offset stays put and the timer is set afresh, so the warning lasts while
    // the input is held.
    if (s.vertical_offset > kLowestHorizon) {
      --s.vertical_offset;
    } else {
      s.message = kMessageGroundContact;
      s.message_timer = kMessageFrames;
    }
  }
  if (key.Is('-') || s.mouse_right != 0) {
    if (s.vertical_offset < kHighestHorizon) {
      ++s.vertical_offset;
    } else {
      s.message = kMessageRadarDetection;
      s.message_timer = kMessageFrames;
    }
  }
  if (key.Is('4')) Turn(s, s.turn_step);
  if (key.Is('6')) Turn(s, -s.turn_step);
  if (key.Is('8')) TryMove(s, tables, s.move_step, Direction::kForward);
  if (key.Is('2')) TryMove(s, tables, s.move_step, Direction::kBackward);
}

}  // namespace voxflight
