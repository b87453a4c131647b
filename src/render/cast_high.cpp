// The high-resolution caster. Positions are kept in 1/65536 world units so that a step N
// times finer than the frame's loses nothing to rounding; the perspective of each step comes
// from its distance in the frame's own steps, as a real, so the scale tables' rounding to whole
// rows does not show at N times the rows.
#include "render/cast_high.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

#include "platform/screen.h"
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

Texel TexelAt(const ViewProfile& p, const LookupTables& t, const World& w, bool coarse, int row, int col) {
  const auto index = static_cast<size_t>(row * kTileSize + col);
  if (w.cast_cache.ready) {
    const auto& bytes = w.cast_cache.texel[static_cast<size_t>(p.height_rule)][coarse ? 1 : 0];
    return {bytes[2 * index], bytes[2 * index + 1]};
  }
  const TileTexture& tile = coarse ? w.coarse_tile : w.fine_tile;
  const int tile_value = tile[static_cast<size_t>(row)][static_cast<size_t>(col)];
  const int ground = w.height_map[static_cast<size_t>(row)][static_cast<size_t>(col)];
  int height = 0;
  switch (p.height_rule) {
    case HeightRule::kGroundPlusLift: height = ground + t.LiftTable[static_cast<size_t>(tile_value)]; break;
    case HeightRule::kLift: height = t.LiftTable[static_cast<size_t>(tile_value)]; break;
    case HeightRule::kHalfGroundPlusTile: height = t.HalfTable[static_cast<size_t>(ground)] + tile_value; break;
    case HeightRule::kTile: height = tile_value; break;
  }
  return {height, ground + tile_value};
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

}  // namespace

void CastHighResolution(const ViewProfile& p, const GameState& state, const LookupTables& t, const World& w,
                        int scale, uint8_t* picture, int first_column, int end_column) {
  const int n = scale;
  const int width = kScreenWidth * n;
  const int height = kScreenHeight * n;
  // Per step j of a ray: its distance in the frame's samples, the row of height 0 below the
  // horizon, and the rows one unit of height lifts it, all at N rows a frame row.
  constexpr int kMostSteps = (210 + 1) * kLargestRenderScale;
  std::array<float, kMostSteps + 1> ground_row{};
  std::array<float, kMostSteps + 1> lift_rows{};
  std::array<int16_t, kMostSteps + 1> fog{};
  const auto& scale_table = p.scale_table == ScaleTable::kNear ? t.NearScale : t.FarScale;
  const double numerator = p.scale_table == ScaleTable::kNear ? 4000.0 : 8000.0;
  const double horizon = static_cast<double>(state.vertical_offset) * n;
  // The ray ends after the step whose sample count exceeds the limit, as in the frame.
  const int last_step = (p.sample_limit * n) / p.sample_step + 1;
  for (int j = 1; j <= last_step; ++j) {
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
    ground_row[static_cast<size_t>(j)] = static_cast<float>(horizon + rows);
    lift_rows[static_cast<size_t>(j)] = static_cast<float>(rows / p.height_divisor);
    fog[static_cast<size_t>(j)] = static_cast<int16_t>(sample > p.fog_start ? std::floor(sample - p.fog_start) : 0);
  }
  const double unit = static_cast<double>(1 << kFixedShift) / n;
  const int64_t start_x = int64_t{state.player_x} << kFixedShift;
  const int64_t start_y = int64_t{state.player_y} << kFixedShift;
  const Targets& targets = w.targets;
  const int last_target = state.last_target;

  for (int c = first_column; c < end_column; ++c) {
    // Column c spans frame columns c / N .. (c + 1) / N; its centre looks along the angle the
    // frame's column at that point would, frame column k looking along heading + 160 - k.
    // Column c spans frame columns c / N .. (c + 1) / N; at its centre, frame column u looks
    // along heading + 160 - u. Its step is the frame's whole-number step of the rays on either
    // side, in proportion, and N times finer: the landscape stands where the frame draws it.
    const double frame_column = (c + 0.5) / n - 0.5;
    const double angle = static_cast<double>(state.heading) + 160.0 - frame_column;
    const int low = static_cast<int>(std::floor(angle));
    const double part = angle - low;
    const auto [low_x, low_y] = FrameStep(p.step_source, t, low);
    const auto [high_x, high_y] = FrameStep(p.step_source, t, low + 1);
    const auto step_x = static_cast<int64_t>(std::llround((low_x + part * (high_x - low_x)) * unit));
    const auto step_y = static_cast<int64_t>(std::llround((low_y + part * (high_y - low_y)) * unit));
    int64_t ray_x = start_x;
    int64_t ray_y = start_y;
    int free_row = height - 1;
    uint8_t* column = picture + c;
    for (int j = 1; j <= last_step; ++j) {
      ray_x -= step_x;
      ray_y -= step_y;
      const auto x = static_cast<int32_t>(ray_x >> kFixedShift);
      const auto y = static_cast<int32_t>(ray_y >> kFixedShift);
      const int32_t cell_col = x / kCellSize;
      const int32_t cell_row = y / kCellSize;
      const int16_t cell = w.map_grid[static_cast<size_t>(cell_row)][static_cast<size_t>(cell_col)];
      const int texel_col = (x - t.CellBase[static_cast<size_t>(cell_col)]) / 79;
      const int texel_row = (y - t.CellBase[static_cast<size_t>(cell_row)]) / 79;
      const Texel texel = TexelAt(p, t, w, UsesCoarseTile(cell), texel_row, texel_col);
      const float top_real = ground_row[static_cast<size_t>(j)] - lift_rows[static_cast<size_t>(j)] * static_cast<float>(texel.height);
      int top = top_real <= 0.0F ? 0 : static_cast<int>(std::ceil(top_real));
      if (top < free_row) {
        uint8_t colour = kTargetColour;
        if (TargetAt(targets, last_target, x, y) == kNoTarget) {
          const int raised = texel.colour + fog[static_cast<size_t>(j)];
          colour = static_cast<uint8_t>(fog[static_cast<size_t>(j)] > 0 && raised > 127 ? 127 : raised);
        }
        for (int r = top; r <= free_row; ++r) column[static_cast<ptrdiff_t>(r) * width] = colour;
        free_row = top - 1;
      }
      if (x > kFieldHigh || x < kFieldLow || y > kFieldHigh || y < kFieldLow || free_row < 0) break;
    }
    for (int r = 0; r <= free_row; ++r) column[static_cast<ptrdiff_t>(r) * width] = kSkyColour;
  }
}

}  // namespace voxflight
