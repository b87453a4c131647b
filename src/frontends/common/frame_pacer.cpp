// The frame schedule.
#include "frontends/common/frame_pacer.h"

namespace voxflight {

FramePacer::FramePacer(uint64_t ticks_per_second, uint32_t frames_per_second, uint32_t max_frames_behind)
    : ticks_per_second_(ticks_per_second > 0 ? ticks_per_second : 1),
      frames_per_second_(frames_per_second > 0 ? frames_per_second : 1),
      max_frames_behind_(max_frames_behind) {}

void FramePacer::Start(uint64_t now) {
  origin_ = now;
  frame_ = 0;
}

uint64_t FramePacer::DeadlineOf(uint64_t frame) const {
  return origin_ + frame * ticks_per_second_ / frames_per_second_;
}

uint64_t FramePacer::NextDeadline() const { return DeadlineOf(frame_ + 1); }

void FramePacer::Normalise() {
  // One second's worth of frames is exactly ticks_per_second ticks.
  origin_ += frame_ / frames_per_second_ * ticks_per_second_;
  frame_ %= frames_per_second_;
}

bool FramePacer::BeginFrame(uint64_t now) {
  ++frame_;
  Normalise();
  if (now > DeadlineOf(frame_ + max_frames_behind_)) {
    Start(now);
    return true;
  }
  return false;
}

uint32_t FramePacer::Due(uint64_t now) {
  if (now < NextDeadline()) return 0;
  // The last frame whose deadline is at or before `now`: deadline(f) <= now exactly when
  // f <= ((now - origin) * fps + fps - 1) / tps, rounded down (deadlines are rounded down).
  const uint64_t elapsed = now - origin_;
  // Whole seconds first, so that a page hidden for hours cannot overflow the product.
  const uint64_t seconds = elapsed / ticks_per_second_;
  const uint64_t rest = elapsed % ticks_per_second_;
  const uint64_t last = seconds * frames_per_second_ + (rest * frames_per_second_ + frames_per_second_ - 1) / ticks_per_second_;
  const uint64_t due = last - frame_;
  frame_ = last;
  Normalise();
  return static_cast<uint32_t>(due < max_frames_behind_ ? due : max_frames_behind_);
}

}  // namespace voxflight
