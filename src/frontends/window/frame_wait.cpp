// Waiting for the next frame in SDL's event wait.
#include "frontends/window/frame_wait.h"

#include <SDL.h>

namespace voxflight::window {

void FrameWait::Until(uint64_t deadline, InputPump& input, GameWindow& window, Machine& machine,
                      const InputPump::Phase& phase) {
  for (;;) {
    const uint64_t now = SDL_GetPerformanceCounter();
    if (now >= deadline) return;
    // SDL waits in whole milliseconds: rounded up, so that the wait does not end just before
    // the deadline and go round again; the schedule's fixed deadlines absorb the lateness.
    const uint64_t left_ms = ((deadline - now) * 1000 + ticks_per_second_ - 1) / ticks_per_second_;
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(left_ms)) == 1) {
      input.Take(e, window, machine, phase);
      while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) input.Take(e, window, machine, phase);
    }
  }
}

}  // namespace voxflight::window
