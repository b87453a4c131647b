// The view mode the window starts the game in, reached the way a player reaches it: by
// pressing that mode's key before the first frame, so that a recording holds the key too.
#pragma once

#include <cstdint>

namespace voxflight::window {

// The key that selects view mode 1..8 (x y c v X Y C V), or 0 for a number outside that range.
uint8_t ViewModeKey(int mode);

// What to press before the first frame for a game that should start in `mode`: nothing (0) for
// mode 1, which the game starts in by itself, and for a number outside 1..8; else the mode's key.
uint8_t StartModeKey(int mode);

}  // namespace voxflight::window
