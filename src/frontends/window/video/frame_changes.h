// Which of the frame's rows changed since the picture last drawn, and whether a present is due.
// Plain arithmetic over the frame, no windowing library.
#pragma once

#include <array>

#include "platform/screen.h"

namespace voxflight::window {

class FrameChanges {
 public:
  // Even an unchanged picture is shown again this often, in case a system lost the window's
  // contents without saying so.
  static constexpr int kRefreshFrames = 35;

  // Takes the frame: every row that differs from the one kept is copied and marked, and with
  // `redraw_all` (a new palette, or pixels that lost the picture) every row is marked. Returns
  // whether any row is marked.
  bool Take(const Screen::Framebuffer& frame, bool redraw_all);
  // Whether this frame is to be shown: rows changed, the window must be shown again whole
  // (`stale`), or it has not been shown for kRefreshFrames frames. A frame that is not shown
  // counts towards the refresh.
  bool Due(bool any_changed, bool stale);

  // The frame as last taken, and the rows marked by the last Take.
  const Screen::Framebuffer& pixels() const { return pixels_; }
  const std::array<bool, kScreenHeight>& changed_rows() const { return changed_rows_; }

 private:
  Screen::Framebuffer pixels_{};
  std::array<bool, kScreenHeight> changed_rows_{};
  int frames_since_shown_ = 0;
};

}  // namespace voxflight::window
