// Which parts of the frame's rows changed since the picture last drawn, and whether a present is
// due. Plain arithmetic over the frame, no windowing library.
#pragma once

#include <array>
#include <cstdint>

#include "platform/screen.h"

namespace voxflight::window {

// A row's changes are kept in stretches of this many columns, one bit a stretch (bit c for
// columns 16c to 16c + 15): while the view turns, a good part of each row stays as it was
// (the sky, the map, runs of one colour), and none of that needs drawing again.
inline constexpr int kChangeColumns = 16;
inline constexpr int kChangeStretches = kScreenWidth / kChangeColumns;
static_assert(kScreenWidth % kChangeColumns == 0, "every column in one stretch");
using RowChanges = uint32_t;
static_assert(kChangeStretches <= 32, "a row's stretches fit the mask");
inline constexpr RowChanges kWholeRow = (RowChanges{1} << kChangeStretches) - 1;
using FrameRowChanges = std::array<RowChanges, kScreenHeight>;

class FrameChanges {
 public:
  // Even an unchanged picture is shown again this often, in case a system lost the window's
  // contents without saying so.
  static constexpr int kRefreshFrames = 35;

  // Takes the frame: every row that differs from the one kept is copied and its changed
  // stretches marked, and with `redraw_all` (a new palette, or pixels that lost the picture)
  // every row is marked whole. Returns whether anything is marked.
  bool Take(const Screen::Framebuffer& frame, bool redraw_all);
  // Whether this frame is to be shown: rows changed, the window must be shown again whole
  // (`stale`), or it has not been shown for kRefreshFrames frames. A frame that is not shown
  // counts towards the refresh.
  bool Due(bool any_changed, bool stale);

  // The frame as last taken, and the stretches marked by the last Take (0: the row is unchanged).
  const Screen::Framebuffer& pixels() const { return pixels_; }
  const FrameRowChanges& changed() const { return changed_; }

 private:
  Screen::Framebuffer pixels_{};
  FrameRowChanges changed_{};
  int frames_since_shown_ = 0;
};

}  // namespace voxflight::window
