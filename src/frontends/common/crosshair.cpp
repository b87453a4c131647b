// The crosshair's bars.
#include "frontends/common/crosshair.h"

#include <algorithm>
#include <cstdint>

#include "app/program.h"

namespace voxflight {
namespace {

// In frame pixels: the aimed pixel and one on each side stay clear, then each bar is 3 long.
constexpr int kClear = 1;
constexpr int kBarLength = 3;
constexpr int kThicknessPerWidth = 960;

// The output coordinate where frame coordinate `c` (a pixel edge) falls along one axis.
int Edge(int start, int extent, int c, int size) {
  return start + static_cast<int>(static_cast<int64_t>(c) * extent / size);
}

PixelRect Grow(const PixelRect& r, int by) {
  return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

}  // namespace

CrosshairBars CrosshairFor(const PixelRect& area) {
  CrosshairBars bars;
  if (area.width <= 0 || area.height <= 0) return bars;
  auto column = [&](int c) { return Edge(area.x, area.width, c, kScreenWidth); };
  auto row = [&](int r) { return Edge(area.y, area.height, r, kScreenHeight); };
  const int thickness = 1 + area.width / kThicknessPerWidth;
  // The lines run through the middle of the aimed pixel's output pixels.
  const int line_x = (column(kAimColumn) + column(kAimColumn + 1) - thickness) / 2;
  const int line_y = (row(kAimRow) + row(kAimRow + 1) - thickness) / 2;
  const int left_end = column(kAimColumn - kClear);
  const int right_start = column(kAimColumn + 1 + kClear);
  const int top_end = row(kAimRow - kClear);
  const int bottom_start = row(kAimRow + 1 + kClear);
  const int left_start = column(kAimColumn - kClear - kBarLength);
  const int right_end = column(kAimColumn + 1 + kClear + kBarLength);
  const int top_start = row(kAimRow - kClear - kBarLength);
  const int bottom_end = row(kAimRow + 1 + kClear + kBarLength);
  const std::array<PixelRect, CrosshairBars::kBars> cores = {{
      {left_start, line_y, left_end - left_start, thickness},
      {right_start, line_y, right_end - right_start, thickness},
      {line_x, top_start, thickness, top_end - top_start},
      {line_x, bottom_start, thickness, bottom_end - bottom_start},
  }};
  // About half the core on each side, so the light line keeps its contrast on a light ground.
  const int edge = (thickness + 1) / 2;
  for (size_t i = 0; i < cores.size(); ++i) {
    if (cores[i].width <= 0 || cores[i].height <= 0) continue;
    bars.light[i] = Intersect(cores[i], area);
    bars.dark[i] = Intersect(Grow(cores[i], edge), area);
  }
  return bars;
}

}  // namespace voxflight
