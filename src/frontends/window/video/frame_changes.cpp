// Row by row and stretch by stretch, so that only what changed is drawn again: while the player
// holds still, only the targets and their map dots move.
#include "frontends/window/video/frame_changes.h"

#include <cstring>

namespace voxflight::window {
namespace {

// The stretches of one row that differ between `row` and `kept`.
RowChanges Differences(const uint8_t* row, const uint8_t* kept) {
  RowChanges changed = 0;
  for (int s = 0; s < kChangeStretches; ++s, row += kChangeColumns, kept += kChangeColumns) {
    uint64_t a[2];
    uint64_t b[2];
    std::memcpy(a, row, sizeof a);
    std::memcpy(b, kept, sizeof b);
    if (((a[0] ^ b[0]) | (a[1] ^ b[1])) != 0) changed |= RowChanges{1} << s;
  }
  return changed;
}
static_assert(kChangeColumns == 2 * sizeof(uint64_t), "a stretch compared as two words");

}  // namespace

bool FrameChanges::Take(const Screen::Framebuffer& frame, bool redraw_all) {
  bool any_changed = false;
  const uint8_t* row = frame.data();
  uint8_t* kept = pixels_.data();
  for (size_t y = 0; y < kScreenHeight; ++y, row += kScreenWidth, kept += kScreenWidth) {
    RowChanges changed = 0;
    if (std::memcmp(row, kept, kScreenWidth) != 0) {
      changed = Differences(row, kept);
      std::memcpy(kept, row, kScreenWidth);
    }
    changed_[y] = redraw_all ? kWholeRow : changed;
    any_changed = any_changed || changed_[y] != 0;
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
