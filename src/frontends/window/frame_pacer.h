// Frame deadlines at a fixed rate on any steady tick counter; it reads no clock itself.
#pragma once

#include <cstdint>

namespace voxflight::window {

// Deadlines are whole-frame multiples of the period from one origin, so waking a little late
// never accumulates: the average rate is exact whatever the sleeps do. When the loop falls
// more than a few frames behind (a stall, a suspended process) it starts afresh from the
// present instead of racing to catch up.
class FramePacer {
 public:
  FramePacer(uint64_t ticks_per_second, uint32_t frames_per_second, uint32_t max_frames_behind = 4);

  // Makes `now` the deadline of the frame about to run.
  void Start(uint64_t now);
  // When the next frame is due.
  uint64_t NextDeadline() const;
  // Called as the next frame starts at `now` (at or after NextDeadline, if the wait was kept).
  // Returns true when it was too late and the schedule was set afresh from `now`.
  bool BeginFrame(uint64_t now);

 private:
  uint64_t DeadlineOf(uint64_t frame) const;

  uint64_t ticks_per_second_;
  uint32_t frames_per_second_;
  uint32_t max_frames_behind_;
  uint64_t origin_ = 0;
  // Frames since the origin; kept below one second's worth by moving the origin, so that
  // frame * ticks_per_second cannot overflow.
  uint64_t frame_ = 0;
};

}  // namespace voxflight::window
