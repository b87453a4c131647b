// Frame deadlines at a fixed rate on any steady tick counter; it reads no clock itself. The
// window waits for each deadline; the page asks at each display frame how many are due.
#pragma once

#include <cstdint>

namespace voxflight {

// Deadlines are whole-frame multiples of the period from one origin, so waking a little late
// never accumulates: the average rate is exact whatever the sleeps do.
class FramePacer {
 public:
  FramePacer(uint64_t ticks_per_second, uint32_t frames_per_second, uint32_t max_frames_behind = 4);

  // Makes `now` the deadline of the frame about to run (the window), or the moment from which
  // the first frame is a whole period away (the page).
  void Start(uint64_t now);
  // When the next frame is due.
  uint64_t NextDeadline() const;

  // The window, one frame a pass: called as the next frame starts at `now` (at or after
  // NextDeadline, if the wait was kept). When the loop falls more than `max_frames_behind`
  // frames behind (a stall, a suspended process) it starts afresh from `now` instead of
  // racing to catch up; returns true then.
  bool BeginFrame(uint64_t now);

  // The page, any number a display frame: how many frames' deadlines have passed by `now`
  // since the last call, at most `max_frames_behind`. Frames beyond that (a hidden or stalled
  // page) are dropped, not owed: the schedule keeps its phase and the next call counts from
  // `now`.
  uint32_t Due(uint64_t now);

 private:
  uint64_t DeadlineOf(uint64_t frame) const;
  // Moves whole seconds' worth of frames into the origin.
  void Normalise();

  uint64_t ticks_per_second_;
  uint32_t frames_per_second_;
  uint32_t max_frames_behind_;
  uint64_t origin_ = 0;
  // Frames since the origin; kept below one second's worth by moving the origin, so that
  // frame * ticks_per_second cannot overflow.
  uint64_t frame_ = 0;
};

}  // namespace voxflight
