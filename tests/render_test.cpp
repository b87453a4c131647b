// Tests of the ray-caster and the view modes, on hand-made worlds where every row of a column can
// be traced to the sample that painted it: on flat ground of height 0 sample k's top row is
// NearScale[k] (or FarScale[k]) + vertical_offset, and beyond the fog start its colour is the
// sample count minus the fog start, so a colour names its sample.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render_fixture.h"
#include "tables/palette.h"

namespace voxflight {
namespace {

using fixture::Caster;
using fixture::kMarker;
using fixture::Pixel;

// Which columns and rows each view mode writes: every column_step-th column from 0, every
// row_step-th row from 0.
struct Layout {
  int mode;
  int column_step;
  int row_step;
};
constexpr std::array<Layout, 8> kLayouts = {{
    {1, 2, 1}, {2, 1, 1}, {3, 4, 2}, {4, 2, 1}, {5, 2, 2}, {6, 1, 1}, {7, 4, 2}, {8, 2, 1}}};

const Layout& LayoutOf(int mode) { return kLayouts[static_cast<size_t>(mode - 1)]; }

class RenderTest : public ::testing::TestWithParam<Caster> {
 protected:
  void SetUp() override { Reset(); }
  void Reset() { game_ = fixture::MakeFlatGame(); }
  Game& game() { return *game_; }
  GameState& state() { return game_->state; }
  World& world() { return game_->world; }
  void Draw() { fixture::DrawFrame(*game_, GetParam()); }
  int At(int x, int y) const { return Pixel(*game_, x, y); }

  // Flat ground and flat tiles; the fixture stays inside the ranges the frame loop's caster
  // works in, so both casters are really exercised.
  void SetFlat(int16_t ground, int16_t fine, int16_t coarse = 0) {
    fixture::Fill(world().height_map, ground);
    fixture::Fill(world().fine_tile, fine);
    fixture::Fill(world().coarse_tile, coarse);
    ASSERT_TRUE(fixture::RebuildCache(game()));
  }
  // A fresh game over flat ground, drawn once in `mode` with the horizon at `offset`.
  void DrawFlat(int mode, int16_t offset, int16_t ground, int16_t tile) {
    Reset();
    SetFlat(ground, tile);
    state().view_mode = static_cast<int16_t>(mode);
    state().vertical_offset = offset;
    Draw();
  }
  // Cells whose (row, column) passes `wall` carry CoarseTile, the rest of the field FineTile.
  template <typename Pred>
  void SetCoarseCells(Pred wall) {
    for (size_t r = 0; r < kMapGridSize; ++r) {
      for (size_t c = 0; c < kMapGridSize; ++c) {
        world().map_grid[r][c] = wall(static_cast<int>(r), static_cast<int>(c)) ? int16_t{9} : int16_t{1};
      }
    }
  }
  void PlaceTarget(int index, int32_t x, int32_t y) {
    world().targets.targets[static_cast<size_t>(index)] = {x, y, 0, 0};
  }

  std::unique_ptr<Game> game_;
};

INSTANTIATE_TEST_SUITE_P(Casters, RenderTest, ::testing::Values(Caster::kFrameLoop, Caster::kReference),
                         fixture::CasterName);

// Every pixel of the screen against the mode's layout: a written pixel has lost the marker,
// an unwritten one keeps it. With the horizon at row 200 no sample is drawn, and every written
// pixel is sky.
TEST_P(RenderTest, EachModeWritesExactlyItsColumnsAndRows) {
  for (const Layout& layout : kLayouts) {
    for (const int16_t offset : {int16_t{1}, int16_t{200}}) {
      SCOPED_TRACE("mode " + std::to_string(layout.mode) + ", vertical_offset " + std::to_string(offset));
      Reset();
      state().view_mode = static_cast<int16_t>(layout.mode);
      state().vertical_offset = offset;
      Draw();
      int wrong = 0;
      std::string first;
      for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
          const bool written = x % layout.column_step == 0 && y % layout.row_step == 0;
          const int p = At(x, y);
          const bool ok = written ? (p != kMarker && (offset != 200 || p == kColourSky)) : p == kMarker;
          if (!ok && wrong++ == 0) {
            first = fixture::Str("(", x, ",", y, ") = ", p);
          }
        }
      }
      EXPECT_EQ(wrong, 0) << "first wrong pixel " << first;
    }
  }
}

TEST_P(RenderTest, ModesTwoAndSixDrawTheSameFrame) {
  for (const uint32_t seed : {12345u, 99u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    auto a = fixture::MakeStartedGame(seed);
    auto b = fixture::MakeStartedGame(seed);
    for (Game* g : {a.get(), b.get()}) {
      g->state.heading = 1234;
      g->state.vertical_offset = 40;
      fixture::FillScreen(*g, kMarker);
    }
    a->state.view_mode = 2;
    b->state.view_mode = 6;
    fixture::DrawFrame(*a, GetParam());
    fixture::DrawFrame(*b, GetParam());
    EXPECT_TRUE(a->machine.screen.framebuffer() == b->machine.screen.framebuffer());
    EXPECT_EQ(a->state.seen_target, b->state.seen_target);
  }
}

// On flat ground of height 0 a sample whose scale is one below the last drawn one lands exactly
// on free_row and is not drawn. With vertical_offset 133, samples 1..60 land at row 200 or below
// and sample 61 at row 199 = free_row, so rows 198..199 come from sample 62 (colour 2); then 63
// fills 196..197, 64 and 65 land on free_row 195, 66 fills 194..195, 67 lands on 193, 68 fills
// 192..193.
TEST_P(RenderTest, ASampleOnFreeRowDrawsNothing) {
  const std::array<int, 8> expected = {8, 8, 6, 6, 3, 3, 2, 2};  // rows 192..199
  for (const int mode : {1, 2, 4}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    Reset();
    state().view_mode = static_cast<int16_t>(mode);
    state().vertical_offset = 133;
    Draw();
    for (const int column : {0, 160, 318}) {
      for (int row = 192; row <= 199; ++row) {
        EXPECT_EQ(At(column, row), expected[static_cast<size_t>(row - 192)]) << "column " << column << " row " << row;
      }
    }
  }
}

// Ground whose height makes every sample's top row exactly vertical_offset: the first sample
// fills the column. A top row of 0 (or below, clamped) leaves free_row -1 and no sky; a top row
// of 1 leaves free_row 0, so row 0 is not written at all.
TEST_P(RenderTest, TopRowZeroFillsTheColumnTopRowOneLeavesRowZero) {
  struct Case {
    int mode;
    int16_t ground, tile;  // ground + LiftTable[tile] = 127 (divisor 127), or tile = 40 (divisor 40)
    int16_t offset;
    int row0;  // expected colour of row 0
  };
  const Case cases[] = {
      {1, 1, 42, 0, 43}, {1, 1, 42, -5, 43}, {1, 1, 42, 1, kMarker},
      {2, 1, 42, 0, 43}, {2, 1, 42, -100, 43}, {2, 1, 42, 1, kMarker},
      {8, 3, 40, 0, 43}, {8, 3, 40, -5, 43}, {8, 3, 40, 1, kMarker},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + ", vertical_offset " + std::to_string(c.offset));
    DrawFlat(c.mode, c.offset, c.ground, c.tile);
    const int step = LayoutOf(c.mode).column_step;
    for (int x = 0; x < kScreenWidth; x += step) {
      ASSERT_EQ(At(x, 0), c.row0) << "column " << x;
      for (int y = 1; y < kScreenHeight; ++y) ASSERT_EQ(At(x, y), 43) << "column " << x << " row " << y;
    }
  }
}

// Which sample paints which row, on flat ground of height 0: at vertical_offset 1 sample 60
// paints rows 68..69 and sample 62 rows 66..67 (61 lands on free_row); at vertical_offset 132
// sample 60 lands on row 199 = free_row and sample 61 paints rows 198..199. In mode 7 at
// vertical_offset 21 sample 145 paints row 76, 150 row 74 and 155 row 72.
TEST_P(RenderTest, FogStartsAfterTheFogStartSample) {
  struct Case {
    int mode;
    int16_t ground;
    int16_t offset;
    int row;
    int colour;
  };
  const Case cases[] = {
      {1, 0, 1, 69, 0},  {1, 0, 1, 68, 0},  {1, 0, 132, 199, 1}, {1, 0, 132, 198, 1}, {1, 0, 1, 67, 2},
      {4, 10, 1, 68, 10}, {4, 10, 132, 199, 11}, {4, 10, 1, 66, 12},
      {7, 0, 21, 76, 0}, {7, 0, 21, 74, 0}, {7, 0, 21, 72, 5},
      {7, 10, 21, 74, 10}, {7, 10, 21, 72, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + ", ground " + std::to_string(c.ground) + ", row " +
                 std::to_string(c.row));
    DrawFlat(c.mode, c.offset, c.ground, 0);
    EXPECT_EQ(At(160, c.row), c.colour);
    EXPECT_EQ(At(0, c.row), c.colour);
  }
}

// Mode 4 takes its height from the tiles alone, so the rows of a flat height-0 tile are those of
// the fixture whatever the ground: sample 60 paints rows 68..69, 62 rows 66..67, 120 rows 34..35
// and 127 rows 32..33, the last ground rows. The colour is ground + fog, capped at 127 only
// beyond the fog start.
TEST_P(RenderTest, ColourIsCappedAt127OnlyInTheFog) {
  struct Case {
    int16_t ground;
    int row;
    int colour;
  };
  const Case cases[] = {
      {10, 68, 10}, {10, 66, 12}, {10, 34, 70}, {10, 32, 77}, {10, 31, kColourSky},
      {60, 34, 120}, {60, 32, 127},
      {61, 34, 121}, {61, 32, 127},
      {66, 34, 126}, {67, 34, 127}, {67, 68, 67},
      {100, 68, 100}, {100, 66, 102}, {100, 32, 127},
      // Beyond anything the world generator makes, so the frame loop's caster hands this
      // world to the reference; the rule is the same: no cap before the fog.
      {130, 68, 130}, {130, 66, 127},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("ground " + std::to_string(c.ground) + ", row " + std::to_string(c.row));
    Reset();
    fixture::Fill(world().height_map, c.ground);
    fixture::RebuildCache(game());
    state().view_mode = 4;
    Draw();
    EXPECT_EQ(At(160, c.row), c.colour);
  }
}

// A computed top row of 7 is drawn from row 6 and one of -1 from row 0 where the top row is
// forced even (modes 3, 5, 7); mode 8 keeps 7.
TEST_P(RenderTest, EvenTopRowsInModesThreeFiveAndSeven) {
  struct Case {
    int mode;
    int16_t ground, tile;  // every sample's computed top row is vertical_offset
    int colour;
    int16_t offset;
    int first_row;  // first ground row; rows above it that the mode writes are sky
  };
  const Case cases[] = {
      {3, 1, 42, 43, 7, 6}, {3, 1, 42, 43, 6, 6}, {3, 1, 42, 43, -1, 0},
      {5, 0, 40, 40, 7, 6}, {5, 0, 40, 40, -1, 0},
      {7, 0, 40, 40, 7, 6}, {7, 0, 40, 40, -1, 0},
      {8, 0, 40, 40, 7, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + ", vertical_offset " + std::to_string(c.offset));
    DrawFlat(c.mode, c.offset, c.ground, c.tile);
    const Layout& layout = LayoutOf(c.mode);
    for (int x = 0; x < kScreenWidth; x += layout.column_step) {
      for (int y = 0; y < kScreenHeight; ++y) {
        const int expected = y % layout.row_step != 0 ? kMarker : y >= c.first_row ? c.colour : kColourSky;
        ASSERT_EQ(At(x, y), expected) << "column " << x << " row " << y;
      }
    }
  }
}

// The fan, pinned by a straight wall one unit beside the player: the rays whose StepX \ 5 moves
// them towards it (angles 2 and more on the west side, -2 and less on the east side) reach it
// at their second sample, which paints the bottom of the column in the wall's colour; rays at
// angles -1..1 have a step of 0 across and never do. Column c looks along heading + 160 - c.
TEST_P(RenderTest, ColumnLooksAlongHeadingPlus160MinusColumn) {
  struct Case {
    int32_t player_x;
    bool wall_west;  // cells of columns 0..5 (x < 60000), else of columns 7.. (x >= 70000)
    int first_wall_column, last_wall_column;
  };
  const Case cases[] = {{60001, true, 0, 158}, {69999, false, 162, 319}};
  for (const Case& c : cases) {
    for (const int mode : {1, 2, 3}) {
      SCOPED_TRACE("player_x " + std::to_string(c.player_x) + ", mode " + std::to_string(mode));
      Reset();
      SetFlat(0, 0, 40);
      SetCoarseCells([&](int, int col) { return c.wall_west ? col <= 5 : col >= 7; });
      state().player_x = c.player_x;
      state().view_mode = static_cast<int16_t>(mode);
      Draw();
      for (int x = 0; x < kScreenWidth; x += LayoutOf(mode).column_step) {
        const bool wall = x >= c.first_wall_column && x <= c.last_wall_column;
        EXPECT_EQ(At(x, 198), wall ? 40 : 0) << "column " << x;
      }
    }
  }
}

// Turning the heading by one ray's step shifts the picture by one ray: column c at heading h and
// column c + step at heading h + step cast the same ray. Across the end of the turn (1799 to 1
// or 0) the rays run over the copied ends of the angle tables.
TEST_P(RenderTest, TurningByOneRayShiftsThePictureByOneRay) {
  auto base = fixture::MakeStartedGame(4321);
  for (const int mode : {1, 2, 3, 5, 7, 8}) {
    for (const int16_t heading : {int16_t{0}, int16_t{1799}, int16_t{1797}, int16_t{900}}) {
      SCOPED_TRACE("mode " + std::to_string(mode) + ", heading " + std::to_string(heading));
      const int step = LayoutOf(mode).column_step;
      auto a = std::make_unique<Game>(*base);
      auto b = std::make_unique<Game>(*base);
      a->state.view_mode = b->state.view_mode = static_cast<int16_t>(mode);
      a->state.vertical_offset = b->state.vertical_offset = 30;
      a->state.heading = heading;
      b->state.heading = static_cast<int16_t>((heading + step) % 1800);
      fixture::FillScreen(*a, kMarker);
      fixture::FillScreen(*b, kMarker);
      fixture::DrawFrame(*a, GetParam());
      fixture::DrawFrame(*b, GetParam());
      int differing = 0;
      for (int x = 0; x + step < kScreenWidth; x += step) {
        for (int y = 0; y < kScreenHeight; ++y) differing += Pixel(*a, x, y) != Pixel(*b, x + step, y) ? 1 : 0;
      }
      EXPECT_EQ(differing, 0);
    }
  }
}

// A wall of cells (y < 30000) placed so that the first sample inside it is the last one the ray
// is allowed (sample 131, 201, or 205 in mode 7), and then one step further. The wall sample's
// colour is 40 plus its fog: 111 at sample 131, 91 at 201, 95 at 205. One step further the wall
// is beyond the ray's reach and the column shows sky there.
TEST_P(RenderTest, RaysTakeTheirLastSampleAndNoMore) {
  struct Case {
    int mode;
    int32_t wall_at_last, wall_after_last;  // player_y
    int colour;
  };
  const Case cases[] = {
      {1, 56100, 56300, 111}, {2, 56100, 56300, 111}, {3, 56100, 56300, 111}, {4, 56100, 56300, 111},
      {5, 50050, 50150, 91},  {6, 56100, 56300, 111}, {7, 50250, 50750, 95},  {8, 50050, 50150, 91},
  };
  for (const Case& c : cases) {
    for (const bool reached : {true, false}) {
      SCOPED_TRACE("mode " + std::to_string(c.mode) + (reached ? ", wall at the last sample" : ", wall after it"));
      Reset();
      SetFlat(0, 0, 40);
      SetCoarseCells([](int row, int) { return row <= 2; });
      state().player_y = reached ? c.wall_at_last : c.wall_after_last;
      state().view_mode = static_cast<int16_t>(c.mode);
      state().vertical_offset = 20;
      Draw();
      EXPECT_EQ(At(160, 30), reached ? c.colour : kColourSky);
    }
  }
}

// Column 160 at heading 0 samples (65000, 65000 - 200k); with vertical_offset 1 sample 22 paints
// rows 183..190, 23 rows 175..182, 24 rows 168..174 and 25 rows 161..167. A sample exactly on a
// box edge is outside.
TEST_P(RenderTest, ASampleOnABoxEdgeIsOutside) {
  struct Case {
    int32_t x, y;
    std::array<bool, 4> red;  // samples 22..25
  };
  const Case cases[] = {
      {65000, 60300, {false, true, true, false}},  // samples 22 and 25 on the y edges
      {65300, 60300, {false, false, false, false}},  // the ray runs along xmin
      {64700, 60300, {false, false, false, false}},  // the ray runs along xmax
      {65299, 60300, {false, true, true, false}},
      {65000, 60301, {true, true, true, false}},
      {65000, 60299, {false, true, true, true}},
  };
  constexpr std::array<std::array<int, 2>, 4> kRows = {{{183, 190}, {175, 182}, {168, 174}, {161, 167}}};
  for (const Case& c : cases) {
    SCOPED_TRACE("target at (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")");
    Reset();
    PlaceTarget(1, c.x, c.y);
    Draw();
    for (size_t k = 0; k < 4; ++k) {
      for (int row = kRows[k][0]; row <= kRows[k][1]; ++row) {
        EXPECT_EQ(At(160, row), c.red[k] ? kColourTarget : 0) << "sample " << 22 + k << " row " << row;
      }
    }
  }
}

// Where the hit-test pixel is painted, and from which distance, in each mode at vertical_offset 1
// on flat ground: the sample whose fill writes (160, 100) lies this far ahead.
struct CrosshairSample {
  int mode;
  int32_t distance;
};
constexpr std::array<CrosshairSample, 8> kCrosshairSamples = {
    {{1, 8200}, {2, 8200}, {3, 8000}, {4, 8200}, {5, 8000}, {6, 8200}, {7, 8000}, {8, 8100}}};

TEST_P(RenderTest, OverlappingBoxesTakeTheHigherIndex) {
  struct Case {
    std::vector<int> placed;
    int16_t before;
    int16_t expected;
  };
  const Case cases[] = {
      {{0, 1}, 2, 1}, {{1, 2}, 0, 2}, {{0, 2}, 1, 2}, {{0, 1, 2}, 0, 2}, {{0}, 2, 0}, {{2}, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("targets " + ::testing::PrintToString(c.placed));
    Reset();
    state().seen_target = c.before;
    for (const int i : c.placed) PlaceTarget(i, 65000 + 150 * (i - 1), 65000 - 8200);
    Draw();
    EXPECT_EQ(At(160, 100), kColourTarget);
    EXPECT_EQ(state().seen_target, c.expected);
  }
}

// The hit takes the target painted under the crosshair, even when another target is painted
// later, further right (target B, near column 200, which looks along heading - 40).
TEST_P(RenderTest, SeenTargetIsTheOneUnderTheCrosshair) {
  const int32_t b_x = 65000 + 30 * 27;   // 30 samples along angle -40: StepX \ 5 = -27,
  const int32_t b_y = 65000 - 30 * 198;  // StepY \ 5 = 198
  for (const CrosshairSample& cs : kCrosshairSamples) {
    for (const auto& [a, b] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{0, 2}, std::pair{2, 1}}) {
      SCOPED_TRACE("mode " + std::to_string(cs.mode) + ", under the crosshair " + std::to_string(a) +
                   ", further right " + std::to_string(b));
      Reset();
      state().view_mode = static_cast<int16_t>(cs.mode);
      state().seen_target = static_cast<int16_t>(3 - a - b);
      PlaceTarget(a, 65000, 65000 - cs.distance);
      PlaceTarget(b, b_x, b_y);
      Draw();
      ASSERT_EQ(At(160, 100), kColourTarget);
      bool b_painted = false;
      for (int x = 180; x < kScreenWidth; ++x) {
        for (int y = 0; y < kScreenHeight; ++y) b_painted = b_painted || At(x, y) == kColourTarget;
      }
      ASSERT_TRUE(b_painted);
      EXPECT_EQ(state().seen_target, a);
    }
  }
}

// Targets painted elsewhere, also in column 160 below the crosshair, leave seen_target as it was.
TEST_P(RenderTest, TargetsAwayFromTheCrosshairLeaveSeenTarget) {
  PlaceTarget(0, 65000, 65000 - 4600);  // samples 22..24 of column 160, rows 168..190
  PlaceTarget(1, 65000 + 30 * 27, 65000 - 30 * 198);
  state().seen_target = 2;
  Draw();
  EXPECT_EQ(At(160, 175), kColourTarget);
  EXPECT_NE(At(160, 100), kColourTarget);
  EXPECT_EQ(state().seen_target, 2);
}

// The boxes are made from the positions at the start of the frame, whatever they held before.
TEST_P(RenderTest, BoxesAreRefreshedBeforeAnyRay) {
  const TargetBox at_crosshair{65000 - 300, 65000 + 300, 56800 - 300, 56800 + 300};
  {
    SCOPED_TRACE("target at the crosshair, stale box elsewhere");
    PlaceTarget(0, 65000, 56800);
    world().targets.boxes[0] = {0, 600, 0, 600};
    state().seen_target = 2;
    Draw();
    EXPECT_EQ(At(160, 100), kColourTarget);
    EXPECT_EQ(state().seen_target, 0);
    const TargetBox& box = world().targets.boxes[0];
    EXPECT_EQ(box.xmin, at_crosshair.xmin);
    EXPECT_EQ(box.xmax, at_crosshair.xmax);
    EXPECT_EQ(box.ymin, at_crosshair.ymin);
    EXPECT_EQ(box.ymax, at_crosshair.ymax);
  }
  {
    SCOPED_TRACE("target parked, stale box at the crosshair");
    Reset();
    world().targets.boxes[0] = at_crosshair;
    state().seen_target = 2;
    Draw();
    EXPECT_EQ(At(160, 100), 0);
    EXPECT_EQ(state().seen_target, 2);
    EXPECT_EQ(world().targets.boxes[0].xmax, 300);
  }
}

// The sample that crosses below 10000 is still drawn, from cell index 0, whose map entry 0
// selects FineTile. Every other cell here carries a flat CoarseTile; FineTile stands 40 high.
// Sample 51 lies at 9900 and paints rows 6..80 of column 160 in 40; rows 0..5 are sky.
TEST_P(RenderTest, TheSampleBelow10000UsesFineTileFromCellZero) {
  struct Case {
    int16_t heading;
    int32_t x, y;
  };
  const Case cases[] = {{0, 65000, 20100}, {450, 20100, 65000}};
  for (const Case& c : cases) {
    SCOPED_TRACE("heading " + std::to_string(c.heading));
    Reset();
    SetFlat(0, 40, 0);
    SetCoarseCells([](int row, int col) { return row != 0 && col != 0; });
    for (size_t i = 0; i < kMapGridSize; ++i) world().map_grid[0][i] = world().map_grid[i][0] = 0;
    state().heading = c.heading;
    state().player_x = c.x;
    state().player_y = c.y;
    Draw();
    EXPECT_EQ(At(160, 6), 40);
    EXPECT_EQ(At(160, 80), 40);
    EXPECT_EQ(At(160, 81), 0);
    EXPECT_EQ(At(160, 5), kColourSky);
  }
}

// A sample exactly at 10000 or 120000 does not end the ray: the next sample is still taken, and
// here it is the tall one. Low edge: from y 20200 sample 51 lies at 10000 (cell row 1, flat) and
// sample 52 at 9800 (cell row 0, FineTile 40 high). High edge (heading 900, the ray running
// towards +y): from y 109800 sample 51 lies at 120000 (texel row 0 of cell row 12) and sample
// 52 at 120200 (texel row 2), where that cell's CoarseTile stands 40 high.
TEST_P(RenderTest, ASampleExactlyOnTheRayBoundsDoesNotEndTheRay) {
  {
    SCOPED_TRACE("at 10000");
    SetFlat(0, 40, 0);
    SetCoarseCells([](int row, int col) { return row != 0 && col != 0; });
    for (size_t i = 0; i < kMapGridSize; ++i) world().map_grid[0][i] = world().map_grid[i][0] = 0;
    state().player_y = 20200;
    Draw();
    EXPECT_EQ(At(160, 40), 40);
  }
  {
    SCOPED_TRACE("at 120000");
    Reset();
    for (size_t r = 0; r < kTileSize; ++r) world().coarse_tile[r].fill(r >= 2 ? int16_t{40} : int16_t{0});
    ASSERT_TRUE(fixture::RebuildCache(game()));
    SetCoarseCells([](int row, int) { return row == 12; });
    state().heading = 900;
    state().player_y = 109800;
    Draw();
    EXPECT_EQ(At(160, 40), 40);
    EXPECT_EQ(At(160, 79), 0);  // sample 51, flat
  }
}

// Two worlds drawn side by side; `same_layout` says whether every pixel is sky (or unwritten)
// in both or ground in both, `offset` how much world B's ground colour exceeds A's there.
struct Comparison {
  bool same_layout = true;
  bool offset_everywhere = true;
  int ground_pixels = 0;
};

Comparison Compare(const Game& a, const Game& b, int offset) {
  Comparison result;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const int pa = Pixel(a, x, y);
      const int pb = Pixel(b, x, y);
      const bool ground_a = pa != kColourSky && pa != kMarker;
      const bool ground_b = pb != kColourSky && pb != kMarker;
      if (ground_a != ground_b || (!ground_a && pa != pb)) {
        result.same_layout = false;
      } else if (ground_a) {
        ++result.ground_pixels;
        if (pb != pa + offset) result.offset_everywhere = false;
      }
    }
  }
  return result;
}

// A bumpy world (mixed tiles from the real layout) and the same world with the height map 10
// higher. Modes 4, 7 and 8 take their height from the tiles alone: same rows, colours 10 higher.
// In the modes that use the ground the relief rises and the rows move.
TEST_P(RenderTest, ModesFourSevenAndEightTakeOnlyGroundColour) {
  struct Case {
    int mode;
    bool same_layout;
  };
  const Case cases[] = {{4, true}, {7, true}, {8, true}, {1, false}, {3, false}, {5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    std::array<std::unique_ptr<Game>, 2> worlds;
    for (int raise = 0; raise <= 1; ++raise) {
      auto g = fixture::MakeFlatGame();
      LoadMapGrid(g->world.map_grid);
      for (size_t r = 0; r < kTileSize; ++r) {
        for (size_t col = 0; col < kTileSize; ++col) {
          g->world.fine_tile[r][col] = static_cast<int16_t>((r * 5 + col * 3) % 21);
          g->world.coarse_tile[r][col] = static_cast<int16_t>((r + 2 * col) % 17);
          g->world.height_map[r][col] = static_cast<int16_t>(4 + (r * 7 + col * 11) % 11 + 10 * raise);
        }
      }
      ASSERT_TRUE(fixture::RebuildCache(*g));
      g->state.player_x = 50000;
      g->state.player_y = 50000;
      g->state.heading = 300;
      g->state.vertical_offset = 60;
      g->state.view_mode = static_cast<int16_t>(c.mode);
      fixture::DrawFrame(*g, GetParam());
      worlds[static_cast<size_t>(raise)] = std::move(g);
    }
    const Comparison cmp = Compare(*worlds[0], *worlds[1], 10);
    EXPECT_EQ(cmp.same_layout, c.same_layout);
    if (c.same_layout) {
      EXPECT_TRUE(cmp.offset_everywhere);
      EXPECT_GT(cmp.ground_pixels, 1000);
    }
  }
}

// Mode 5's height is HalfTable[ground] + tile: flat worlds of equal height under that rule draw
// the same rows, with the colours apart by the difference of ground + tile. HalfTable rounds
// halves to even: 7 gives 4, 5 gives 2.
TEST_P(RenderTest, ModeFiveHalvesTheGroundThroughHalfTable) {
  struct Case {
    int mode;
    int16_t ground_a, tile_a, ground_b, tile_b;
    bool same_layout;
  };
  const Case cases[] = {
      {5, 7, 0, 0, 4, true},   {5, 5, 0, 0, 2, true}, {5, 14, 3, 0, 10, true}, {5, 8, 1, 2, 4, true},
      {8, 7, 0, 0, 4, false},  // mode 8 ignores the ground: the heights differ
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + ", ground/tile " + std::to_string(c.ground_a) + "/" +
                 std::to_string(c.tile_a) + " against " + std::to_string(c.ground_b) + "/" +
                 std::to_string(c.tile_b));
    std::array<std::unique_ptr<Game>, 2> worlds;
    for (int i = 0; i < 2; ++i) {
      auto g = fixture::MakeFlatGame();
      fixture::Fill(g->world.height_map, i == 0 ? c.ground_a : c.ground_b);
      fixture::Fill(g->world.fine_tile, i == 0 ? c.tile_a : c.tile_b);
      ASSERT_TRUE(fixture::RebuildCache(*g));
      g->state.view_mode = static_cast<int16_t>(c.mode);
      g->state.vertical_offset = 10;
      fixture::DrawFrame(*g, GetParam());
      worlds[static_cast<size_t>(i)] = std::move(g);
    }
    const Comparison cmp = Compare(*worlds[0], *worlds[1], (c.ground_b + c.tile_b) - (c.ground_a + c.tile_a));
    EXPECT_EQ(cmp.same_layout, c.same_layout);
    if (c.same_layout) {
      EXPECT_TRUE(cmp.offset_everywhere);
    }
  }
}

TEST(RenderViewTest, AModeOutsideOneToEightDrawsNothing) {
  for (const int16_t mode : {int16_t{0}, int16_t{9}, int16_t{-1}}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    auto g = fixture::MakeFlatGame();
    g->state.view_mode = mode;
    RenderView(g->state, g->tables, g->world, g->machine.screen);
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) ASSERT_EQ(Pixel(*g, x, y), kMarker);
    }
  }
}

// The frame loop's caster and the reference, side by side on generated worlds, over positions,
// headings, horizons and modes, with targets in view: the same pixels, seen_target and boxes.
TEST(CasterAgreementTest, FrameLoopCasterDrawsTheReferenceFrame) {
  struct View {
    int32_t x, y;
    int16_t heading, offset;
  };
  const View views[] = {
      {50000, 50000, 0, 1},        {20001, 109999, 1234, -100}, {109999, 20001, 450, 200},
      {65432, 54321, 1799, 77},    {30000, 100000, 1350, 150},  {88888, 33333, 901, -37},
      {20001, 20001, 225, 0},      {109999, 109999, 1575, 199},
  };
  for (const uint32_t seed : {12345u, 777u, 4242u}) {
    auto base = fixture::MakeStartedGame(seed);
    ASSERT_TRUE(base->world.cast_cache.ready);
    for (const View& v : views) {
      for (int mode = 1; mode <= 8; ++mode) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", view (" + std::to_string(v.x) + "," + std::to_string(v.y) +
                     ") heading " + std::to_string(v.heading) + " offset " + std::to_string(v.offset) + ", mode " +
                     std::to_string(mode));
        std::array<std::unique_ptr<Game>, 2> g = {std::make_unique<Game>(*base), std::make_unique<Game>(*base)};
        for (auto& game : g) {
          GameState& s = game->state;
          s.player_x = v.x;
          s.player_y = v.y;
          s.heading = v.heading;
          s.vertical_offset = v.offset;
          s.view_mode = static_cast<int16_t>(mode);
          s.seen_target = 1;
          // Targets ahead of the player, one straddling the crosshair's distance.
          Targets& t = game->world.targets;
          for (int i = 0; i < 3; ++i) {
            const int32_t d = 4000 + 3000 * i;
            t.targets[static_cast<size_t>(i)].x = v.x - d * game->tables.StepX[v.heading + 40 * (i - 1)] / 1000;
            t.targets[static_cast<size_t>(i)].y = v.y - d * game->tables.StepY[v.heading + 40 * (i - 1)] / 1000;
          }
          uint8_t* p = game->machine.screen.pixels();
          for (int k = 0; k < kFramebufferSize; ++k) p[k] = static_cast<uint8_t>(k * 7 + 3);
        }
        fixture::DrawFrame(*g[0], Caster::kFrameLoop);
        fixture::DrawFrame(*g[1], Caster::kReference);
        EXPECT_TRUE(g[0]->machine.screen.framebuffer() == g[1]->machine.screen.framebuffer());
        EXPECT_EQ(g[0]->state.seen_target, g[1]->state.seen_target);
        for (size_t i = 0; i < 3; ++i) {
          EXPECT_EQ(g[0]->world.targets.boxes[i].xmin, g[1]->world.targets.boxes[i].xmin);
          EXPECT_EQ(g[0]->world.targets.boxes[i].ymax, g[1]->world.targets.boxes[i].ymax);
        }
      }
    }
  }
}

}  // namespace
}  // namespace voxflight
