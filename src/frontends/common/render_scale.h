// How large a picture the hosts draw for the player: the `auto` scale a shown rectangle holds,
// the threads the picture is drawn with, and the governor that lowers the scale while frames
// would be late and raises it again when there is room. Plain arithmetic; the host passes the
// times it measured, so every decision here can be replayed.
#pragma once

#include <cstdint>
#include <optional>

#include "frontends/common/presentation.h"

namespace voxflight {

// The largest N whose 320N x 200N picture fits `area` (output pixels) on both axes, so that it
// is shown at least pixel for pixel and never shrunk; at least 1, at most kLargestRenderScale.
int AutoRenderScale(const PixelRect& area);

// The threads a `threads` setting asks for: its own number, or with none the default (the
// cores there are, at most 4).
int PictureThreads(std::optional<int32_t> threads);

// Picks the scale of each picture. With a fixed scale (a `render-scale` of 1..9) that scale,
// whatever the times. With `auto`, it starts at the cap (the AutoRenderScale of the shown
// rectangle), steps down after several frames in a row whose drawing took most of the frame's
// period, and one step up after a longer run of frames whose drawing, its picture's part grown
// by the area of the next scale, would still leave room. The two thresholds lie apart, so a time hovering around
// either never makes the scale flicker. A step up that is soon taken back (the next scale cost
// more than its area foretold) is tried again only once the frames have grown clearly quicker
// than they were when it was taken. Never above the cap; a lower cap (a smaller window) takes
// effect at once.
class ScaleGovernor {
 public:
  // A drawing time above this share of the period (per mille) is late: the rest of the frame
  // is the host's (the upload, the present, the game's own pass).
  static constexpr int64_t kLatePerMille = 800;
  // A step up is taken when the time at the next scale would stay under this share.
  static constexpr int64_t kRoomPerMille = 600;
  // A step down lands on the largest scale whose time would be under this share.
  static constexpr int64_t kSettlePerMille = 650;
  // Late frames in a row before a step down: a single slow frame changes nothing.
  static constexpr int kLateFrames = 6;
  // Frames in a row with room before a step up (half a second at 70 a second).
  static constexpr int kRoomFrames = 35;
  // A step up taken back within this many frames did not hold.
  static constexpr int kHeldFrames = 2 * kRoomFrames;
  // After a step up that did not hold, it is tried again once the frames below it take less than
  // this share (per mille) of the time they took when it was taken.
  static constexpr int64_t kRetryPerMille = 750;

  // `fixed`: the scale the setting names; none for `auto`.
  explicit ScaleGovernor(std::optional<int32_t> fixed = std::nullopt);

  // The scale of the first picture, shown in a rectangle whose AutoRenderScale is `cap`.
  int Start(int cap);
  // The scale of the next picture, after the last one (at scale()) took `draw_us` of a frame
  // period of `period_us` microseconds, with the cap as it is now. `fixed_us`, the part of
  // `draw_us` that does not grow with the scale (putting a picture of the same area on the
  // display), is left out when the time at another scale is foretold.
  int Next(int cap, int64_t draw_us, int64_t period_us, int64_t fixed_us = 0);

  int scale() const { return scale_; }
  bool governed() const { return !fixed_; }

 private:
  void Change(int scale);

  std::optional<int32_t> fixed_;
  int scale_ = 1;
  int late_run_ = 0;
  int room_run_ = 0;
  int64_t fastest_late_us_ = 0;  // the quickest of the current run of late frames
  int64_t late_fixed_us_ = 0;    // and the part of it that does not grow with the scale
  int64_t slowest_room_us_ = 0;  // the slowest of the current run of frames with room
  int64_t up_from_us_ = 0;       // the slowest of the run that led to the last step up
  int frames_since_up_ = kHeldFrames;
  int blocked_scale_ = 0;        // a scale that did not hold (0: none), tried again only when
  int64_t blocked_below_us_ = 0; // the frames below it are quicker than this
};

}  // namespace voxflight
