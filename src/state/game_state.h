// The game's one record of the player, the settings, the timers and this frame's input.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/keyboard.h"

namespace voxflight {

// The rows the horizon may stand at: the controls refuse to go past them and warn instead.
inline constexpr int16_t kLowestHorizon = -100;
inline constexpr int16_t kHighestHorizon = 200;
// The mouse ranges start-up sets: mouse_x runs 0..kMouseLargestX, mouse_y 0..kMouseLargestY,
// and at the rest point (kMouseRestX, kMouseRestY) the mouse neither turns nor moves.
inline constexpr int16_t kMouseLargestX = 630;
inline constexpr int16_t kMouseLargestY = 199;
inline constexpr int16_t kMouseRestX = 320;
inline constexpr int16_t kMouseRestY = 100;

// Fields start at 0 or empty; start-up sets the rest.
struct GameState {
  int32_t player_x = 0;
  int32_t player_y = 0;
  int16_t heading = 0;  // AngleUnit, 0..1799
  float move_step = 0.0F;
  int16_t turn_step = 0;
  int16_t vertical_offset = 0;  // screen row of the horizon, kLowestHorizon..kHighestHorizon
  int16_t view_mode = 0;        // 1..8
  int16_t map_shown = 0;        // 1 shown, 0 hidden
  int16_t laser_timer = 0;      // 0 = weapon ready
  int16_t seen_target = 0;      // never reset
  int16_t last_target = 0;
  std::string_view message;  // always one of the program's fixed texts, at most 24 characters
  int16_t message_timer = 0;
  int16_t mouse_left = 0;  // -1 pressed, 0 released
  int16_t mouse_right = 0;
  int16_t mouse_x = 0;  // 0..kMouseLargestX
  int16_t mouse_y = 0;  // 0..kMouseLargestY
  KeyText key;
  int16_t map_dot_x = 0;
  int16_t map_dot_y = 0;
};

}  // namespace voxflight
