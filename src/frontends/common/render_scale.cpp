// The picture's scale: the auto cap, the threads and the governor.
#include "frontends/common/render_scale.h"

#include <algorithm>

#include "app/program.h"

namespace voxflight {
namespace {

// Times beyond a minute are no measurement; held there, the products below stay far from overflow.
constexpr int64_t kLongestUs = 60'000'000;

int ClampScale(int64_t scale) { return static_cast<int>(std::clamp<int64_t>(scale, 1, kLargestRenderScale)); }

// Whether `draw_us` at scale `from`, its part beyond `fixed_us` grown by the area of scale `to`,
// stays within `per_mille` of the period. The picture's part grows with its pixels, N squared.
bool Within(int64_t draw_us, int64_t fixed_us, int from, int to, int64_t per_mille, int64_t period_us) {
  return (fixed_us * from * from + (draw_us - fixed_us) * to * to) * 1000 <= per_mille * period_us * from * from;
}

}  // namespace

int AutoRenderScale(const PixelRect& area) {
  return ClampScale(std::min(area.width / kScreenWidth, area.height / kScreenHeight));
}

int PictureThreads(std::optional<int32_t> threads) {
  return threads ? std::clamp<int>(*threads, 1, PictureWorkers::kMostThreads) : DefaultPictureThreads();
}

ScaleGovernor::ScaleGovernor(std::optional<int32_t> fixed) : fixed_(fixed) {
  if (fixed_) fixed_ = ClampScale(*fixed_);
}

int ScaleGovernor::Start(int cap) {
  scale_ = fixed_ ? *fixed_ : ClampScale(cap);
  late_run_ = 0;
  room_run_ = 0;
  frames_since_up_ = kHeldFrames;
  blocked_scale_ = 0;
  return scale_;
}

void ScaleGovernor::Change(int scale) {
  scale_ = scale;
  late_run_ = 0;
  room_run_ = 0;
}

int ScaleGovernor::Next(int cap, int64_t draw_us, int64_t period_us, int64_t fixed_us) {
  if (fixed_) return scale_;
  cap = ClampScale(cap);
  if (blocked_scale_ > cap) blocked_scale_ = 0;
  if (scale_ > cap) {
    Change(cap);
    return scale_;
  }
  if (period_us <= 0) return scale_;
  draw_us = std::clamp<int64_t>(draw_us, 0, kLongestUs);
  fixed_us = std::clamp<int64_t>(fixed_us, 0, draw_us);
  period_us = std::min(period_us, kLongestUs);
  if (frames_since_up_ < kHeldFrames && ++frames_since_up_ == kHeldFrames && blocked_scale_ <= scale_) {
    blocked_scale_ = 0;  // this scale, or one above it, has held after all
  }

  if (Within(draw_us, fixed_us, 1, 1, kLatePerMille, period_us)) {
    late_run_ = 0;
  } else {
    if (late_run_ == 0 || draw_us < fastest_late_us_) {
      fastest_late_us_ = draw_us;
      late_fixed_us_ = fixed_us;
    }
    if (++late_run_ >= kLateFrames && scale_ > 1) {
      if (frames_since_up_ < kHeldFrames) {
        blocked_scale_ = scale_;
        blocked_below_us_ = up_from_us_ * kRetryPerMille / 1000;
      }
      int lower = scale_ - 1;
      while (lower > 1 && !Within(fastest_late_us_, late_fixed_us_, scale_, lower, kSettlePerMille, period_us)) {
        --lower;
      }
      frames_since_up_ = kHeldFrames;
      Change(lower);
      return scale_;
    }
  }

  const int higher = scale_ + 1;
  const bool room = scale_ < cap && Within(draw_us, fixed_us, scale_, higher, kRoomPerMille, period_us) &&
                    (blocked_scale_ != higher || draw_us < blocked_below_us_);
  if (!room) {
    room_run_ = 0;
    return scale_;
  }
  slowest_room_us_ = room_run_ == 0 ? draw_us : std::max(slowest_room_us_, draw_us);
  if (++room_run_ >= kRoomFrames) {
    up_from_us_ = slowest_room_us_;
    frames_since_up_ = 0;
    Change(higher);
  }
  return scale_;
}

}  // namespace voxflight
