// The ray-caster as the frame loop runs it.
//
// This is the one place in the program where speed shapes the code. It draws exactly the frame
// that CastViewReference draws, byte for byte, with the same seen_target and target boxes (the
// tests hold the two side by side), but it gets there with far less work per sample:
//  - each of the seven profiles has its own copy of the loop, with the profile's numbers as
//    constants, so no per-sample test asks which rule or table applies;
//  - a ray is cut into runs of samples that stay inside one cell, inside or outside the same
//    target boxes, and before or beyond the fog start. Within a run the cell's tile, the target,
//    whether the colour takes fog and the end of the run are fixed, so a sample costs two
//    subtractions for the offsets inside the cell, two look-ups in one table for the texel
//    (cell_walk.h; the tests prove them equal to the divisions), one byte for the height under
//    the profile's rule (CastCache) and one multiplication for the rise;
//  - the division of scale x height by the height divisor is a multiplication by a reciprocal
//    that is exact over every product that occurs, folded with the scale into one factor per
//    sample count, computed once per frame together with scale + vertical_offset and the fog;
//  - the target boxes become, once per ray, the steps at which the ray is inside each box, and
//    only rays that pass near a box are asked at all (ray_targets.h);
//  - the fills write bytes down a column four rows at a time.
// Anything outside what the frame loop can produce (an unknown profile, a position outside the
// open area, a cache not built) is drawn by the reference.
#include "render/cast_view.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

#include "state/game_state.h"
#include "platform/screen.h"
#include "world/map_grid.h"
#include "world/cast_cache.h"
#include "render/cell_walk.h"
#include "render/exact_reciprocal.h"
#include "render/ray_targets.h"
#include "tables/lookup_tables.h"
#include "tables/palette.h"
#include "world/world.h"

namespace voxflight {
namespace {

using cell_walk::kEndless;

constexpr bool SameProfile(const ViewProfile& a, const ViewProfile& b) {
  return a.column_step == b.column_step && a.step_source == b.step_source && a.sample_step == b.sample_step &&
         a.sample_limit == b.sample_limit && a.scale_table == b.scale_table && a.height_rule == b.height_rule &&
         a.height_divisor == b.height_divisor && a.even_top == b.even_top && a.fog_start == b.fog_start &&
         a.row_step == b.row_step;
}

// scale is at most 8000 (FarScale[1]) and a cached height at most 255.
static_assert(ReciprocalExactBelow(127, 8000 * 256) && ReciprocalExactBelow(40, 8000 * 256));

// The largest step component of a source: |StepX| and |StepY| are at most 1000.
constexpr int32_t MaxStepOf(StepSource source) {
  switch (source) {
    case StepSource::kStepDiv5: return 200;
    case StepSource::kStepDiv2: return 500;
    case StepSource::kStepFine: return 100;
  }
  return 1000;
}

// Everything a frame's rays share.
template <ViewProfile P>
struct FrameSetup {
  static constexpr int32_t kSteps = P.sample_limit / P.sample_step + 1;  // samples a ray takes at most
  static constexpr int32_t kFogStep = P.fog_start / P.sample_step + 1;   // the first step whose colour is raised

  // Indexed by the step n = 1..kSteps, whose sample count is n * sample_step. With
  // lift = height * rise_factor, so that rise = lift >> 32, and
  // threshold = ((scale + vertical_offset + 1) << 32) - 1:
  //   top_row = (threshold - lift) >> 32, and top_row < free_row <=> lift + (free_row << 32) > threshold,
  // one addition and one comparison for the projection and the test together (for even_top the
  // bound is free_row + 1, below). The shift floors, as the division does for rise >= 0.
  std::array<int64_t, kSteps + 1> threshold{};
  std::array<uint64_t, kSteps + 1> rise_factor{};  // scale * Reciprocal(height_divisor)
  std::array<int32_t, kSteps + 1> fog{};           // colour added beyond fog_start
  const uint8_t* texels[kTileKinds] = {};  // height, colour pairs under the profile's height rule
  // Targets whose boxes some sample of this frame could lie in.
  int near_count = 0;
  std::array<NearBox, kTargetSlots> near{};
};

template <ViewProfile P>
int32_t StepOf(const AngleTable<int16_t>& coarse, const AngleTable<int16_t>& fine, int angle) {
  if constexpr (P.step_source == StepSource::kStepDiv5) return coarse[angle] / 5;
  if constexpr (P.step_source == StepSource::kStepDiv2) return coarse[angle] / 2;
  if constexpr (P.step_source == StepSource::kStepFine) return fine[angle];
}

// Rows top, top + kRowStep, ... up to and including bottom of one column, bottom up.
template <int kRowStep>
void FillColumn(uint8_t* column_pixels, const LookupTables& t, int32_t top, int32_t bottom, uint8_t colour) {
  constexpr int32_t kStride = kScreenWidth * kRowStep;
  const int32_t top_offset = t.RowOffset[static_cast<size_t>(top)];
  int32_t offset = t.RowOffset[static_cast<size_t>(top + (bottom - top) / kRowStep * kRowStep)];
  for (; offset - 3 * kStride >= top_offset; offset -= 4 * kStride) {
    column_pixels[offset] = colour;
    column_pixels[offset - kStride] = colour;
    column_pixels[offset - 2 * kStride] = colour;
    column_pixels[offset - 3 * kStride] = colour;
  }
  for (; offset >= top_offset; offset -= kStride) column_pixels[offset] = colour;
}

// A column as its samples paint it: free_row, and the pixel where the next fill starts from
// below, which is the lowest row of rows top, top + row_step, ... <= free_row.
struct ColumnFill {
  int32_t free_row;
  uint8_t* next;
};

// The samples first .. first + count - 1 of a ray, all in one cell and one target state,
// drawn front to back; false once the column is full (free_row <= 0).
//
// A drawn sample's rows are written bottom up four at a time, and the last block may run up
// to three of the profile's rows above top_row. Those rows lie above the new free_row, so a
// farther sample or the sky paints each of them again before the frame is done and the
// finished frame is the same. That holds for every row from 1 down when all rows are drawn
// (row 0 keeps its colour when a column ends with free_row 0), and for every even row in the
// even-row profiles, where free_row is always odd. Samples near the top fill exactly.
template <ViewProfile P, bool kInTarget, bool kFogged>
[[gnu::always_inline]] inline bool DrawRun(const FrameSetup<P>& f, const LookupTables& t, int32_t first,
                                           int32_t count, int32_t ox, int32_t oy, int32_t step_x, int32_t step_y,
                                           const uint8_t* texels, ColumnFill& fill_io,
                                           uint8_t* column_pixels, int column, int target, GameState& state) {
  constexpr int64_t kOne = int64_t{1} << 32;
  constexpr int32_t kEvenBound = P.even_top ? 1 : 0;  // free_row is odd: top & ~1 < free_row <=> top <= free_row
  constexpr int32_t kStride = kScreenWidth * P.row_step;
  constexpr int32_t kBlockTop = 4 * P.row_step;  // the lowest top_row the block fill may start from
  // Everything the loop keeps is a local: the fills' byte stores could otherwise alias it.
  ColumnFill fill = fill_io;
  int64_t bound = (fill.free_row + kEvenBound) * kOne;
  const size_t end = static_cast<size_t>(first + count);
  const int64_t* const threshold = f.threshold.data() + end;
  const uint64_t* const rise_factor = f.rise_factor.data() + end;
  [[maybe_unused]] const int32_t* const fog = f.fog.data() + end;
  // Only the sample painted under the crosshair names the target a shot will take.
  const auto note_crosshair = [&](int64_t row) {
    if (column == kCrosshairColumn && row <= kCrosshairRow && kCrosshairRow <= fill.free_row &&
        (kCrosshairRow - row) % P.row_step == 0) {
      state.seen_target = static_cast<int16_t>(target);
    }
  };
  for (ptrdiff_t i = -count; i != 0; ++i) {
    // The texel's (height, colour) pair at 2 * (texel_row * 128 + texel_col). One small table
    // serves both axes, which keeps more of the grids in the first-level cache.
    const size_t pair = (size_t{cell_walk::kTexelOfOffset[static_cast<size_t>(oy)]} << 8) +
                        (size_t{cell_walk::kTexelOfOffset[static_cast<size_t>(ox)]} << 1);
    ox -= step_x;
    oy -= step_y;
    const auto lift = static_cast<int64_t>(texels[pair] * rise_factor[i]);
    if (lift + bound <= threshold[i]) continue;  // top_row >= free_row: not drawn
    int64_t row = (threshold[i] - lift) >> 32;    // top_row
    if (P.even_top) row &= ~int64_t{1};
    uint8_t paint = kColourTarget;
    if constexpr (!kInTarget) {
      // Before the fog the cached colour is at most 127 already.
      paint = kFogged ? static_cast<uint8_t>(std::min(texels[pair + 1] + fog[i], kColourLandscapeMax))
                      : texels[pair + 1];
    }
    if (row >= kBlockTop) [[likely]] {
      if constexpr (kInTarget) note_crosshair(row);
      uint8_t* const top = column_pixels + t.RowOffset[static_cast<size_t>(row)];
      uint8_t* p = fill.next;
      do {
        p[0] = paint;
        p[-kStride] = paint;
        p[-2 * kStride] = paint;
        p[-3 * kStride] = paint;
        p -= 4 * kStride;
      } while (p >= top);
      fill = {static_cast<int32_t>(row) - 1, top - kStride};
      bound = (fill.free_row + kEvenBound) * kOne;
      continue;
    }
    if (row < 0) row = 0;
    if constexpr (kInTarget) note_crosshair(row);
    FillColumn<P.row_step>(column_pixels, t, static_cast<int32_t>(row), fill.free_row, paint);
    fill.free_row = static_cast<int32_t>(row) - 1;
    if (fill.free_row <= 0) {
      fill_io = fill;
      return false;
    }
    // row is at least 1, and even in the even-row profiles: the pointer stays in the column.
    fill.next = column_pixels + t.RowOffset[static_cast<size_t>(row)] - kStride;
    bound = (fill.free_row + kEvenBound) * kOne;
  }
  fill_io = fill;
  return true;
}

template <ViewProfile P>
[[gnu::always_inline]] inline void CastRay(const FrameSetup<P>& f, const GameState& s, const LookupTables& t,
                                           const World& world, int32_t step_x, int32_t step_y,
                                           uint8_t* column_pixels, int column, GameState& state) {
  RayTargets ray_targets;
  if (f.near_count > 0) {
    FindRayTargets(std::span<const NearBox>(f.near.data(), static_cast<size_t>(f.near_count)), s.player_x,
                   s.player_y, step_x, step_y, FrameSetup<P>::kSteps, ray_targets);
  }
  cell_walk::RayWalk walk(s.player_x, s.player_y, step_x, step_y, FrameSetup<P>::kSteps);
  // The lowest row written is 199 when every row is, and 198 in the even-row profiles.
  ColumnFill fill{199, column_pixels + t.RowOffset[static_cast<size_t>(199 / P.row_step * P.row_step)]};
  for (;;) {
    // A run also ends where the ray enters or leaves a target box, and where the fog begins.
    int target = kNoTarget;
    const int32_t n = walk.n();
    const bool fogged = n >= FrameSetup<P>::kFogStep;
    const int32_t cap = std::min(ray_targets.count > 0 ? ray_targets.Around(n, target) : kEndless,
                                 fogged ? kEndless : FrameSetup<P>::kFogStep - n);
    bool last = false;
    const int32_t count = walk.RunLength(cap, last);
    const size_t kind =
        UsesCoarseTile(world.map_grid[static_cast<size_t>(walk.y().cell)][static_cast<size_t>(walk.x().cell)]) ? 1 : 0;
    const auto draw = [&]<bool kInTarget, bool kFogged>() {
      return DrawRun<P, kInTarget, kFogged>(f, t, n, count, walk.x().offset, walk.y().offset, step_x, step_y,
                                             f.texels[kind], fill, column_pixels, column, target, state);
    };
    const bool open = target == kNoTarget
                          ? (fogged ? draw.template operator()<false, true>() : draw.template operator()<false, false>())
                          : draw.template operator()<true, true>();
    if (!open) return;  // the column is full: no sky
    if (last) break;
    walk.Skip(count);
  }
  FillColumn<P.row_step>(column_pixels, t, 0, fill.free_row, static_cast<uint8_t>(kColourSky));
}

template <ViewProfile P>
void Cast(GameState& s, const LookupTables& t, World& world, uint8_t* framebuffer) {
  RefreshTargetBoxes(world.targets, s.last_target);
  FrameSetup<P> f;
  const auto& scale_table = P.scale_table == ScaleTable::kNear ? t.NearScale : t.FarScale;
  constexpr uint64_t kReciprocal = Reciprocal(P.height_divisor);
  for (int32_t n = 1; n <= FrameSetup<P>::kSteps; ++n) {
    const int32_t sample = n * P.sample_step;
    const int32_t scale = scale_table[static_cast<size_t>(sample)];
    f.threshold[static_cast<size_t>(n)] = (int64_t{scale} + s.vertical_offset + 1) * (int64_t{1} << 32) - 1;
    f.rise_factor[static_cast<size_t>(n)] = static_cast<uint64_t>(scale) * kReciprocal;
    f.fog[static_cast<size_t>(n)] = sample > P.fog_start ? sample - P.fog_start : 0;
  }
  const CastCache& cache = world.cast_cache;
  for (size_t kind = 0; kind < kTileKinds; ++kind) {
    f.texels[kind] = cache.texel[static_cast<size_t>(P.height_rule)][kind].data();
  }
  // A sample of step n lies at most n * MaxStepOf from the player on either axis.
  constexpr int32_t kReach = FrameSetup<P>::kSteps * MaxStepOf(P.step_source);
  for (int i = 0; i <= s.last_target; ++i) {
    const TargetBox& b = world.targets.boxes[static_cast<size_t>(i)];
    if (b.xmax <= s.player_x - kReach || b.xmin >= s.player_x + kReach || b.ymax <= s.player_y - kReach ||
        b.ymin >= s.player_y + kReach) {
      continue;
    }
    f.near[static_cast<size_t>(f.near_count++)] = SeenFrom(b, static_cast<int16_t>(i), s.player_x, s.player_y);
  }

  int column = 0;
  const int lowest_angle = s.heading - 159;
  for (int ray_angle = s.heading + 160; ray_angle >= lowest_angle; ray_angle -= P.column_step) {
    const int32_t step_x = StepOf<P>(t.StepX, t.StepXFine, ray_angle);
    const int32_t step_y = StepOf<P>(t.StepY, t.StepYFine, ray_angle);
    CastRay<P>(f, s, t, world, step_x, step_y, framebuffer + column, column, s);
    column += P.column_step;
  }
}

// The states the frame loop produces; for these the fast caster's integer ranges hold.
bool InReach(const GameState& s, const World& world) {
  return world.cast_cache.ready && s.player_x > kOpenLow && s.player_x < kOpenHigh && s.player_y > kOpenLow &&
         s.player_y < kOpenHigh && s.heading >= 0 && s.heading < kFullTurn && s.vertical_offset >= kLowestHorizon &&
         s.vertical_offset <= kHighestHorizon && s.last_target >= 0 && s.last_target < kTargetSlots;
}

}  // namespace

void CastView(const ViewProfile& profile, GameState& state, const LookupTables& tables, World& world,
              uint8_t* framebuffer) {
  if (InReach(state, world)) {
    if (SameProfile(profile, kProfileMode1)) return Cast<kProfileMode1>(state, tables, world, framebuffer);
    if (SameProfile(profile, kProfileMode2)) return Cast<kProfileMode2>(state, tables, world, framebuffer);
    if (SameProfile(profile, kProfileMode3)) return Cast<kProfileMode3>(state, tables, world, framebuffer);
    if (SameProfile(profile, kProfileMode4)) return Cast<kProfileMode4>(state, tables, world, framebuffer);
    if (SameProfile(profile, kProfileMode5)) return Cast<kProfileMode5>(state, tables, world, framebuffer);
    if (SameProfile(profile, kProfileMode7)) return Cast<kProfileMode7>(state, tables, world, framebuffer);
    if (SameProfile(profile, kProfileMode8)) return Cast<kProfileMode8>(state, tables, world, framebuffer);
  }
  CastViewReference(profile, state, tables, world, framebuffer);
}

}  // namespace voxflight
