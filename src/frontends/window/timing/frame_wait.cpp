// Waiting on the display's connection until the next frame is due.
#include "frontends/window/timing/frame_wait.h"

#include <poll.h>

#include <chrono>
#include <ctime>
#include <thread>

// Last: the X11 headers it brings in define names as common as None and Status.
#include <SDL_syswm.h>

namespace voxflight::window {
namespace {

constexpr uint64_t kNanosecondsPerSecond = 1'000'000'000;

#if defined(SDL_VIDEO_DRIVER_X11)
// Events already read from the connection into the library's queue (during a present's round
// trip, say), which no wait on the socket would see. A field of the connection, read directly.
bool QueuedInLibrary(void* display) { return display != nullptr && QLength(static_cast<Display*>(display)) > 0; }
#else
bool QueuedInLibrary(void*) { return false; }
#endif

}  // namespace

FrameWait::FrameWait(SDL_Window* window, uint64_t ticks_per_second) : ticks_per_second_(ticks_per_second) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11 &&
      info.info.x11.display != nullptr) {
    display_ = info.info.x11.display;
    socket_ = ConnectionNumber(info.info.x11.display);
  }
#else
  static_cast<void>(window);
#endif
}

void FrameWait::TakeArrived(InputPump& input, GameWindow& window, Machine& machine, const InputPump::Phase& phase) {
  SDL_PumpEvents();
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) input.Take(e, window, machine, phase);
}

void FrameWait::Until(uint64_t deadline, InputPump& input, GameWindow& window, Machine& machine,
                      const InputPump::Phase& phase) {
  for (;;) {
    if (QueuedInLibrary(display_)) TakeArrived(input, window, machine, phase);
    const uint64_t now = SDL_GetPerformanceCounter();
    if (now >= deadline) return;
    const uint64_t left_ns = (deadline - now) * kNanosecondsPerSecond / ticks_per_second_ + 1;
    if (socket_ < 0) {
      // One sleep for the whole wait: every extra wake-up costs processor time, and the
      // schedule's fixed deadlines absorb what the sleep overruns.
      std::this_thread::sleep_for(std::chrono::nanoseconds(left_ns));
      continue;
    }
    pollfd connection{socket_, POLLIN, 0};
    const timespec timeout{static_cast<time_t>(left_ns / kNanosecondsPerSecond),
                           static_cast<long>(left_ns % kNanosecondsPerSecond)};
    const int ready = ppoll(&connection, 1, &timeout, nullptr);
    if (ready > 0 && (connection.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
      socket_ = -1;  // the library finds out and says so at its next read; until then, sleep
    } else if (ready > 0) {
      TakeArrived(input, window, machine, phase);
    }
  }
}

}  // namespace voxflight::window
