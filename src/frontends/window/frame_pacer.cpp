// The frame schedule.
#include "frontends/window/frame_pacer.h"

namespace voxflight::window {

// Computes each deadline from a fixed origin, which moves on by a whole second or is reset to the
// present when a frame starts too late; zero rates become 1.
FramePacer::FramePacer(uint64_t ticks_per_second, uint32_t frames_per_second, uint32_t max_frames_behind)
    : ticks_per_second_(ticks_per_second > 0 ? ticks_per_second : 1),
      frames_per_second_(frames_per_second > 0 ? frames_per_second : 1),
      max_frames_behind_(max_frames_behind) {}

void FramePacer::Start(uint64_t now) {
  origin_ = now;
  frame_ = 0;
}

uint64_t FramePacer::DeadlineOf(uint64_t frame) const {
  // Multiplying first keeps rounding from adding up: 1000 ticks at 35 frames give 28, 57 and, at
  // frame 35, exactly 1000.
  return origin_ + frame * ticks_per_second_ / frames_per_second_;
}

uint64_t FramePacer::NextDeadline() const { return DeadlineOf(frame_ + 1); }

bool FramePacer::BeginFrame(uint64_t now) {
  ++frame_;
  if (frame_ == frames_per_second_) {
    // One second's worth of frames is exactly ticks_per_second ticks.
    origin_ += ticks_per_second_;
    frame_ = 0;
  }
  if (now > DeadlineOf(frame_ + max_frames_behind_)) {
    Start(now);
    return true;
  }
  return false;
}

}  // namespace voxflight::window
