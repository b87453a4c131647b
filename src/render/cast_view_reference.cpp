// The ray-caster written out step by step with plain divisions, no tables of quotients or
// reciprocals: the frame the fast caster must reproduce.
#include "render/cast_view.h"

#include "state/game_state.h"
#include "tables/lookup_tables.h"
#include "world/map_grid.h"
#include "world/world.h"

namespace voxflight {

namespace {

// The whole frame; with kCount it also returns how many samples the rays took.
template <bool kCount>
int64_t Cast(const ViewProfile& p, GameState& state, const LookupTables& t, World& world, uint8_t* framebuffer) {
  int64_t samples = 0;
  Targets& targets = world.targets;
  // The boxes are brought up to date once, before the first ray, because TargetAt tests samples
  // against them throughout the frame.
  RefreshTargetBoxes(targets, state.last_target);
  const auto& scale_table = p.scale_table == ScaleTable::kNear ? t.NearScale : t.FarScale;
  int16_t column = 0;
  // Angles run from heading + 160 down to heading - 159, which makes 320 rays at a column_step of
  // 1. With a column_step of 2, only columns 0, 2, ... 318 are drawn.
  const int lowest_angle = state.heading - 159;
  for (int ray_angle = state.heading + 160; ray_angle >= lowest_angle; ray_angle -= p.column_step) {
    int32_t ray_x = state.player_x;
    int32_t ray_y = state.player_y;
    int16_t sample = 0;
    // The lowest row not yet covered. Samples come nearest first, so each paints upward from here
    // and nearer ground hides what lies behind it.
    int16_t free_row = 199;
    int16_t step_x = 0;
    int16_t step_y = 0;
    switch (p.step_source) {
      case StepSource::kStepDiv5:
        step_x = static_cast<int16_t>(t.StepX[ray_angle] / 5);
        step_y = static_cast<int16_t>(t.StepY[ray_angle] / 5);
        break;
      case StepSource::kStepDiv2:
        step_x = static_cast<int16_t>(t.StepX[ray_angle] / 2);
        step_y = static_cast<int16_t>(t.StepY[ray_angle] / 2);
        break;
      case StepSource::kStepFine:
        step_x = t.StepXFine[ray_angle];
        step_y = t.StepYFine[ray_angle];
        break;
    }
    for (;;) {
      if constexpr (kCount) ++samples;
      // The ray moves before it samples, so the player's own position is never drawn.
      ray_x -= step_x;
      ray_y -= step_y;
      sample = static_cast<int16_t>(sample + p.sample_step);
      const int32_t cell_col = ray_x / kCellSize;
      const int32_t cell_row = ray_y / kCellSize;
      const int16_t cell_value = world.map_grid[static_cast<size_t>(cell_row)][static_cast<size_t>(cell_col)];
      const int16_t scale = scale_table[static_cast<size_t>(sample)];
      // At 79 units a texel, an offset of 3456 inside the cell gives texel 43 and the largest,
      // 9999, gives 126.
      const int32_t texel_col = (ray_x - t.CellBase[static_cast<size_t>(cell_col)]) / 79;
      const int32_t texel_row = (ray_y - t.CellBase[static_cast<size_t>(cell_row)]) / 79;
      const TileTexture& tile = UsesCoarseTile(cell_value) ? world.coarse_tile : world.fine_tile;
      const int16_t tile_value = tile[static_cast<size_t>(texel_row)][static_cast<size_t>(texel_col)];
      const int16_t ground_value = world.height_map[static_cast<size_t>(texel_row)][static_cast<size_t>(texel_col)];
      int16_t height = 0;
      switch (p.height_rule) {
        case HeightRule::kGroundPlusLift:
          height = static_cast<int16_t>(ground_value + t.LiftTable[static_cast<size_t>(tile_value)]);
          break;
        case HeightRule::kLift: height = t.LiftTable[static_cast<size_t>(tile_value)]; break;
        case HeightRule::kHalfGroundPlusTile:
          height = static_cast<int16_t>(t.HalfTable[static_cast<size_t>(ground_value)] + tile_value);
          break;
        case HeightRule::kTile: height = tile_value; break;
      }
      // The product is formed in 32 bits and divided last: scale 120, height 50 and divisor 100
      // give a rise of 60, so with a vertical_offset of 10 the top is row 70.
      const int32_t rise = (int32_t{scale} * int32_t{height}) / p.height_divisor;
      int16_t top_row = static_cast<int16_t>(scale + state.vertical_offset - rise);
      if (p.even_top) top_row = static_cast<int16_t>(top_row & ~1);
      if (top_row < 0) top_row = 0;
      // A top equal to free_row paints nothing and leaves that row open for a farther sample.
      if (top_row < free_row) {
        int16_t colour = 0;
        // Past fog_start the colour gains one per unit of sample, up to 127: 70 at 20 units beyond
        // becomes 90.
        if (sample > p.fog_start) {
          colour = static_cast<int16_t>(ground_value + tile_value + (sample - p.fog_start));
          if (colour > 127) colour = 127;
        } else {
          colour = static_cast<int16_t>(ground_value + tile_value);
        }
        const int hit = TargetAt(targets, state.last_target, ray_x, ray_y);
        const bool target_hit = hit != kNoTarget;
        // Only the sample painted under the crosshair names the target a shot will take.
        if (target_hit && column == kCrosshairColumn && top_row <= kCrosshairRow && kCrosshairRow <= free_row &&
            (kCrosshairRow - top_row) % p.row_step == 0) {
          state.seen_target = static_cast<int16_t>(hit);
        }
        const auto byte = static_cast<uint8_t>(target_hit ? 255 : colour & 0xFF);
        for (int r = top_row; r <= free_row; r += p.row_step) {
          framebuffer[t.RowOffset[static_cast<size_t>(r)] + column] = byte;
        }
        free_row = static_cast<int16_t>(top_row - 1);
      }
      // Tested after painting, so the sample that crosses the edge or exceeds sample_limit is
      // still drawn. With a sample_step of 2 and a limit of 10, the last sample is 12, and
      // scale_table must reach that far.
      if (ray_x > kFieldHigh || ray_x < kFieldLow || ray_y > kFieldHigh || ray_y < kFieldLow || free_row <= 0 ||
          sample > p.sample_limit) {
        break;
      }
    }
    // Rows still free above the landscape get 125, counted from row 0 rather than from the last
    // top.
    if (free_row > 0) {
      for (int r = 0; r <= free_row; r += p.row_step) framebuffer[t.RowOffset[static_cast<size_t>(r)] + column] = 125;
    }
    column = static_cast<int16_t>(column + p.column_step);
  }
  return samples;
}

}  // namespace

void CastViewReference(const ViewProfile& profile, GameState& state, const LookupTables& tables, World& world,
                       uint8_t* framebuffer) {
  Cast<false>(profile, state, tables, world, framebuffer);
}

int64_t CastViewReferenceCounted(const ViewProfile& profile, GameState& state, const LookupTables& tables,
                                 World& world, uint8_t* framebuffer) {
  return Cast<true>(profile, state, tables, world, framebuffer);
}

}  // namespace voxflight
