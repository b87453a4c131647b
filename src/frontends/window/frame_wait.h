// The wait between frames, which takes the player's input as it arrives.
#pragma once

#include <cstdint>

#include "platform/machine.h"
#include "frontends/window/game_window.h"
#include "frontends/window/input.h"

namespace voxflight::window {

// Sleeps until a frame's deadline in SDL's own event wait, which sleeps on the display's
// connection and wakes when something arrives. SDL stamps an event with the time it takes it
// from the display, so taking events as they come is what makes their time stamps say when the
// player acted. Nothing the game sees changes: it reads its devices only when its frame runs.
class FrameWait {
 public:
  explicit FrameWait(uint64_t ticks_per_second) : ticks_per_second_(ticks_per_second) {}

  void Until(uint64_t deadline, InputPump& input, GameWindow& window, Machine& machine,
             const InputPump::Phase& phase);

 private:
  uint64_t ticks_per_second_;
};

}  // namespace voxflight::window
