// The landscape at N times the frame's size in each direction: a second picture for the
// player's eyes, drawn from the same state as the game's own frame without changing it.
#pragma once

#include <array>
#include <cstdint>

#include "render/view_profile.h"

namespace voxflight {

struct GameState;
struct LookupTables;
struct World;

inline constexpr int kLargestRenderScale = 9;

// One picture's cast: what every column shares (the perspective and fog of each step, the
// player's position, the texels), worked out once by Prepare, then any columns drawn by
// Columns, from as many threads at once as like, each its own columns. Keeps pointers to what
// Prepare was given, which must outlast the columns.
//
// The picture is 320 * scale x 200 * scale (scale 2..kLargestRenderScale), row-major, 320 * scale
// bytes a row. Every column gets its own ray, at the angle between the frame's columns where it
// lies, and each ray steps scale times finer than the profile's, so the landscape keeps its
// reach, fog and colours. Every pixel of the columns drawn is written, whatever the profile's
// column and row steps. Reads the target boxes as the frame's cast left them, so the targets
// stand where the frame shows them; changes nothing in the state or the world.
class HighResolutionCast {
 public:
  // Columns are drawn sixteen at a time: a range starts on a multiple of this and is whole
  // groups long unless it ends at the picture's right edge.
  static constexpr int kColumnGroup = 16;

  void Prepare(const ViewProfile& profile, const GameState& state, const LookupTables& tables, const World& world,
               int scale);
  // Columns [first_column, end_column) into picture.
  void Columns(uint8_t* picture, int first_column, int end_column) const;
  // The same columns, every ray by the plain step-by-step loop that Columns leaves for the
  // cases its quick one does not cover: the picture Columns is checked against.
  void ColumnsReference(uint8_t* picture, int first_column, int end_column) const;

  int width() const { return width_; }

 private:
  static constexpr int kMostSteps = (210 + 1) * kLargestRenderScale;
  static constexpr int32_t kBatch = 64;  // steps a quick ray takes at a time
  template <bool kQuickRays>
  void Draw(uint8_t* picture, int first_column, int end_column) const;
  void PlainRay(int64_t step_x, int64_t step_y, bool meets_box, uint8_t* strip) const;
  void QuickRay(int64_t step_x, int64_t step_y, uint8_t* strip) const;
  void TopRows(int32_t first, int32_t count, const int32_t* height, int32_t* top) const;

  const ViewProfile* profile_ = nullptr;
  const GameState* state_ = nullptr;
  const LookupTables* tables_ = nullptr;
  const World* world_ = nullptr;
  int scale_ = 2;
  int width_ = 0;
  int height_ = 0;
  int last_step_ = 0;
  bool quick_ = false;  // whether rays that meet no target box may take the quick loop
  // Per step j of a ray: the row of height 0, the rows one unit of height lifts it, both at
  // N rows a frame row, and the colour the fog adds. Room for three steps past the last.
  std::array<float, kMostSteps + 1> ground_row_{};
  std::array<float, kMostSteps + 1> lift_rows_{};
  std::array<int32_t, kMostSteps + 1> fog_{};
  const uint8_t* texels_[2] = {};  // height, colour pairs of the fine and coarse tiles
};

// Draws columns [first_column, end_column) of the landscape at 320 * scale x 200 * scale: one
// HighResolutionCast prepared and drawn.
void CastHighResolution(const ViewProfile& profile, const GameState& state, const LookupTables& tables,
                        const World& world, int scale, uint8_t* picture, int first_column, int end_column);

}  // namespace voxflight
