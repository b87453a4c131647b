// The presentation arithmetic.
#include "frontends/common/presentation.h"

#include <algorithm>

#include "platform/screen.h"

namespace voxflight {

PixelRect Intersect(const PixelRect& r, const PixelRect& area) {
  const int left = std::max(r.x, area.x);
  const int top = std::max(r.y, area.y);
  const int right = std::min(r.x + r.width, area.x + area.width);
  const int bottom = std::min(r.y + r.height, area.y + area.height);
  // Right and bottom are exclusive, so rectangles that only touch are empty: x 0 with width 10
  // against an area starting at 10 gives right = left = 10.
  if (right <= left || bottom <= top) return {};
  return {left, top, right - left, bottom - top};
}

PixelRect FitFourByThree(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  PixelRect area;
  // Cross-multiplied in 64 bits to avoid both rounding and overflow. For 1920x1080, 5760 > 4320,
  // so the height is kept, the width becomes 1440 and x is 240.
  if (static_cast<long long>(width) * 3 > static_cast<long long>(height) * 4) {
    area.height = height;
    area.width = std::max(1, static_cast<int>(static_cast<long long>(height) * 4 / 3));
  } else {
    area.width = width;
    area.height = std::max(1, static_cast<int>(static_cast<long long>(width) * 3 / 4));
  }
  area.x = (width - area.width) / 2;
  area.y = (height - area.height) / 2;
  return area;
}

Presentation ComputePresentation(int width, int height, int max_texture) {
  Presentation p;
  p.area = FitFourByThree(width, height);
  // Rounded up so the enlarged frame covers the area: 1440x1080 needs 5 by width and 6 by height,
  // and the larger, 6, is taken.
  const int by_width = (p.area.width + kScreenWidth - 1) / kScreenWidth;
  const int by_height = (p.area.height + kScreenHeight - 1) / kScreenHeight;
  // The texture limit wins over covering the area: 4096 allows 12 by width and 20 by height, so at
  // most 12.
  const int largest = std::max(1, std::min(max_texture / kScreenWidth, max_texture / kScreenHeight));
  p.prescale = std::clamp(std::max(by_width, by_height), 1, largest);
  return p;
}

int MotionScaler::Scale(int motion, int span, int extent) {
  if (extent <= 0) return 0;
  // With span 640 and extent 1440, three motions of 1 total 640, 1280 and 1920: the third gives
  // one step and leaves 480.
  const long long total = remainder_ + static_cast<long long>(motion) * span;
  const long long steps = total / extent;  // truncates toward zero, so the remainder keeps its sign
  remainder_ = total - steps * extent;
  return static_cast<int>(steps);
}

}  // namespace voxflight
