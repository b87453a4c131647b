// The reference ray loop with the drawing left out and a counter put in: which samples a ray
// takes depends only on its positions and on free_row, so those are all it keeps.
#include "sample_count.h"

#include "app/game_state.h"
#include "tables/lookup_tables.h"
#include "world/world.h"

namespace voxflight {

int64_t CountSamples(const ViewProfile& p, const GameState& state, const LookupTables& t, const World& world) {
  const auto& scale_table = p.scale_table == ScaleTable::kNear ? t.NearScale : t.FarScale;
  int64_t samples = 0;
  const int lowest_angle = state.heading - 159;
  for (int ray_angle = state.heading + 160; ray_angle >= lowest_angle; ray_angle -= p.column_step) {
    int32_t ray_x = state.player_x;
    int32_t ray_y = state.player_y;
    int16_t sample = 0;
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
      ++samples;
      ray_x -= step_x;
      ray_y -= step_y;
      sample = static_cast<int16_t>(sample + p.sample_step);
      const int32_t cell_col = ray_x / 10000;
      const int32_t cell_row = ray_y / 10000;
      const int16_t cell_value = world.map_grid[static_cast<size_t>(cell_row)][static_cast<size_t>(cell_col)];
      const int16_t scale = scale_table[static_cast<size_t>(sample)];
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
      const int32_t rise = (int32_t{scale} * int32_t{height}) / p.height_divisor;
      int16_t top_row = static_cast<int16_t>(scale + state.vertical_offset - rise);
      if (p.even_top) top_row = static_cast<int16_t>(top_row & ~1);
      if (top_row < 0) top_row = 0;
      if (top_row < free_row) free_row = static_cast<int16_t>(top_row - 1);
      if (ray_x > 120000 || ray_x < 10000 || ray_y > 120000 || ray_y < 10000 || free_row <= 0 ||
          sample > p.sample_limit) {
        break;
      }
    }
  }
  return samples;
}

}  // namespace voxflight
