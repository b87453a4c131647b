// The presentation arithmetic.
#include "platform/presentation.h"

#include <algorithm>

#include "platform/screen.h"

namespace voxflight {

// Fits the picture into an output and turns pointer motion into whole steps; ComputePresentation
// keeps nothing between calls, while MotionScaler carries a remainder from one call to the next.
Presentation ComputePresentation(int width, int height, int max_texture) {
  Presentation p;
  width = std::max(width, 1);
  height = std::max(height, 1);
  // The largest 4:3 area that fits.
  if (static_cast<long long>(width) * 3 > static_cast<long long>(height) * 4) {
    p.area.height = height;
    p.area.width = std::max(1, height * 4 / 3);
  } else {
    p.area.width = width;
    p.area.height = std::max(1, width * 3 / 4);
  }
  p.area.x = (width - p.area.width) / 2;
  p.area.y = (height - p.area.height) / 2;
  const int by_width = (p.area.width + kScreenWidth - 1) / kScreenWidth;
  const int by_height = (p.area.height + kScreenHeight - 1) / kScreenHeight;
  const int largest = std::max(1, std::min(max_texture / kScreenWidth, max_texture / kScreenHeight));
  // Rounded up, then capped by the texture: 1920x1080 has a 1440x1080 area, needing 5 across and 6
  // down, so 6, within the 12 that 4096 allows.
  p.prescale = std::clamp(std::max(by_width, by_height), 1, largest);
  return p;
}

int MotionScaler::Scale(int motion, int span, int extent) {
  if (extent <= 0) return 0;
  // Adds what earlier calls left over: motion 1 with span 320 and extent 640 gives 0 first, then
  // 1.
  const long long total = remainder_ + static_cast<long long>(motion) * span;
  const long long steps = total / extent;  // truncates toward zero, so the remainder keeps its sign
  remainder_ = total - steps * extent;
  return static_cast<int>(steps);
}

}  // namespace voxflight
