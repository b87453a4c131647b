// Window sizing and pointer placement.
#include "frontends/window/video/window_layout.h"

#include <algorithm>

#include "platform/screen.h"

namespace voxflight::window {

namespace {
// The frame on a 4:3 picture at one output pixel a frame column.
constexpr int kStepWidth = kScreenWidth;
// The frame's 200 rows fill the height of 240 square pixels (320 * 3 / 4), which gives the picture
// its 4:3 shape.
constexpr int kStepHeight = kScreenWidth * 3 / 4;
constexpr int kSmallestMultiple = 3;
}  // namespace

// Takes the largest whole multiple of 320x240 that fits in four fifths of the usable area, but at
// least 3: 2560x1440 leaves room for 2048x1152, so the factors are 6 and 4, and the smaller gives
// 1280x960.
WindowSize DefaultWindowSize(int usable_width, int usable_height) {
  if (usable_width <= 0 || usable_height <= 0) {
    return {kStepWidth * kSmallestMultiple, kStepHeight * kSmallestMultiple};
  }
  const long long room_width = static_cast<long long>(usable_width) * 4 / 5;
  const long long room_height = static_cast<long long>(usable_height) * 4 / 5;
  const auto multiple =
      static_cast<int>(std::max<long long>(std::min(room_width / kStepWidth, room_height / kStepHeight), kSmallestMultiple));
  WindowSize size{kStepWidth * multiple, kStepHeight * multiple};
  // Only the minimum multiple can fail this test, since a larger one came from the reduced room.
  // On 800x600, 960x720 is too big and a fitted 4:3 size replaces it.
  if (size.width <= usable_width && size.height <= usable_height) return size;
  const PixelRect fit = FitFourByThree(usable_width, usable_height);
  return {fit.width, fit.height};
}

WindowFit FitWindowSize(WindowSize asked, WindowSize usable) {
  const auto text = [](WindowSize s) { return std::to_string(s.width) + "x" + std::to_string(s.height); };
  WindowFit fit{asked, {}};
  const bool known = usable.width > 0 && usable.height > 0;
  if (known && (asked.width > usable.width || asked.height > usable.height)) {
    // The side that overshoots more decides; the other keeps the asked shape, rounded down.
    const long long w = asked.width;
    const long long h = asked.height;
    // Compares w / usable.width with h / usable.height by cross-multiplying, so no fraction is
    // lost. For 2000x1000 asked on 1600x900, 1800000 >= 1600000: the width decides, and the height
    // becomes 1000 * 1600 / 2000 = 800.
    if (w * usable.height >= h * usable.width) {
      fit.size = {usable.width, static_cast<int>(std::max<long long>(1, h * usable.width / w))};
    } else {
      fit.size = {static_cast<int>(std::max<long long>(1, w * usable.height / h)), usable.height};
    }
  }
  // The minimum is itself capped by the usable area, so raising a side below can't push the window
  // past the display.
  const int least_width = known ? std::min(kSmallestWindow.width, usable.width) : kSmallestWindow.width;
  const int least_height = known ? std::min(kSmallestWindow.height, usable.height) : kSmallestWindow.height;
  // Kept from before the minimum is applied, so that a size both reduced and then raised is
  // reported as too large. A very long, thin request can lose its shape in the raise.
  const WindowSize reduced = fit.size;
  fit.size.width = std::max(fit.size.width, least_width);
  fit.size.height = std::max(fit.size.height, least_height);
  if (reduced != asked) {
    fit.note = "window size " + text(asked) + ": larger than the display's usable area, " + text(usable) +
               "; the window opens at " + text(fit.size);
  } else if (fit.size != asked) {
    fit.note = "window size " + text(asked) + ": smaller than " + text(kSmallestWindow) + "; the window opens at " +
               text(fit.size);
  }
  return fit;
}

// Whole scaling tries column factors from the largest down, each with the two row factors around
// 6/5 of it. When none fits, as in a window under 320 wide or 200 high, it falls through to the
// ordinary layout.
Presentation LayOutPicture(int width, int height, Scaling scaling, int max_texture) {
  if (scaling == Scaling::kWhole) {
    // A frame row is 6/5 of a frame column's width on a 4:3 picture (240 rows' height over
    // 200 rows).
    constexpr int kShapeRows = kStepHeight;
    for (int kx = width / kScreenWidth; kx >= 1; --kx) {
      // For kx = 4 the ideal is 960 / 200 = 4.8 rows: below is 4, above is 5, and 5 is nearer. For
      // kx = 5 both are exactly 6.
      const int below = kx * kShapeRows / kScreenHeight;
      const int above = (kx * kShapeRows + kScreenHeight - 1) / kScreenHeight;
      // No ties: 6 kx / 5 is never a half.
      const bool below_nearer = kx * kShapeRows - below * kScreenHeight <= above * kScreenHeight - kx * kShapeRows;
      // The farther factor is still tried before kx drops: in 1280x900, 4x5 needs 1000 rows, so
      // 4x4 is taken, giving 1280x800.
      for (const int ky : {below_nearer ? below : above, below_nearer ? above : below}) {
        if (ky < 1 || ky * kScreenHeight > height) continue;
        Presentation p;
        p.area.width = kx * kScreenWidth;
        p.area.height = ky * kScreenHeight;
        p.area.x = (width - p.area.width) / 2;
        p.area.y = (height - p.area.height) / 2;
        return p;
      }
    }
  }
  return ComputePresentation(width, height, max_texture);
}

// Scales each side of the drawable by the real window size over the reported one. A drawable 2000
// wide, with 800 real points of 1000, shows 1600 pixels.
WindowSize VisibleOutput(WindowSize drawable, WindowSize window, std::optional<WindowSize> real) {
  if (!real || window.width <= 0 || window.height <= 0 || real->width <= 0 || real->height <= 0) return drawable;
  auto part = [](int pixels, int real_points, int points) {
    // The result only ever shrinks: a real side larger than the reported one adds no pixels to
    // draw into.
    if (real_points >= points) return pixels;
    return static_cast<int>(std::max<long long>(1, static_cast<long long>(pixels) * real_points / points));
  };
  return {part(drawable.width, real->width, window.width), part(drawable.height, real->height, window.height)};
}

// Converts an area in output pixels to window points, each axis by its own ratio: with 2560 pixels
// over 1280 points, x = 320 becomes 160. Without valid sizes the whole window stands in, at least
// 1x1.
PixelRect OutputToWindow(const PixelRect& area, WindowSize output, WindowSize window) {
  if (output.width <= 0 || output.height <= 0 || window.width <= 0 || window.height <= 0) {
    return {0, 0, std::max(window.width, 1), std::max(window.height, 1)};
  }
  auto to_window = [](int v, int points, int pixels) {
    return static_cast<int>(static_cast<long long>(v) * points / pixels);
  };
  return {to_window(area.x, window.width, output.width), to_window(area.y, window.height, output.height),
          std::max(1, to_window(area.width, window.width, output.width)),
          std::max(1, to_window(area.height, window.height, output.height))};
}

FullscreenMove NextFullscreenMove(bool fullscreen, bool covering, std::optional<bool> window_manager) {
  // Covering is tested first, so it is undone even if the fullscreen flag is set too.
  if (covering) return FullscreenMove::kUncoverDisplay;
  if (fullscreen) return FullscreenMove::kLeave;
  // Only a definite "no" matches; an empty answer compares unequal to false and takes the ordinary
  // fullscreen path.
  if (window_manager == false) return FullscreenMove::kCoverDisplay;
  return FullscreenMove::kEnter;
}

// Maps a pointer position to an inclusive range, holding positions outside the area at its ends.
int PointerToVirtual(int position, int area_start, int area_extent, int range_min, int range_max) {
  if (area_extent <= 0) return range_min;
  // The + 1 gives range_max its own share of pixels: for 640 pixels onto 0..319, offset 639 gives
  // 319, and offset 640 would give 320, which the final minimum caps.
  const long long span = static_cast<long long>(range_max) - range_min + 1;
  const long long offset = static_cast<long long>(position) - area_start;
  if (offset <= 0) return range_min;
  const long long v = range_min + offset * span / area_extent;
  return static_cast<int>(std::min<long long>(v, range_max));
}

}  // namespace voxflight::window
