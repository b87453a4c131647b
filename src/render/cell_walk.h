// Following a ray through the field's cells and texels by subtraction and table look-up, with
// results equal to the divisions by the cell size and by 79 that they replace.
#pragma once

#include <array>
#include <cstdint>

#include "render/exact_reciprocal.h"
#include "world/map_grid.h"
#include "world/tile_texture.h"

namespace voxflight::cell_walk {

// World units per texel: a 10000-unit cell spans texels 0..126.
inline constexpr int32_t kTexelUnits = 79;
// A run length that no limit of a ray comes near.
inline constexpr int32_t kEndless = 1 << 30;

// The texel of an offset 0..9999 inside a cell: offset / 79.
inline constexpr std::array<uint8_t, kCellSize> kTexelOfOffset = [] {
  std::array<uint8_t, kCellSize> t{};
  for (int32_t o = 0; o < kCellSize; ++o) t[static_cast<size_t>(o)] = static_cast<uint8_t>(o / kTexelUnits);
  return t;
}();
// One coordinate of a ray position as its cell and its offset inside the cell. Ray positions
// are never negative (a ray ends at its first sample below 10000, and no step exceeds 500),
// so the truncating division is the floor and the offset is 0..9999.
struct AxisPosition {
  int32_t cell = 0;
  int32_t offset = 0;
};

constexpr AxisPosition Locate(int32_t coordinate) {
  const int32_t cell = coordinate / kCellSize;
  return {cell, coordinate - cell * kCellSize};
}

// Division by a step's size without a divide instruction: q / a == (q * StepInverse(a)) >> 32
// for every step size a in 1..1000 and every 0 <= q < 2^22, which covers every distance inside
// the field. The inverse, 2^32 / a rounded up, is too large by e / 2^32 with e < a, so q times
// it exceeds q / a by less than 1 / a as long as q * e < 2^32.
inline constexpr int32_t kLargestStep = 1000;
inline constexpr std::array<uint64_t, kLargestStep + 1> kStepInverse = [] {
  std::array<uint64_t, kLargestStep + 1> t{};
  for (int32_t a = 1; a <= kLargestStep; ++a) t[static_cast<size_t>(a)] = Reciprocal(a);
  return t;
}();
static_assert([] {
  for (int32_t a = 1; a <= kLargestStep; ++a) {
    if (!ReciprocalExactBelow(a, uint64_t{1} << 22)) return false;
  }
  return true;
}());
constexpr uint64_t StepInverse(int32_t step) { return kStepInverse[static_cast<size_t>(step < 0 ? -step : step)]; }
constexpr int32_t DivideByStep(int32_t q, uint64_t inverse) {
  return static_cast<int32_t>((static_cast<uint64_t>(q) * inverse) >> 32);
}

// How many samples, counting the one at `offset`, stay in the cell while the coordinate
// drops by `step` per sample; `inverse` is StepInverse(step).
constexpr int32_t SamplesInCell(int32_t offset, int32_t step, uint64_t inverse) {
  if (step > 0) return DivideByStep(offset, inverse) + 1;
  if (step < 0) return DivideByStep(kCellSize - 1 - offset, inverse) + 1;
  return kEndless;
}

// Once the offset has stepped out of the cell (by less than one step), the neighbouring cell.
constexpr AxisPosition Wrap(AxisPosition p) {
  if (p.offset < 0) {
    p.offset += kCellSize;
    --p.cell;
  } else if (p.offset >= kCellSize) {
    p.offset -= kCellSize;
    ++p.cell;
  }
  return p;
}

// The sample at which a ray from p with this step ends on this axis: its first one below
// kFieldLow or above kFieldHigh (the one that crosses is still taken). p lies within them.
constexpr int32_t SamplesToLeaveField(int32_t p, int32_t step, uint64_t inverse) {
  if (step > 0) return DivideByStep(p - kFieldLow, inverse) + 1;
  if (step < 0) return DivideByStep(kFieldHigh - p, inverse) + 1;
  return kEndless;
}

// A ray's samples n = 1, 2, ... as runs that stay inside one cell: the caster draws a run at a
// time, stepping the offsets by subtraction, and divides only where the ray enters a cell.
class RayWalk {
 public:
  RayWalk(int32_t player_x, int32_t player_y, int32_t step_x, int32_t step_y, int32_t steps)
      : x_(Locate(player_x - step_x)),
        y_(Locate(player_y - step_y)),
        step_x_(step_x),
        step_y_(step_y),
        inverse_x_(StepInverse(step_x)),
        inverse_y_(StepInverse(step_y)),
        left_x_(SamplesInCell(x_.offset, step_x, inverse_x_)),
        left_y_(SamplesInCell(y_.offset, step_y, inverse_y_)),
        left_(Min(steps, Min(SamplesToLeaveField(player_x, step_x, inverse_x_),
                             SamplesToLeaveField(player_y, step_y, inverse_y_)))) {}

  // The length of the run from sample n, at most `cap`; `last` tells whether the ray ends with
  // it (its last sample by count, or its first beyond the field's edge).
  int32_t RunLength(int32_t cap, bool& last) const {
    const int32_t count = Min(Min(cap, left_), Min(left_x_, left_y_));
    last = count == left_;
    return count;
  }
  // Moves past a run of `count` samples.
  void Skip(int32_t count) {
    n_ += count;
    left_ -= count;
    x_.offset -= count * step_x_;
    y_.offset -= count * step_y_;
    if ((left_x_ -= count) == 0) {
      x_ = Wrap(x_);
      left_x_ = SamplesInCell(x_.offset, step_x_, inverse_x_);
    }
    if ((left_y_ -= count) == 0) {
      y_ = Wrap(y_);
      left_y_ = SamplesInCell(y_.offset, step_y_, inverse_y_);
    }
  }

  int32_t n() const { return n_; }              // the next sample, from 1
  int32_t InCell() const { return Min(left_x_, left_y_); }  // samples from n on in this cell
  const AxisPosition& x() const { return x_; }  // its cell and offset on each axis
  const AxisPosition& y() const { return y_; }

 private:
  static constexpr int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }

  AxisPosition x_;
  AxisPosition y_;
  int32_t step_x_;
  int32_t step_y_;
  uint64_t inverse_x_;
  uint64_t inverse_y_;
  int32_t left_x_;  // samples, from n on, still in this cell
  int32_t left_y_;
  int32_t left_;    // samples, from n on, the ray still takes
  int32_t n_ = 1;
};

// Samples n = 1, 2, ... of a ray at p - n * step (p the player's coordinate) that lie strictly
// between lo and hi: the steps first..last, empty when first > last.
struct StepSpan {
  int32_t first = 1;
  int32_t last = 0;
};

constexpr int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
  const int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

constexpr StepSpan StepsStrictlyBetween(int32_t p, int32_t step, int32_t lo, int32_t hi) {
  if (step == 0) return lo < p && p < hi ? StepSpan{1, kEndless} : StepSpan{};
  // Mirror a rising coordinate so that it falls.
  int64_t pos = p, low = lo, high = hi, s = step;
  if (step < 0) {
    pos = -pos;
    low = -int64_t{hi};
    high = -int64_t{lo};
    s = -s;
  }
  // pos - n*s < high  <=>  n > (pos - high) / s;   pos - n*s > low  <=>  n < (pos - low) / s.
  const int64_t first = FloorDiv(pos - high, s) + 1;
  const int64_t last = FloorDiv(pos - low - 1, s);
  const auto clamp = [](int64_t v) {
    return static_cast<int32_t>(v < -kEndless ? -kEndless : v > kEndless ? kEndless : v);
  };
  return {clamp(first), clamp(last)};
}

}  // namespace voxflight::cell_walk
