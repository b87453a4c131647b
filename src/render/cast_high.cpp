// The high-resolution caster. Positions are kept in 1/65536 world units so that a step N
// times finer than the frame's loses nothing to rounding; the perspective of each step comes
// from its distance in the frame's own steps, as a real, so the scale tables' rounding to whole
// rows does not show at N times the rows.
#include "render/cast_high.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/screen.h"
#include "render/byte_transpose.h"
#include "render/cell_walk.h"
#include "render/vector_truncate.h"
#include "state/game_state.h"
#include "tables/lookup_tables.h"
#include "world/cast_cache.h"
#include "world/map_grid.h"
#include "world/targets.h"
#include "world/world.h"

namespace voxflight {

namespace {

constexpr uint8_t kSkyColour = 125;
constexpr uint8_t kTargetColour = 255;
constexpr int kFixedShift = 16;

// The height under the rule and the colour before fog at a texel, from the cast cache when it
// is built and from the grids otherwise.
struct Texel {
  int height;
  int colour;
};

// Reads texels for one height rule: from the cast cache when it is built, from the grids
// otherwise.
class TexelReader {
 public:
  TexelReader(const ViewProfile& p, const LookupTables& t, const World& w) : p_(p), t_(t), w_(w) {
    const auto& rule = w.cast_cache.texel[static_cast<size_t>(p.height_rule)];
    fine_ = rule[0].data();
    coarse_ = rule[1].data();
  }

  Texel At(bool coarse, int row, int col) const {
    const auto index = static_cast<size_t>(row * kTileSize + col);
    if (w_.cast_cache.ready) {
      const uint8_t* bytes = (coarse ? coarse_ : fine_) + 2 * index;
      return {bytes[0], bytes[1]};
    }
    const TileTexture& tile = coarse ? w_.coarse_tile : w_.fine_tile;
    const int tile_value = tile[static_cast<size_t>(row)][static_cast<size_t>(col)];
    const int ground = w_.height_map[static_cast<size_t>(row)][static_cast<size_t>(col)];
    int height = 0;
    switch (p_.height_rule) {
      case HeightRule::kGroundPlusLift: height = ground + t_.LiftTable[static_cast<size_t>(tile_value)]; break;
      case HeightRule::kLift: height = t_.LiftTable[static_cast<size_t>(tile_value)]; break;
      case HeightRule::kHalfGroundPlusTile: height = t_.HalfTable[static_cast<size_t>(ground)] + tile_value; break;
      case HeightRule::kTile: height = tile_value; break;
    }
    return {height, ground + tile_value};
  }

 private:
  const ViewProfile& p_;
  const LookupTables& t_;
  const World& w_;
  const uint8_t* fine_ = nullptr;
  const uint8_t* coarse_ = nullptr;
};

constexpr int kStrips = HighResolutionCast::kColumnGroup;
// A ray paints its column into a strip, top row first; the quick loop's 16-byte stores may reach
// up to 15 bytes before its first row, into the margin.
constexpr int kMargin = 16;
struct Strip {
  // One array, so that a pointer into the margin stays inside it.
  uint8_t bytes[kMargin + kScreenHeight * kLargestRenderScale];
  uint8_t* rows() { return bytes + kMargin; }
  const uint8_t* rows() const { return bytes + kMargin; }
};
using Strips = std::array<Strip, kStrips>;

#if defined(__SSE2__)
// Rows first..first + 15 of the sixteen strips, written as sixteen rows of sixteen bytes.
void WriteBlock(const Strips& strips, int first, uint8_t* out, int width) {
  __m128i v[kStrips];
  for (size_t k = 0; k < kStrips; ++k) {
    v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(strips[k].rows() + first));
  }
  TransposeBytes16(v);
  for (size_t j = 0; j < kStrips; ++j) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + static_cast<ptrdiff_t>(j) * width), v[j]);
  }
}
#endif

// Whether the segment from (px, py) along (dx, dy) passes through some target's box (slab
// test, a unit of slack each way): rays that meet none need no target test per sample.
bool MeetsABox(const Targets& targets, int last_target, int32_t px, int32_t py, double dx, double dy) {
  for (int i = 0; i <= last_target; ++i) {
    const TargetBox& b = targets.boxes[static_cast<size_t>(i)];
    double low = 0.0;
    double high = 1.0;
    const auto clip = [&](double from, double along, double lo, double hi) {
      if (along == 0.0) return from >= lo && from <= hi;
      double a = (lo - from) / along;
      double c = (hi - from) / along;
      if (a > c) std::swap(a, c);
      low = std::max(low, a);
      high = std::min(high, c);
      return low <= high;
    };
    if (clip(px, dx, b.xmin - 1.0, b.xmax + 1.0) && clip(py, dy, b.ymin - 1.0, b.ymax + 1.0)) return true;
  }
  return false;
}

// The whole-number step the frame's ray at this angle takes.
std::pair<double, double> FrameStep(StepSource source, const LookupTables& t, int angle) {
  const int a = angle;
  switch (source) {
    case StepSource::kStepDiv5: return {t.StepX[a] / 5, t.StepY[a] / 5};
    case StepSource::kStepDiv2: return {t.StepX[a] / 2, t.StepY[a] / 2};
    case StepSource::kStepFine: return {t.StepXFine[a], t.StepYFine[a]};
  }
  return {0, 0};
}

// Positions in 1/65536 world units.
constexpr int64_t kCellFixed = int64_t{kCellSize} << kFixedShift;
constexpr int32_t kEndless = cell_walk::kEndless;

// How many samples, this one included, a coordinate at `offset` inside its cell stays there
// while it drops by `step` a sample.
int32_t SamplesInCell(int32_t offset, int32_t step) {
  if (step > 0) return offset / step + 1;
  if (step < 0) return static_cast<int32_t>((kCellFixed - 1 - offset) / -step) + 1;
  return kEndless;
}

// The step at which a ray from `start` that drops by `step` a sample first lies outside the
// field on this axis (a coordinate below kFieldLow or above kFieldHigh); start lies inside.
int64_t StepLeavingField(int64_t start, int64_t step) {
  if (step > 0) return (start - (int64_t{kFieldLow} << kFixedShift)) / step + 1;
  if (step < 0) {
    const int64_t beyond = (int64_t{kFieldHigh} + 1) << kFixedShift;
    return (beyond - start - step - 1) / -step;
  }
  return kEndless;
}

// The texel of an offset inside a cell in 1/65536 units: (offset >> 16) / 79 by a
// multiplication, which leaves the first-level cache to the texels.
constexpr uint32_t kByTexelUnits = 53093;  // 2^22 / 79, rounded up
constexpr int kByTexelShift = 22;
constexpr size_t TexelOf(int32_t fixed_offset) {
  return (static_cast<uint32_t>(fixed_offset >> kFixedShift) * kByTexelUnits) >> kByTexelShift;
}
static_assert([] {
  for (int32_t offset = 0; offset < kCellSize; ++offset) {
    if (TexelOf(offset << kFixedShift) != static_cast<size_t>(offset / cell_walk::kTexelUnits)) return false;
  }
  return true;
}());

// A sample paints kPaintSpan bytes at a time in the colour its texel's colour raised by the
// fog gives: a cached colour is at most 127, the fog's cap, and the fog stays below 128.
constexpr ptrdiff_t kPaintSpan = 16;
struct alignas(kPaintSpan) Paint {
  uint8_t bytes[static_cast<size_t>(kPaintSpan)];
};
constexpr std::array<Paint, 256> kPaintOf = [] {
  std::array<Paint, 256> t{};
  for (size_t raised = 0; raised < t.size(); ++raised) {
    for (uint8_t& b : t[raised].bytes) b = static_cast<uint8_t>(std::min<size_t>(raised, 127));
  }
  return t;
}();

// Whether the quick loop's ranges hold: the texels cached, the player inside the open area, the
// horizon where the game keeps it.
bool QuickRaysHold(const GameState& s, const World& w) {
  return w.cast_cache.ready && s.player_x > kOpenLow && s.player_x < kOpenHigh && s.player_y > kOpenLow &&
         s.player_y < kOpenHigh && s.vertical_offset >= kLowestHorizon && s.vertical_offset <= kHighestHorizon &&
         s.last_target < kTargetSlots;
}

}  // namespace

void HighResolutionCast::Prepare(const ViewProfile& p, const GameState& state, const LookupTables& t,
                                 const World& w, int scale) {
  profile_ = &p;
  state_ = &state;
  tables_ = &t;
  world_ = &w;
  const int n = scale;
  scale_ = n;
  width_ = kScreenWidth * n;
  height_ = kScreenHeight * n;
  const auto& scale_table = p.scale_table == ScaleTable::kNear ? t.NearScale : t.FarScale;
  const double numerator = p.scale_table == ScaleTable::kNear ? 4000.0 : 8000.0;
  const double horizon = static_cast<double>(state.vertical_offset) * n;
  // The ray ends after the step whose sample count exceeds the limit, as in the frame.
  last_step_ = (p.sample_limit * n) / p.sample_step + 1;
  for (int j = 1; j <= last_step_; ++j) {
    // Between the frame's samples the perspective runs between their table entries, so that
    // at each of them it is the frame's own; nearer than the first it is the plain quotient.
    const double sample = static_cast<double>(p.sample_step) * j / n;
    const int whole = static_cast<int>(sample);
    const double part = sample - whole;
    const double table_rows =
        whole < 1 ? numerator / sample
                  : scale_table[static_cast<size_t>(whole)] +
                        part * (whole + 1 < static_cast<int>(scale_table.size())
                                    ? scale_table[static_cast<size_t>(whole + 1)] - scale_table[static_cast<size_t>(whole)]
                                    : 0);
    const double rows = table_rows * n;
    ground_row_[static_cast<size_t>(j)] = static_cast<float>(horizon + rows);
    lift_rows_[static_cast<size_t>(j)] = static_cast<float>(rows / p.height_divisor);
    fog_[static_cast<size_t>(j)] = static_cast<int16_t>(sample > p.fog_start ? std::floor(sample - p.fog_start) : 0);
  }
  const auto& rule = w.cast_cache.texel[static_cast<size_t>(p.height_rule)];
  texels_[0] = rule[0].data();
  texels_[1] = rule[1].data();
  quick_ = QuickRaysHold(state, w);
}

// One ray sample by sample, every case: the world read through the grids when the cache is not
// built, the field's edge and the targets tested at each sample.
void HighResolutionCast::PlainRay(int64_t step_x, int64_t step_y, bool meets_box, uint8_t* strip) const {
  const TexelReader texels(*profile_, *tables_, *world_);
  const LookupTables& t = *tables_;
  const World& w = *world_;
  int64_t ray_x = int64_t{state_->player_x} << kFixedShift;
  int64_t ray_y = int64_t{state_->player_y} << kFixedShift;
  int free_row = height_ - 1;
  for (int j = 1; j <= last_step_; ++j) {
    ray_x -= step_x;
    ray_y -= step_y;
    const auto x = static_cast<int32_t>(ray_x >> kFixedShift);
    const auto y = static_cast<int32_t>(ray_y >> kFixedShift);
    const bool outside = x > kFieldHigh || x < kFieldLow || y > kFieldHigh || y < kFieldLow;
    const int32_t cell_col = x / kCellSize;
    const int32_t cell_row = y / kCellSize;
    const int16_t cell = w.map_grid[static_cast<size_t>(cell_row)][static_cast<size_t>(cell_col)];
    const int texel_col = (x - t.CellBase[static_cast<size_t>(cell_col)]) / 79;
    const int texel_row = (y - t.CellBase[static_cast<size_t>(cell_row)]) / 79;
    const Texel texel = texels.At(UsesCoarseTile(cell), texel_row, texel_col);
    const float top_real =
        ground_row_[static_cast<size_t>(j)] - lift_rows_[static_cast<size_t>(j)] * static_cast<float>(texel.height);
    // The first whole row at or below the sample's top.
    int top = 0;
    if (top_real > 0.0F) {
      top = static_cast<int>(top_real);
      if (static_cast<float>(top) < top_real) ++top;
    }
    if (top < free_row) {
      uint8_t colour = kTargetColour;
      if (!meets_box || TargetAt(w.targets, state_->last_target, x, y) == kNoTarget) {
        const int raised = texel.colour + fog_[static_cast<size_t>(j)];
        colour = static_cast<uint8_t>(fog_[static_cast<size_t>(j)] > 0 && raised > 127 ? 127 : raised);
      }
      std::memset(strip + top, colour, static_cast<size_t>(free_row - top + 1));
      free_row = top - 1;
    }
    if (outside || free_row < 0) break;
  }
  if (free_row >= 0) std::memset(strip, kSkyColour, static_cast<size_t>(free_row + 1));
}

// One ray that meets no target box, the same picture as PlainRay with far less work a sample.
// The ray goes cell by cell: inside a cell the offsets on each axis drop by the steps, the texel
// is a table look-up of the offset, and the cell's tile, the run's length and where the ray
// leaves the field are worked out once as it enters. It takes its steps kBatch at a time: first
// the texels of the batch, then their top rows four at a time, then the painting, which alone
// depends on the rows painted before. A sample stores its colour over the kPaintSpan rows up from
// the lowest unpainted one whether it is drawn or not: rows it does not cover are unpainted
// still, and a farther sample or the sky paints over them before the ray is done.
void HighResolutionCast::QuickRay(int64_t step_x, int64_t step_y, uint8_t* strip) const {
  const GameState& s = *state_;
  const int64_t start_x = int64_t{s.player_x} << kFixedShift;
  const int64_t start_y = int64_t{s.player_y} << kFixedShift;
  const int32_t last =
      static_cast<int32_t>(std::min({int64_t{last_step_}, StepLeavingField(start_x, step_x), StepLeavingField(start_y, step_y)}));
  const int64_t first_x = start_x - step_x;
  const int64_t first_y = start_y - step_y;
  auto cell_x = static_cast<int32_t>(first_x / kCellFixed);
  auto cell_y = static_cast<int32_t>(first_y / kCellFixed);
  auto offset_x = static_cast<int32_t>(first_x - cell_x * kCellFixed);
  auto offset_y = static_cast<int32_t>(first_y - cell_y * kCellFixed);
  const auto sx = static_cast<int32_t>(step_x);
  const auto sy = static_cast<int32_t>(step_y);
  int32_t left_x = SamplesInCell(offset_x, sx);  // samples still in this cell, on each axis
  int32_t left_y = SamplesInCell(offset_y, sy);
  // Per sample of the batch: its texel's height, its colour raised by the fog, its top row.
  alignas(16) std::array<int32_t, kBatch> height;
  alignas(16) std::array<int32_t, kBatch> raised;
  alignas(16) std::array<int32_t, kBatch> top_of;
  ptrdiff_t free = height_ - 1;
  for (int32_t j = 1; j <= last;) {
    const int32_t count = std::min(kBatch, last - j + 1);
    for (int32_t k = 0; k < count;) {
      const int32_t run = std::min({count - k, left_x, left_y});
      const uint8_t* texels =
          texels_[UsesCoarseTile(world_->map_grid[static_cast<size_t>(cell_y)][static_cast<size_t>(cell_x)]) ? 1 : 0];
      const int32_t* fog = fog_.data() + j;
      const int32_t end = k + run;
#if defined(__SSE2__)
      // Eight texels at a time: the offsets' whole units packed to 16 bits, divided by 79 by the
      // same multiplication as TexelOf, and made into the pairs' indices.
      if (end - k >= 8) {
        const int32_t from = k;
        const __m128i by_texel = _mm_set1_epi16(static_cast<int16_t>(kByTexelUnits));
        __m128i x_low = _mm_setr_epi32(offset_x, offset_x - sx, offset_x - 2 * sx, offset_x - 3 * sx);
        __m128i y_low = _mm_setr_epi32(offset_y, offset_y - sy, offset_y - 2 * sy, offset_y - 3 * sy);
        __m128i x_high = _mm_sub_epi32(x_low, _mm_set1_epi32(4 * sx));
        __m128i y_high = _mm_sub_epi32(y_low, _mm_set1_epi32(4 * sy));
        const __m128i x_eight = _mm_set1_epi32(8 * sx);
        const __m128i y_eight = _mm_set1_epi32(8 * sy);
        const auto texel = [&](__m128i low, __m128i high) {
          const __m128i units = _mm_packs_epi32(_mm_srai_epi32(low, kFixedShift), _mm_srai_epi32(high, kFixedShift));
          return _mm_srli_epi16(_mm_mulhi_epu16(units, by_texel), kByTexelShift - 16);
        };
        for (; k + 8 <= end; k += 8) {
          alignas(16) std::array<uint16_t, 8> pairs;
          _mm_store_si128(reinterpret_cast<__m128i*>(pairs.data()),
                          _mm_add_epi16(_mm_slli_epi16(texel(y_low, y_high), 8), _mm_slli_epi16(texel(x_low, x_high), 1)));
          for (size_t i = 0; i < 8; ++i) {
            const size_t at = static_cast<size_t>(k) + i;
            height[at] = texels[pairs[i]];
            raised[at] = texels[pairs[i] + 1] + fog[at];
          }
          x_low = _mm_sub_epi32(x_low, x_eight);
          x_high = _mm_sub_epi32(x_high, x_eight);
          y_low = _mm_sub_epi32(y_low, y_eight);
          y_high = _mm_sub_epi32(y_high, y_eight);
        }
        offset_x -= (k - from) * sx;
        offset_y -= (k - from) * sy;
      }
#endif
      for (; k < end; ++k) {
        const size_t pair = (TexelOf(offset_y) << 8) + (TexelOf(offset_x) << 1);
        offset_x -= sx;
        offset_y -= sy;
        height[static_cast<size_t>(k)] = texels[pair];
        raised[static_cast<size_t>(k)] = texels[pair + 1] + fog[k];
      }
      if ((left_x -= run) == 0) {
        if (offset_x < 0) {
          offset_x += static_cast<int32_t>(kCellFixed);
          --cell_x;
        } else {
          offset_x -= static_cast<int32_t>(kCellFixed);
          ++cell_x;
        }
        left_x = SamplesInCell(offset_x, sx);
      }
      if ((left_y -= run) == 0) {
        if (offset_y < 0) {
          offset_y += static_cast<int32_t>(kCellFixed);
          --cell_y;
        } else {
          offset_y -= static_cast<int32_t>(kCellFixed);
          ++cell_y;
        }
        left_y = SamplesInCell(offset_y, sy);
      }
    }
    static_assert(kBatch % 4 == 0);
    // Four at a time, the rows of a short batch's last round read up to three heights past it.
    for (int32_t k = count; k % 4 != 0; ++k) height[static_cast<size_t>(k)] = 0;
    TopRows(j, count, height.data(), top_of.data());
    // The painting goes four samples a round too: those past a short batch's end, the ray's
    // last, lie below the picture and so are not drawn, and what their stores leave above the
    // lowest unpainted row the sky paints over.
    int32_t rounded = count;
    for (; rounded % 4 != 0; ++rounded) {
      top_of[static_cast<size_t>(rounded)] = height_;
      raised[static_cast<size_t>(rounded)] = 0;
    }
#pragma GCC unroll 4
    for (size_t k = 0; k < static_cast<size_t>(rounded); ++k) {
      const ptrdiff_t top = top_of[k];
      const uint8_t* paint = kPaintOf[static_cast<size_t>(raised[k])].bytes;
      std::memcpy(strip + free - (kPaintSpan - 1), paint, static_cast<size_t>(kPaintSpan));
      if (top + (kPaintSpan - 1) < free) [[unlikely]] {
        for (ptrdiff_t row = free - kPaintSpan; row >= top; row -= kPaintSpan) {
          std::memcpy(strip + row - (kPaintSpan - 1), paint, static_cast<size_t>(kPaintSpan));
        }
      }
      // Drawn when its top lies above the lowest unpainted row: rows top .. free are its own.
      // A top is never above row 0, so free stops at -1 and the stores stay in the margin.
      free = top < free ? top - 1 : free;
    }
    if (free < 0) return;
    j += count;
  }
  std::memset(strip, kSkyColour, static_cast<size_t>(free + 1));
}

// The top rows of steps first .. first + count - 1 at the heights given: the first whole row at
// or below each sample's top, 0 above the picture. The same reals as PlainRay's, so the same rows.
void HighResolutionCast::TopRows(int32_t first, int32_t count, const int32_t* height, int32_t* top) const {
  const float* ground = ground_row_.data() + first;
  const float* lift = lift_rows_.data() + first;
  int32_t k = 0;
#if defined(__SSE2__)
  // Four at a time; the arrays have room for the last four past the ray's last step.
  const __m128 zero = _mm_setzero_ps();
  for (; k < count; k += 4) {
    const __m128 h = _mm_cvtepi32_ps(_mm_load_si128(reinterpret_cast<const __m128i*>(height + k)));
    const __m128 real = _mm_max_ps(_mm_sub_ps(_mm_loadu_ps(ground + k), _mm_mul_ps(_mm_loadu_ps(lift + k), h)), zero);
    const __m128i whole = TruncateNonNegative(real);
    // Truncation of a positive real is its floor; one more where that lies below it.
    const __m128i below = _mm_castps_si128(_mm_cmplt_ps(_mm_cvtepi32_ps(whole), real));
    _mm_store_si128(reinterpret_cast<__m128i*>(top + k), _mm_sub_epi32(whole, below));
  }
#endif
  for (; k < count; ++k) {
    const float real = std::max(ground[k] - lift[k] * static_cast<float>(height[k]), 0.0F);
    auto whole = static_cast<int32_t>(real);
    top[k] = whole + (static_cast<float>(whole) < real ? 1 : 0);
  }
}

template <bool kQuickRays>
void HighResolutionCast::Draw(uint8_t* picture, int first_column, int end_column) const {
  const GameState& s = *state_;
  const LookupTables& t = *tables_;
  const int n = scale_;
  const int width = width_;
  const double unit = static_cast<double>(1 << kFixedShift) / n;
  const Targets& targets = world_->targets;

  // Each ray paints a strip, the column top to bottom; kStrips strips at a time are then
  // written to the picture row by row, so that the picture is written in whole runs of bytes.
  static thread_local Strips strips;
  for (int group = first_column; group < end_column; group += kStrips) {
    const int count = std::min(kStrips, end_column - group);
    for (int k = 0; k < count; ++k) {
      const int c = group + k;
      uint8_t* strip = strips[static_cast<size_t>(k)].rows();
      // Column c spans frame columns c / N .. (c + 1) / N; at its centre, frame column u looks
      // along heading + 160 - u. Its step is the frame's whole-number step of the rays on
      // either side, in proportion, and N times finer: the landscape stands where the frame
      // draws it.
      const double frame_column = (c + 0.5) / n - 0.5;
      const double angle = static_cast<double>(s.heading) + 160.0 - frame_column;
      const int low = static_cast<int>(std::floor(angle));
      const double part = angle - low;
      const auto [low_x, low_y] = FrameStep(profile_->step_source, t, low);
      const auto [high_x, high_y] = FrameStep(profile_->step_source, t, low + 1);
      const auto step_x = static_cast<int64_t>(std::llround((low_x + part * (high_x - low_x)) * unit));
      const auto step_y = static_cast<int64_t>(std::llround((low_y + part * (high_y - low_y)) * unit));
      const bool meets_box = MeetsABox(targets, s.last_target, s.player_x, s.player_y,
                                       -static_cast<double>(step_x) / (1 << kFixedShift) * last_step_,
                                       -static_cast<double>(step_y) / (1 << kFixedShift) * last_step_);
      if (kQuickRays && !meets_box) {
        QuickRay(step_x, step_y, strip);
      } else {
        PlainRay(step_x, step_y, meets_box, strip);
      }
    }
    const int height = height_;
    int r = 0;
#if defined(__SSE2__)
    if (count == kStrips) {
      for (; r + kStrips <= height; r += kStrips) WriteBlock(strips, r, picture + static_cast<ptrdiff_t>(r) * width + group, width);
    }
#endif
    uint8_t* out = picture + static_cast<ptrdiff_t>(r) * width + group;
    for (; r < height; ++r, out += width) {
      for (int k = 0; k < count; ++k) out[k] = strips[static_cast<size_t>(k)].rows()[r];
    }
  }
}

void HighResolutionCast::Columns(uint8_t* picture, int first_column, int end_column) const {
  if (quick_) {
    Draw<true>(picture, first_column, end_column);
  } else {
    Draw<false>(picture, first_column, end_column);
  }
}

void HighResolutionCast::ColumnsReference(uint8_t* picture, int first_column, int end_column) const {
  Draw<false>(picture, first_column, end_column);
}

void CastHighResolution(const ViewProfile& profile, const GameState& state, const LookupTables& tables,
                        const World& world, int scale, uint8_t* picture, int first_column, int end_column) {
  HighResolutionCast cast;
  cast.Prepare(profile, state, tables, world, scale);
  cast.Columns(picture, first_column, end_column);
}

}  // namespace voxflight
