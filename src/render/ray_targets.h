// Which target boxes a ray passes through, as the steps of the ray that lie inside each box.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "render/cell_walk.h"
#include "world/targets.h"

namespace voxflight {

// The targets a ray may meet, in rising index order, with the steps at which it is inside each.
struct RayTargets {
  int count = 0;
  int32_t first[kTargetSlots];
  int32_t last[kTargetSlots];
  int16_t index[kTargetSlots];

  // The target at step n, as TargetAt would find it there (the highest index whose box holds
  // sample n, or kNoTarget), and for how many steps from n on that stays the same.
  int32_t Around(int32_t n, int& target) const {
    int32_t unchanged = cell_walk::kEndless;
    target = kNoTarget;
    for (int k = 0; k < count; ++k) {
      if (n < first[k]) {
        unchanged = std::min(unchanged, first[k] - n);
      } else if (n <= last[k]) {
        target = index[k];
        unchanged = std::min(unchanged, last[k] + 1 - n);
      }
    }
    return unchanged;
  }
};

// A target box as a frame's rays test it: its centre relative to the player and its size, in
// doubled units so that the centre is whole.
struct NearBox {
  int16_t index = 0;
  int64_t centre_x = 0;  // xmin + xmax - 2 * player_x
  int64_t centre_y = 0;
  int64_t width = 0;     // xmax - xmin
  int64_t height = 0;
  TargetBox box;
};

inline NearBox SeenFrom(const TargetBox& b, int16_t index, int32_t px, int32_t py) {
  return {index, int64_t{b.xmin} + b.xmax - 2 * int64_t{px}, int64_t{b.ymin} + b.ymax - 2 * int64_t{py},
          int64_t{b.xmax} - b.xmin, int64_t{b.ymax} - b.ymin, b};
}

// The boxes among `near` (in rising index order) that samples 1..steps of the ray from
// (px, py) with this step lie in. Most rays pass no box: a line test in integers (the ray's
// line must cross the box, within the reach of its steps) sends them on at once, and only the
// rest work out the exact steps inside the box on each axis.
inline void FindRayTargets(std::span<const NearBox> near, int32_t px, int32_t py, int32_t step_x, int32_t step_y,
                           int32_t steps, RayTargets& out) {
  out.count = 0;
  const int64_t dx = -step_x;  // direction of travel
  const int64_t dy = -step_y;
  const int64_t adx = dx < 0 ? -dx : dx;
  const int64_t ady = dy < 0 ? -dy : dy;
  const int64_t length2 = 2 * (dx * dx + dy * dy);
  for (const NearBox& n : near) {
    // A point of the line inside the box is within half its width and height of the centre.
    const int64_t across = dx * n.centre_y - dy * n.centre_x;
    const int64_t across_limit = n.width * ady + n.height * adx;
    if (across > across_limit || -across > across_limit) continue;
    const int64_t along = dx * n.centre_x + dy * n.centre_y;  // 2 (C - P) . d; sample k lies at 2 k |d|^2
    const int64_t along_slack = n.width * adx + n.height * ady;
    if (along + along_slack < length2 || along - along_slack > length2 * steps) continue;
    const cell_walk::StepSpan on_x = cell_walk::StepsStrictlyBetween(px, step_x, n.box.xmin, n.box.xmax);
    const cell_walk::StepSpan on_y = cell_walk::StepsStrictlyBetween(py, step_y, n.box.ymin, n.box.ymax);
    const int32_t first = std::max({int32_t{1}, on_x.first, on_y.first});
    const int32_t last = std::min({steps, on_x.last, on_y.last});
    if (first > last) continue;
    out.first[out.count] = first;
    out.last[out.count] = last;
    out.index[out.count] = n.index;
    ++out.count;
  }
}

}  // namespace voxflight
