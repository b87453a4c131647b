// The wait between frames, which takes the player's input as it arrives.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "frontends/window/input/input.h"
#include "frontends/window/video/game_window.h"
#include "platform/machine.h"

namespace voxflight::window {

// Sleeps until a frame's deadline, waking only when the display sends something. SDL stamps
// an event with the time it takes it from the display, so taking events as they come is what
// makes their time stamps say when the player acted. Nothing the game sees changes: it reads
// its devices only when its frame runs. On a display whose connection cannot be waited on
// here (not X11), it is one plain sleep, and events wait for the next frame's start.
class FrameWait {
 public:
  FrameWait(SDL_Window* window, uint64_t ticks_per_second);

  void Until(uint64_t deadline, InputPump& input, GameWindow& window, Machine& machine,
             const InputPump::Phase& phase);

 private:
  void TakeArrived(InputPump& input, GameWindow& window, Machine& machine, const InputPump::Phase& phase);

  uint64_t ticks_per_second_;
  void* display_ = nullptr;  // the X11 connection, when there is one
  int socket_ = -1;
};

}  // namespace voxflight::window
