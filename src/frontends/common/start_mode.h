// The view mode the window and the page start the game in, reached the way a player reaches it: by
// pressing that mode's key before the first frame, so that a recording holds the key too.
#pragma once

#include <cstdint>

namespace voxflight {

// What to press before the first frame for a game that should start in `mode`: nothing (0) for
// mode 1, which the game starts in by itself, and for a number outside 1..8; else the mode's key
// (y c v X Y C V for 2..8).
uint8_t StartModeKey(int mode);

}  // namespace voxflight
