// Row by row, so that only the rows that changed are drawn again: while the player holds still,
// only the targets and their map dots move.
#include "frontends/window/video/frame_changes.h"

#include <cstring>

namespace voxflight::window {

bool FrameChanges::Take(const Screen::Framebuffer& frame, bool redraw_all) {
  bool any_changed = false;
  const uint8_t* row = frame.data();
  uint8_t* kept = pixels_.data();
  for (size_t y = 0; y < kScreenHeight; ++y, row += kScreenWidth, kept += kScreenWidth) {
    const bool differs = std::memcmp(row, kept, kScreenWidth) != 0;
    if (differs) std::memcpy(kept, row, kScreenWidth);
    changed_rows_[y] = redraw_all || differs;
    any_changed = any_changed || changed_rows_[y];
  }
  return any_changed;
}

bool FrameChanges::Due(bool any_changed, bool stale) {
  if (!any_changed && !stale && frames_since_shown_ < kRefreshFrames) {
    ++frames_since_shown_;
    return false;
  }
  frames_since_shown_ = 0;
  return true;
}

}  // namespace voxflight::window
