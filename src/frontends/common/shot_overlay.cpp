// The shot over the picture: when the beams show, how they fade, and where they fall.
#include "frontends/common/shot_overlay.h"

#include <algorithm>
#include <cmath>

#include "app/program.h"

namespace voxflight {

int BeamAlpha(uint64_t since_ms) {
  if (since_ms >= kBeamShowMs) return 0;
  // Rounded up, so that only the end of the time shows nothing.
  return static_cast<int>((255 * (kBeamShowMs - since_ms) + kBeamShowMs - 1) / kBeamShowMs);
}

void ShotWatch::AfterFrame(int16_t laser_timer, int hits, uint64_t now_ms) {
  if (laser_timer > last_timer_) {
    shot_ = true;
    shot_ms_ = now_ms;
  }
  last_timer_ = laser_timer;
  if (hits > hits_) {
    hit_ = true;
    hit_ms_ = now_ms;
  }
  hits_ = hits;
}

int ShotWatch::beam_alpha(uint64_t now_ms) const {
  if (!shot_ || now_ms < shot_ms_) return 0;
  return BeamAlpha(now_ms - shot_ms_);
}

bool ShotWatch::hit_flash(uint64_t now_ms) const { return hit_ && now_ms >= hit_ms_ && now_ms - hit_ms_ < kHitFlashMs; }

void BeamRows(const PixelRect& area, std::vector<PixelRect>& rows) {
  rows.clear();
  if (area.width <= 0 || area.height <= 0) return;
  const double sx = static_cast<double>(area.width) / kScreenWidth;
  const double sy = static_cast<double>(area.height) / kScreenHeight;
  for (const BeamLine& beam : kShotBeams) {
    // The line through the end pixels' centres, in output pixels.
    const double x0 = area.x + (beam.from_column + 0.5) * sx;
    const double y0 = area.y + (beam.from_row + 0.5) * sy;
    const double x1 = area.x + (beam.to_column + 0.5) * sx;
    const double y1 = area.y + (beam.to_row + 0.5) * sy;
    const double slope = (x1 - x0) / (y1 - y0);
    // The game's line lights one pixel a column, up to half a row off the straight line: a row
    // of it reaches half a pixel times the columns per row on each side.
    const double columns_per_row = std::abs(static_cast<double>(beam.to_column - beam.from_column) /
                                            static_cast<double>(beam.to_row - beam.from_row));
    const double half_width = std::max(0.5, std::max(1.0, columns_per_row) * sx / 2);
    // Nothing beyond the end pixels: the aimed pixel between the beams' ends stays clear.
    const int low_column = std::min(beam.from_column, beam.to_column);
    const int high_column = std::max(beam.from_column, beam.to_column) + 1;
    const int low_row = std::min(beam.from_row, beam.to_row);
    const int high_row = std::max(beam.from_row, beam.to_row) + 1;
    // Output pixels whose centres lie in the end pixels' box.
    auto first = [](int origin, double edge) { return origin + static_cast<int>(std::ceil(edge - 0.5)); };
    const int left_limit = std::max(area.x, first(area.x, low_column * sx));
    const int right_limit = std::min(area.x + area.width, first(area.x, high_column * sx));
    const int top = std::max(area.y, first(area.y, low_row * sy));
    const int bottom = std::min(area.y + area.height, first(area.y, high_row * sy));
    for (int y = top; y < bottom; ++y) {
      const double xa = x0 + (y - y0) * slope;
      const double xb = x0 + (y + 1 - y0) * slope;
      const int left = std::max(left_limit, static_cast<int>(std::floor(std::min(xa, xb) - half_width)));
      const int right = std::min(right_limit, static_cast<int>(std::ceil(std::max(xa, xb) + half_width)));
      if (right > left) rows.push_back({left, y, right - left, 1});
    }
  }
}

}  // namespace voxflight
