// Tests of the world generator: tile textures, height map, map grid and targets.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "platform/screen.h"
#include "tables/random.h"
#include "world/height_map.h"
#include "world/map_grid.h"
#include "world/targets.h"
#include "world/tile_texture.h"

namespace voxflight {
namespace {

// The row comes first here, while screen calls take x first. Both indices must lie in 0 to
// kTileSize - 1: a negative one turns into a huge unsigned index in the cast.
int16_t At(const TileTexture& t, int row, int column) {
  return t[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

// A screen in the 320x200 mode with every pixel set, so that nothing built on it can lean on a
// cleared screen.
std::unique_ptr<Screen> DirtyScreen(int seed) {
  // The value depends on x, y and the seed, so neighbouring pixels differ and two seeds give two
  // different pictures. Seed 5 puts 1 * 7 + 2 * 13 + 5 = 38 at x 1, y 2.
  auto screen = std::make_unique<Screen>();
  screen->SetGraphicsMode();
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) screen->SetPixel(x, y, (x * 7 + y * 13 + seed) % 256);
  }
  return screen;
}

// --- Tile textures ---

class TileTextureTest : public ::testing::Test {
 protected:
  // GoogleTest runs this once before the first test of the suite, so the textures are built a
  // single time and shared. The tests must therefore treat them as read-only, or their results
  // would depend on the order they run in.
  static void SetUpTestSuite() {
    fine = new TileTexture();
    coarse = new TileTexture();
    auto screen = std::make_unique<Screen>();
    screen->SetGraphicsMode();
    BuildTileTextures(*screen, *fine, *coarse);
  }
  static void TearDownTestSuite() {
    delete fine;
    delete coarse;
  }
  // Static because the suite-wide set-up and tear-down are static. The suite owns both objects:
  // allocated in SetUpTestSuite, freed in TearDownTestSuite.
  static TileTexture* fine;
  static TileTexture* coarse;
};
TileTexture* TileTextureTest::fine = nullptr;
TileTexture* TileTextureTest::coarse = nullptr;

TEST_F(TileTextureTest, FineTileRow64RisesByOneToTheCentreAndFallsBack) {
  for (int c = 0; c < kTileSize; ++c) {
    // Columns 64 and 65 both reach 65, and the fall mirrors the rise through c and 129 - c:
    // columns 2 and 127 both hold 3. Column 1 breaks the c + 1 rule with 3, so the value 2 does
    // not occur in this row.
    const int want = c == 0 ? 1 : c == 1 ? 3 : c <= 64 ? c + 1 : 130 - c;
    EXPECT_EQ(At(*fine, 64, c), want) << "column " << c;
  }
}

TEST_F(TileTextureTest, CoarseTileRow64RisesInBandsOfFiveColumns) {
  for (int c = 0; c < kTileSize; ++c) {
    // The fold lets one formula serve both halves. Column 12 gives (12 - 7) / 5 + 2 = 3 by integer
    // division; column 122 folds to 7 and gives 2, while column 123 folds to 6 and stays at the
    // background 1.
    const int left = c <= 64 ? c : 129 - c;  // the dome is symmetric about columns 64 and 65
    const int want = left < 7 ? 1 : std::min(13, (left - 7) / 5 + 2);
    EXPECT_EQ(At(*coarse, 64, c), want) << "column " << c;
  }
  // Spot checks at the band edges: 2 in 7..11, 3 in 12..16, 13 in 62..67.
  EXPECT_EQ(At(*coarse, 64, 6), 1);
  EXPECT_EQ(At(*coarse, 64, 7), 2);
  EXPECT_EQ(At(*coarse, 64, 11), 2);
  EXPECT_EQ(At(*coarse, 64, 12), 3);
  EXPECT_EQ(At(*coarse, 64, 61), 12);
  EXPECT_EQ(At(*coarse, 64, 62), 13);
  EXPECT_EQ(At(*coarse, 64, 67), 13);
  EXPECT_EQ(At(*coarse, 64, 68), 12);
  EXPECT_EQ(At(*coarse, 64, 122), 2);
  EXPECT_EQ(At(*coarse, 64, 123), 1);
}

TEST_F(TileTextureTest, CentreTexelsPeakAt65And13) {
  // The tile has an even number of rows and columns, so its middle is a block of two by two texels
  // and not a single one.
  for (const int row : {64, 65}) {
    for (const int column : {64, 65}) {
      EXPECT_EQ(At(*fine, row, column), 65) << row << ", " << column;
      EXPECT_EQ(At(*coarse, row, column), 13) << row << ", " << column;
    }
  }
}

TEST_F(TileTextureTest, NeitherTextureKeepsTheCentreSquareColour) {
  for (int r = 0; r < kTileSize; ++r) {
    for (int c = 0; c < kTileSize; ++c) {
      // 66 is one above the fine texture's peak of 65, so a texel left at that colour would stand
      // out as a spike. ASSERT stops at the first such texel instead of reporting a whole area.
      ASSERT_NE(At(*fine, r, c), 66) << r << ", " << c;
      ASSERT_NE(At(*coarse, r, c), 66) << r << ", " << c;
    }
  }
}

TEST_F(TileTextureTest, FineTileBackgroundBorderAndOutermostRing) {
  for (int c = 0; c < kTileSize; ++c) {
    // The ring spans rows 12 to 117 but columns 1 to 127, so it is wider than it is tall. The rows
    // mirror through r and 129 - r, as 12 and 117 do; the mirror of column 1 would be column 128,
    // just outside the tile.
    for (int r = 0; r <= 11; ++r) ASSERT_EQ(At(*fine, r, c), 1) << r << ", " << c;
    for (int r = 118; r <= 127; ++r) ASSERT_EQ(At(*fine, r, c), 1) << r << ", " << c;
  }
  for (int r = 0; r < kTileSize; ++r) ASSERT_EQ(At(*fine, r, 0), 1) << "row " << r;

  // The background checks above would also pass on an empty tile. These two helpers close that
  // gap: they show that the outermost ring really touches the first row and column inside the
  // border. They need no capture because the textures are static members.
  const auto row_has_ring = [](int r) {
    for (int c = 0; c < kTileSize; ++c) {
      if (At(*fine, r, c) != 1) return true;
    }
    return false;
  };
  const auto column_has_ring = [](int c) {
    for (int r = 0; r < kTileSize; ++r) {
      if (At(*fine, r, c) != 1) return true;
    }
    return false;
  };
  EXPECT_TRUE(row_has_ring(12));
  EXPECT_TRUE(row_has_ring(117));
  EXPECT_TRUE(column_has_ring(1));
  EXPECT_TRUE(column_has_ring(127));
}

TEST_F(TileTextureTest, FineTileHasNoBackgroundHolesInsideItsOutermostRing) {
  for (int r = 0; r < kTileSize; ++r) {
    // Finds the first and last texel of the row that differ from the background; between them no
    // background may appear. A row without a ring leaves first at -1, and the test of first in the
    // loop below then skips it, which also keeps At from being called with column -1.
    int first = -1, last = -1;
    for (int c = 0; c < kTileSize; ++c) {
      if (At(*fine, r, c) == 1) continue;
      if (first < 0) first = c;
      last = c;
    }
    for (int c = first; first >= 0 && c <= last; ++c) ASSERT_NE(At(*fine, r, c), 1) << "hole at " << r << ", " << c;
  }
  // The same scan down the columns is not redundant. A notch cut in from the left or right edge
  // merely moves a row's first or last texel and passes the row scan, but it leaves a gap within a
  // column.
  for (int c = 0; c < kTileSize; ++c) {
    int first = -1, last = -1;
    for (int r = 0; r < kTileSize; ++r) {
      if (At(*fine, r, c) == 1) continue;
      if (first < 0) first = r;
      last = r;
    }
    for (int r = first; first >= 0 && r <= last; ++r) ASSERT_NE(At(*fine, r, c), 1) << "hole at " << r << ", " << c;
  }
}

std::set<int> Values(const TileTexture& t) {
  std::set<int> values;
  for (const auto& row : t) values.insert(row.begin(), row.end());
  return values;
}

TEST_F(TileTextureTest, ValueRanges) {
  // Comparing whole sets checks two things at once: no other value occurs, and each listed one
  // occurs at least once. The fine texture goes from background 1 straight to 3, so 2 is left out
  // on purpose; the coarse one uses 1 to 13 without a gap.
  std::set<int> fine_values = {1};
  for (int v = 3; v <= 65; ++v) fine_values.insert(v);
  std::set<int> coarse_values;
  for (int v = 1; v <= 13; ++v) coarse_values.insert(v);
  EXPECT_EQ(Values(*fine), fine_values);
  EXPECT_EQ(Values(*coarse), coarse_values);
}

TEST_F(TileTextureTest, SameOnEveryBuildWhateverTheScreenHeld) {
  // The fixture's textures came from a screen that had only been put into graphics mode. Equality
  // with a build on a patterned screen shows that the builder sets up the pixels it later reads
  // back.
  auto screen = DirtyScreen(5);
  auto fine_again = std::make_unique<TileTexture>();
  auto coarse_again = std::make_unique<TileTexture>();
  BuildTileTextures(*screen, *fine_again, *coarse_again);
  EXPECT_TRUE(*fine_again == *fine);
  EXPECT_TRUE(*coarse_again == *coarse);
}

TEST(CaptureSquareTest, RowsComeFromScreenRowsAndColumnsFromScreenColumns) {
  auto screen = std::make_unique<Screen>();
  screen->SetGraphicsMode();
  // Row and column differ on purpose: a transposed capture would put 40 at row 5, column 2, which
  // is checked to be 0 below.
  screen->SetPixel(5, 2, 40);    // column 5, row 2
  screen->SetPixel(127, 0, 41);  // last captured column
  screen->SetPixel(0, 127, 42);  // last captured row
  screen->SetPixel(128, 0, 43);  // outside the square
  screen->SetPixel(0, 128, 44);
  auto grid = std::make_unique<TileTexture>();
  CaptureSquare(*screen, *grid);
  EXPECT_EQ(At(*grid, 2, 5), 40);
  EXPECT_EQ(At(*grid, 5, 2), 0);
  EXPECT_EQ(At(*grid, 0, 127), 41);
  EXPECT_EQ(At(*grid, 127, 0), 42);
  // The count catches what the single lookups cannot: a capture one column or row too wide, or one
  // with a wrong row stride, could bring in the 43 or the 44 at some other texel. It relies on the
  // pixels not set here being 0.
  int nonzero = 0;
  for (const auto& row : *grid) nonzero += static_cast<int>(std::count_if(row.begin(), row.end(), [](int16_t v) { return v != 0; }));
  EXPECT_EQ(nonzero, 3);
}

// --- Height map ---

std::unique_ptr<TileTexture> HillsMap(const std::vector<Hill>& hills) {
  // The starting pattern is not the ground level, so maps whose untouched texels read 4 also prove
  // that DrawHills repaints the square before it draws.
  auto screen = DirtyScreen(11);
  DrawHills(*screen, hills);
  auto map = std::make_unique<TileTexture>();
  CaptureSquare(*screen, *map);
  return map;
}

// Builds a map from a given generator state and, when `after` is given, copies the generator out
// so that a caller can see how many numbers were drawn. The check that the screen ends up all 0
// runs here, so each test that uses this helper makes it too.
std::unique_ptr<TileTexture> BuiltHeightMap(uint32_t state, Random* after = nullptr) {
  auto screen = DirtyScreen(3);
  Random rng;
  rng.set_state(state);
  auto map = std::make_unique<TileTexture>();
  BuildHeightMap(*screen, rng, *map);
  for (const uint8_t p : screen->framebuffer()) EXPECT_EQ(p, 0) << "screen not cleared afterwards";
  if (after != nullptr) *after = rng;
  return map;
}

TEST(HeightMapTest, ValuesLieIn4To14AndRepeatForOneGeneratorState) {
  const auto map = BuiltHeightMap(123456);
  // The starting values lie outside the possible range, so the first row replaces both. The
  // explicit <int> is needed because the texels are int16_t and std::min and std::max deduce a
  // single type.
  int lowest = 99, highest = -99;
  for (const auto& row : *map) {
    lowest = std::min<int>(lowest, *std::min_element(row.begin(), row.end()));
    highest = std::max<int>(highest, *std::max_element(row.begin(), row.end()));
  }
  EXPECT_EQ(lowest, 4);
  EXPECT_LE(highest, 14);
  EXPECT_GE(highest, 12);  // 501 hills practically always bring a peak this high

  EXPECT_TRUE(*BuiltHeightMap(123456) == *map);
  // A neighbouring state must give another map; without this, a builder that ignored its generator
  // would pass the repeat check.
  EXPECT_FALSE(*BuiltHeightMap(123457) == *map);
}

TEST(HeightMapTest, ConsumesExactly1503DrawsThreePerHillInXYPeakOrder) {
  constexpr uint32_t kState = 4529678;
  Random after;
  const auto map = BuiltHeightMap(kState, &after);

  Random expected;
  expected.set_state(kState);
  std::vector<Hill> hills(kHillCount);
  for (Hill& h : hills) {
    // Separate statements fix the order of the draws; as arguments of one call their order would
    // be unspecified. The scaling gives positions from 0 to 127 and peaks from 4 to 14: a draw of
    // 0.25 becomes 31.75, so position 32, and as a peak 6.5, which rounds to the even 6.
    const double u1 = expected.Next();
    const double u2 = expected.Next();
    const double u3 = expected.Next();
    h.x = static_cast<int16_t>(std::nearbyint(u1 * 127));
    h.y = static_cast<int16_t>(std::nearbyint(u2 * 127));
    h.peak = static_cast<int16_t>(std::nearbyint(u3 * 10 + 4));
  }
  // Equal states show that the builder drew exactly as many numbers as the loop above. The map
  // comparison then shows that they were used in the same order, and that the different patterns
  // under the two helpers' screens had no effect.
  EXPECT_EQ(after.state(), expected.state());
  EXPECT_TRUE(*HillsMap(hills) == *map);
}

// Every texel of the map is 4 except the listed ones.
void ExpectGroundExcept(const TileTexture& map, const std::vector<std::array<int, 3>>& raised) {
  // The triples are row, column, value, the reverse of a Hill's x, y order: the hill {127, 30, 5}
  // is expected at {30, 127, 5}. An empty list expects bare ground everywhere.
  auto want = std::make_unique<TileTexture>();
  for (auto& row : *want) row.fill(4);
  for (const auto& [r, c, v] : raised) (*want)[static_cast<size_t>(r)][static_cast<size_t>(c)] = static_cast<int16_t>(v);
  for (int r = 0; r < kTileSize; ++r) {
    for (int c = 0; c < kTileSize; ++c) EXPECT_EQ(At(map, r, c), At(*want, r, c)) << "texel " << r << ", " << c;
  }
}

TEST(DrawHillsTest, PeakFourChangesNothing) {
  // A peak of 4 equals the ground level, so the hill is drawn without raising a texel. The second
  // case repeats this at two opposite corners, where the wrapped copies come into play.
  ExpectGroundExcept(*HillsMap({{64, 64, 4}}), {});
  ExpectGroundExcept(*HillsMap({{0, 0, 4}, {127, 127, 4}}), {});
}

TEST(DrawHillsTest, PeakFiveGivesTheCentreAndItsRightNeighbour) {
  // Only the ring of radius 0 stands above the ground here, since the next one out would have
  // level 4. The hill's copy one column to the right supplies the second texel.
  ExpectGroundExcept(*HillsMap({{64, 64, 5}}), {{64, 64, 5}, {64, 65, 5}});
  // At column 127 the right-hand pixel is the copy one column over, at column 0.
  ExpectGroundExcept(*HillsMap({{127, 30, 5}}), {{30, 127, 5}, {30, 0, 5}});
}

TEST(DrawHillsTest, HillAtColumnZeroAlsoShowsAtTheRightEdge) {
  const auto map = HillsMap({{0, 64, 10}});
  for (int c = 0; c < kTileSize; ++c) {
    // Rings of radius 0..5 at levels 10..5 around columns 0 and 1, and around 128 and 129.
    const int want = c <= 1 ? 10 : c <= 6 ? 11 - c : c <= 122 ? 4 : c - 118;
    // Column 6 is 5 away from column 1 and holds 11 - 6 = 5. Column 127 is 1 away from the wrapped
    // centre at 128 and holds 127 - 118 = 9.
    EXPECT_EQ(At(*map, 64, c), want) << "column " << c;
  }
  for (int r = 0; r < kTileSize; ++r) {
    for (int c = 7; c <= 122; ++c) ASSERT_EQ(At(*map, r, c), 4) << r << ", " << c;
  }
  EXPECT_GT(At(*map, 60, 127), 4);  // the wrapped part is a ring, not just one row
}

TEST(DrawHillsTest, HillAtColumn127ShowsAtColumnZeroThroughItsShiftedCopy) {
  const auto map = HillsMap({{127, 64, 10}});
  for (int c = 0; c < kTileSize; ++c) {
    // The shifted copy is centred at column 128, which wraps to column 0 and puts the full 10
    // there. Going outward, column 5 holds 10 - 5 = 5 on one side and column 122 holds 122 - 117 =
    // 5 on the other.
    const int want = c <= 5 ? 10 - c : c >= 122 ? c - 117 : 4;
    EXPECT_EQ(At(*map, 64, c), want) << "column " << c;
  }
  for (int r = 0; r < kTileSize; ++r) {
    for (int c = 6; c <= 121; ++c) ASSERT_EQ(At(*map, r, c), 4) << r << ", " << c;
  }
}

TEST(DrawHillsTest, HillAtRow125AlsoShowsNearRowZero) {
  const auto map = HillsMap({{64, 125, 10}});
  // The copy 128 rows up is centred at row -3; its rings of radius 4 and 5 reach rows 0 and 1.
  EXPECT_EQ(At(*map, 0, 64), 6);
  EXPECT_EQ(At(*map, 1, 64), 5);
  for (int r = 2; r <= 120; ++r) {
    for (int c = 0; c < kTileSize; ++c) ASSERT_EQ(At(*map, r, c), 4) << r << ", " << c;
  }
  // Rings are flatter than they are wide: the one of radius 5 reaches 4 rows from the centre, from
  // 125 up to 121, and the one of radius 4 reaches 3. That is why row 0, which is 3 rows from the
  // copy at -3, holds 6 and not 7.
  EXPECT_EQ(At(*map, 121, 64), 5);
  EXPECT_EQ(At(*map, 125, 64), 10);
  EXPECT_EQ(At(*map, 125, 65), 10);
}

// With the copies the square behaves as one tile of an endless plane: a hill anywhere, also on
// an edge or a corner, gives the map of a hill in the middle shifted round cyclically.
TEST(DrawHillsTest, WrapsAroundLikeATiledPlane) {
  // The highest peak the generator can produce gives the widest hill, and so the longest reach
  // across the edges.
  constexpr int16_t kPeak = 14;
  const auto middle = HillsMap({{64, 64, kPeak}});
  const std::array<std::array<int16_t, 2>, 14> places = {{{0, 0},    {127, 127}, {127, 0},  {0, 127},  {1, 126},
                                                          {126, 1},  {64, 0},    {64, 127}, {0, 64},   {127, 64},
                                                          {5, 123},  {123, 5},   {2, 2},    {125, 125}}};
  for (const auto& [x, y] : places) {
    SCOPED_TRACE(::testing::Message() << "hill at column " << x << ", row " << y);
    const auto map = HillsMap({{x, y, kPeak}});
    for (int r = 0; r < kTileSize; ++r) {
      for (int c = 0; c < kTileSize; ++c) {
        // Maps a texel back to its place around the centred hill. With y = 127 and r = 0 this is
        // (0 - 63 + 256) % 128 = 65, one row below the middle, just as row 0 lies one row below
        // 127 on the tiled plane. The added 2 * kTileSize keeps the dividend positive; % would
        // otherwise give a negative index.
        const int from_r = (r - (y - 64) + 2 * kTileSize) % kTileSize;
        const int from_c = (c - (x - 64) + 2 * kTileSize) % kTileSize;
        ASSERT_EQ(At(*map, r, c), At(*middle, from_r, from_c)) << "texel " << r << ", " << c;
      }
    }
  }
}

TEST(DrawHillsTest, CrossingRingsTakeTheHigherLevelInEitherOrder) {
  const Hill a{40, 64, 12};
  const Hill b{46, 62, 9};
  const auto only_a = HillsMap({a});
  const auto only_b = HillsMap({b});
  const auto ab = HillsMap({a, b});
  const auto ba = HillsMap({b, a});
  // Plain overdrawing would let the later hill cut its lower rings into the earlier one, so the
  // two orders would differ. The comparison with the single-hill maps below then fixes which level
  // must win.
  EXPECT_TRUE(*ab == *ba);
  int both_raised = 0;
  for (int r = 0; r < kTileSize; ++r) {
    for (int c = 0; c < kTileSize; ++c) {
      ASSERT_EQ(At(*ab, r, c), std::max(At(*only_a, r, c), At(*only_b, r, c))) << r << ", " << c;
      // Counts the texels where both hills rise above the ground. If the hills were moved apart,
      // the maximum check would still pass without testing a crossing, so the count must not be
      // zero.
      both_raised += At(*only_a, r, c) > 4 && At(*only_b, r, c) > 4 ? 1 : 0;
    }
  }
  EXPECT_GT(both_raised, 0) << "the fixture's hills do not overlap";
}

// --- Map grid ---

// The cells are looked up row by y and column by x, inside an empty border; which tile each
// cell holds is what the golden flights' pictures show.
TEST(MapGridTest, RowsFromYAndColumnsFromXInsideAnEmptyBorder) {
  MapGrid grid{};
  LoadMapGrid(grid);
  for (int r = 0; r < kMapGridSize; ++r) {
    for (int c = 0; c < kMapGridSize; ++c) {
      const bool border = r == 0 || r == kMapGridSize - 1 || c == 0 || c == kMapGridSize - 1;
      const int16_t cell = grid[static_cast<size_t>(r)][static_cast<size_t>(c)];
      // Comparing the two conditions checks both directions: border cells are empty, and cells
      // inside the border are not.
      EXPECT_EQ(cell == 0, border) << "row " << r << " column " << c;
    }
  }

  struct Lookup {
    int32_t x;
    int32_t y;
    int value;
    bool coarse;
  };
  const Lookup lookups[] = {
      {60000, 20000, 8, true},   // row 2, column 6; not row 6, column 2 (7)
      {50000, 50000, 6, false},  // the start position: row 5, column 5
      {60000, 50000, 8, true},   // its neighbour to the east
      {5000, 5000, 0, false},    // the border
      {129999, 129999, 9, true},  // row 12, column 12, the last inside the field
      {130000, 130000, 0, false},
  };
  for (const Lookup& l : lookups) {
    // Integer division picks the cell: 129999 / 10000 is 12, still inside the field, and 130000 /
    // 10000 is 13, the border. The row comes from y, so x and y must not be swapped here.
    const int16_t v = grid[static_cast<size_t>(l.y / kCellSize)][static_cast<size_t>(l.x / kCellSize)];
    EXPECT_EQ(v, l.value) << "(" << l.x << ", " << l.y << ")";
    EXPECT_EQ(UsesCoarseTile(v), l.coarse) << "(" << l.x << ", " << l.y << ")";
  }
}

TEST(MapGridTest, ThresholdBetweenSixAndSeven) {
  // Both sides of the threshold are tested, along with the empty border value 0, which counts as
  // fine.
  EXPECT_FALSE(UsesCoarseTile(6));
  EXPECT_TRUE(UsesCoarseTile(7));
  EXPECT_FALSE(UsesCoarseTile(0));
  EXPECT_FALSE(UsesCoarseTile(1));
  EXPECT_TRUE(UsesCoarseTile(15));
}

// --- Targets ---

// The generator state after which the k-th draw (from 1) leaves the generator at `state`, that
// is, returns state / 2^24. The step's multiplier is odd, so it can be undone modulo 2^24.
uint32_t StateBeforeDraw(int k, uint32_t state) {
  // A draw computes s * 214013 + 2531011 modulo 2^24, so undoing it subtracts first and then
  // multiplies by the inverse. State 2531011, for example, goes back to 0.
  constexpr uint64_t kInverse = 11743573;  // 214013 * 11743573 = 1 mod 2^24
  static_assert((214013ull * kInverse) % 16777216ull == 1);
  uint64_t s = state;
  // Adding 2^24 before the subtraction avoids unsigned wrap-around for small states. The product
  // of two numbers below 2^24 stays below 2^48 and fits in 64 bits. With k = 0 the state comes
  // back unchanged.
  for (int i = 0; i < k; ++i) s = ((s + 16777216ull - 2531011ull) % 16777216ull) * kInverse % 16777216ull;
  return static_cast<uint32_t>(s);
}

TEST(TargetsTest, CreatedFromFourDrawsEachByHand) {
  // From the start state the first four values are 1547971, 5541498, 7297877 and 1712324 / 2^24:
  // x = 0.0922663 * 70000 + 30000 = 36458.64, y = 0.3302990 * 70000 + 30000 = 53120.93,
  // dx = 200 - 0.4349874 * 400 = 26.005 (slow, so +50), dy = 200 - 0.1020625 * 400 = 159.17.
  Random rng;
  Targets t;
  CreateTargets(t, 0, rng);
  EXPECT_EQ(t.targets[0].x, 36459);
  EXPECT_EQ(t.targets[0].y, 53121);
  EXPECT_EQ(t.targets[0].dx, 50);
  EXPECT_EQ(t.targets[0].dy, 159);
  // The generator rests on the fourth value, so creating one target took exactly four draws.
  EXPECT_EQ(rng.state(), 1712324u);
}

TEST(TargetsTest, CreatesEveryTargetInIndexOrderFromTheSequence) {
  constexpr uint32_t kState = 987654;
  Random rng;
  rng.set_state(kState);
  Targets t;
  // The second argument is the index of the last target, not a count: 2 creates slots 0, 1 and 2.
  CreateTargets(t, 2, rng);

  Random expected;
  expected.set_state(kState);
  for (size_t i = 0; i <= 2; ++i) {
    SCOPED_TRACE(::testing::Message() << "target " << i);
    // The initialisers of one declaration are evaluated from left to right, so the draws keep the
    // order x, y, dx, dy.
    const double u1 = expected.Next(), u2 = expected.Next(), u3 = expected.Next(), u4 = expected.Next();
    // Both bounds are strict, so -50 and 50 themselves are kept, and a slow negative speed turns
    // positive: -49 becomes 50. The value passed in is already rounded, so -49.6 counts as -50 and
    // stays.
    const auto slow_to_50 = [](int32_t v) { return v > -50 && v < 50 ? 50 : v; };
    EXPECT_EQ(t.targets[i].x, std::nearbyint(u1 * 70000 + 30000));
    EXPECT_EQ(t.targets[i].y, std::nearbyint(u2 * 70000 + 30000));
    EXPECT_EQ(t.targets[i].dx, slow_to_50(static_cast<int32_t>(std::nearbyint(200 - u3 * 400))));
    EXPECT_EQ(t.targets[i].dy, slow_to_50(static_cast<int32_t>(std::nearbyint(200 - u4 * 400))));
    EXPECT_GE(t.targets[i].x, 30000);
    EXPECT_LE(t.targets[i].x, 100000);
  }
  EXPECT_EQ(rng.state(), expected.state());
  for (size_t i = 3; i < kTargetSlots; ++i) {
    EXPECT_EQ(t.targets[i].x, 0) << "slot " << i;
    EXPECT_EQ(t.targets[i].dx, 0) << "slot " << i;
  }
}

TEST(TargetsTest, SlowCreatedSpeedsBecomePlusFifty) {
  struct Case {
    // For example, 6291456 / 2^24 is 0.375, which gives 200 - 150 = 50.
    uint32_t state;  // the generator state of the speed's draw
    int32_t raw;     // 200 - u * 400, rounded
    int32_t want;
  };
  const Case cases[] = {
      {10443817, -49, 50}, {10485760, -50, -50}, {10527703, -51, -51}, {6333399, 49, 50},
      {6291456, 50, 50},   {6249513, 51, 51},    {8388608, 0, 50},     {16777215, -200, -200},
      {0, 200, 200},
  };
  for (const Case& c : cases) {
    // The third draw feeds dx and the fourth feeds dy. Rewinding the generator by that many steps
    // makes the chosen state land on the wanted speed.
    for (const int draw : {3, 4}) {
      SCOPED_TRACE(::testing::Message() << "raw " << c.raw << (draw == 3 ? " as dx" : " as dy"));
      Random rng;
      rng.set_state(StateBeforeDraw(draw, c.state));
      Targets t;
      CreateTargets(t, 0, rng);
      // These steps check the test's own data: that the rewound state really leads to the listed
      // one, and that the listed state gives the listed raw speed. A mistake in the table stops
      // here and is not taken for a fault in CreateTargets.
      Random check;
      check.set_state(StateBeforeDraw(draw, c.state));
      for (int i = 0; i < draw; ++i) check.Next();
      ASSERT_EQ(check.state(), c.state);
      ASSERT_EQ(std::nearbyint(200 - c.state / 16777216.0 * 400), c.raw);
      EXPECT_EQ(draw == 3 ? t.targets[0].dx : t.targets[0].dy, c.want);
    }
  }
}

struct BounceCase {
  const char* name;
  Target start;
  int draws;      // random numbers the step takes
  int dx_source;  // 0: speed kept; +1 or -1: away from an edge, from draw 1; likewise dy
  int dy_source;
};
// GoogleTest finds this through argument-dependent lookup and prints the case's name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const BounceCase& c, std::ostream* os) { *os << c.name; }

class TargetBounceTest : public ::testing::TestWithParam<BounceCase> {};

TEST_P(TargetBounceTest, BouncesPastEdgesOneDrawEach) {
  const BounceCase c = GetParam();
  constexpr uint32_t kState = 4242;
  Random rng;
  rng.set_state(kState);
  Targets t;
  t.targets[0] = c.start;
  MoveTargets(t, 0, rng);

  Random expected;
  expected.set_state(kState);
  std::vector<double> draws;
  for (int i = 0; i < c.draws; ++i) draws.push_back(expected.Next());
  // The state reveals a draw taken without a bounce, which the resulting speeds alone would not
  // show.
  EXPECT_EQ(rng.state(), expected.state()) << "number of draws";

  // Steps first, then tests the new position; the position is not pulled back.
  EXPECT_EQ(t.targets[0].x, c.start.x + c.start.dx);
  EXPECT_EQ(t.targets[0].y, c.start.y + c.start.dy);
  size_t next = 0;
  // Takes the next draw only when the component bounces, so dx must be worked out before dy: with
  // both bouncing, x gets the first number and y the second. A draw of 0.5 and source -1 give
  // -(0.5 * 150 + 50) = -125. If a case lists more bounces than draws, at() throws.
  const auto speed = [&](int source, int32_t kept) -> int32_t {
    if (source == 0) return kept;
    const double magnitude = draws.at(next++) * 150 + 50;
    return static_cast<int32_t>(std::nearbyint(source * magnitude));
  };
  const int32_t want_dx = speed(c.dx_source, c.start.dx);
  const int32_t want_dy = speed(c.dy_source, c.start.dy);
  EXPECT_EQ(t.targets[0].dx, want_dx);
  EXPECT_EQ(t.targets[0].dy, want_dy);
  if (c.dx_source != 0) {
    EXPECT_TRUE(c.dx_source > 0 ? want_dx >= 50 && want_dx <= 200 : want_dx <= -50 && want_dx >= -200);
  }
  if (c.dy_source != 0) {
    EXPECT_TRUE(c.dy_source > 0 ? want_dy >= 50 && want_dy <= 200 : want_dy <= -50 && want_dy >= -200);
  }
}

// The limits 20000 and 105000 themselves still count as inside; one unit further turns the target.
// In the still_beyond case the target is already heading back, but 106000 - 60 = 105940 is still
// past the limit, so it takes another draw and another inward speed. The case names become part of
// the test names and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Edges, TargetBounceTest,
    ::testing::Values(BounceCase{"x_at_105000_keeps", {104900, 50000, 100, 50}, 0, 0, 0},
                      BounceCase{"x_at_105001_turns", {104901, 50000, 100, 50}, 1, -1, 0},
                      BounceCase{"x_at_20000_keeps", {20100, 50000, -100, 50}, 0, 0, 0},
                      BounceCase{"x_at_19999_turns", {20099, 50000, -100, 50}, 1, 1, 0},
                      BounceCase{"y_at_105000_keeps", {50000, 104900, 50, 100}, 0, 0, 0},
                      BounceCase{"y_at_105001_turns", {50000, 104901, 50, 100}, 1, 0, -1},
                      BounceCase{"y_at_20000_keeps", {50000, 20100, 50, -100}, 0, 0, 0},
                      BounceCase{"y_at_19999_turns", {50000, 20099, 50, -100}, 1, 0, 1},
                      BounceCase{"both_x_first", {104901, 20099, 100, -100}, 2, -1, 1},
                      BounceCase{"both_low_x_first", {20099, 104901, -100, 100}, 2, 1, -1},
                      BounceCase{"still_beyond_turns_again", {106000, 50000, -60, 50}, 1, -1, 0},
                      BounceCase{"inside_keeps", {60000, 60000, -200, 200}, 0, 0, 0}),
    [](const ::testing::TestParamInfo<BounceCase>& case_info) { return std::string(case_info.param.name); });

TEST(TargetsTest, BothComponentsTakeDistinctDrawsXFirst) {
  // The fixture's two draws give clearly different speeds, so a swap would show.
  constexpr uint32_t kState = 4242;
  Random probe;
  probe.set_state(kState);
  const double u1 = probe.Next();
  const double u2 = probe.Next();
  const auto dx = static_cast<int32_t>(std::nearbyint(-(u1 * 150 + 50)));
  const auto dy = static_cast<int32_t>(std::nearbyint(u2 * 150 + 50));
  // Guards the fixture: with equal magnitudes, swapped draws would go unnoticed.
  ASSERT_NE(-dx, dy);

  Random rng;
  rng.set_state(kState);
  Targets t;
  t.targets[0] = {104901, 20099, 100, -100};
  MoveTargets(t, 0, rng);
  EXPECT_EQ(t.targets[0].dx, dx);
  EXPECT_EQ(t.targets[0].dy, dy);
}

TEST(TargetsTest, TargetsMoveInIndexOrderSharingTheSequence) {
  constexpr uint32_t kState = 777;
  Random rng;
  rng.set_state(kState);
  Targets t;
  t.targets[0] = {104901, 50000, 100, 50};   // bounces: first draw
  t.targets[1] = {60000, 60000, 50, 50};     // no bounce
  t.targets[2] = {50000, 20099, 50, -100};   // bounces: second draw
  t.targets[3] = {104990, 50000, 100, 50};   // beyond last_target: untouched
  MoveTargets(t, 2, rng);

  Random expected;
  expected.set_state(kState);
  const double u1 = expected.Next();
  const double u2 = expected.Next();
  EXPECT_EQ(t.targets[0].dx, std::nearbyint(-(u1 * 150 + 50)));
  EXPECT_EQ(t.targets[1].x, 60050);
  EXPECT_EQ(t.targets[1].dx, 50);
  EXPECT_EQ(t.targets[2].dy, std::nearbyint(u2 * 150 + 50));
  // Target 3 would have crossed the edge at 105090 and taken a third draw, so its position and the
  // generator state below both show that it was left alone.
  EXPECT_EQ(t.targets[3].x, 104990);
  EXPECT_EQ(rng.state(), expected.state());
}

TEST(TargetsTest, RefreshTargetBoxesSpans300EachWay) {
  Targets t;
  t.targets[0] = {50000, 60000, 50, 50};
  t.targets[1] = {19800, 105200, -50, 50};
  t.targets[3] = {70000, 70000, 50, 50};
  // Slot 2 is within the range although no position was set for it, so its box lies around the
  // origin. Slot 3 has a position, which makes its untouched box distinguishable from a refreshed
  // one: a refresh would give an xmax of 70300.
  RefreshTargetBoxes(t, 2);
  EXPECT_EQ(t.boxes[0].xmin, 49700);
  EXPECT_EQ(t.boxes[0].xmax, 50300);
  EXPECT_EQ(t.boxes[0].ymin, 59700);
  EXPECT_EQ(t.boxes[0].ymax, 60300);
  EXPECT_EQ(t.boxes[1].xmin, 19500);
  EXPECT_EQ(t.boxes[1].ymax, 105500);
  EXPECT_EQ(t.boxes[2].xmin, -300);  // slot 2 at the origin
  EXPECT_EQ(t.boxes[3].xmax, 0);     // beyond last_target: not refreshed
}

TEST(TargetsTest, TargetAtTestsStrictlyInsideTheBox) {
  Targets t;
  t.targets[0] = {50000, 60000, 50, 50};
  t.targets[1] = {90000, 90000, 50, 50};
  t.targets[2] = {30000, 30000, 50, 50};
  RefreshTargetBoxes(t, 2);
  struct Case {
    int32_t x;
    int32_t y;
    int want;
  };
  // The box of target 0 runs from 49700 to 50300 in x and from 59700 to 60300 in y. A point on an
  // edge is outside, and one unit further in is inside.
  const Case cases[] = {
      {50000, 60000, 0},      {50300, 60000, kNoTarget}, {50299, 60000, 0},  {49700, 60000, kNoTarget},
      {49701, 60000, 0},      {50000, 59700, kNoTarget}, {50000, 60300, kNoTarget},
      {50299, 60299, 0},      {49701, 59701, 0},         {90000, 90000, 1},  {30000, 30000, 2},
      {70000, 70000, kNoTarget},
  };
  for (const Case& c : cases) EXPECT_EQ(TargetAt(t, 2, c.x, c.y), c.want) << "(" << c.x << ", " << c.y << ")";
}

TEST(TargetsTest, OverlappingBoxesGiveTheHigherIndex) {
  Targets t;
  t.targets[0] = {50000, 50000, 50, 50};
  t.targets[1] = {50200, 50000, 50, 50};
  t.targets[2] = {49800, 50350, 50, 50};
  RefreshTargetBoxes(t, 2);
  // Box 2 spans x 49500 to 50100 and y 50050 to 50650, so this point misses it, while box 1 starts
  // at x 49900. The points below use these offsets to cover the other overlaps.
  EXPECT_EQ(TargetAt(t, 2, 50100, 50000), 1);  // in 0 and 1
  EXPECT_EQ(TargetAt(t, 2, 49800, 50100), 2);  // in 0 and 2
  EXPECT_EQ(TargetAt(t, 2, 50000, 50100), 2);  // in all three
  EXPECT_EQ(TargetAt(t, 2, 49750, 49750), 0);  // in 0 alone
  // The test stops at last_target: with one target, the others' boxes do not count.
  EXPECT_EQ(TargetAt(t, 0, 50000, 50100), 0);
}

TEST(TargetsTest, BoxesKeepThePositionsOfTheirLastRefresh) {
  Targets t;
  t.targets[0] = {50000, 50000, 200, 0};
  RefreshTargetBoxes(t, 0);
  Random rng;
  // The target moves to x 50200 without a bounce, so its refreshed box would span 49900 to 50500.
  // MoveTargets does not update the boxes; until RefreshTargetBoxes runs, TargetAt goes by the old
  // span of 49700 to 50300.
  MoveTargets(t, 0, rng);
  EXPECT_EQ(TargetAt(t, 0, 49750, 50000), 0);  // old place until the next refresh
  EXPECT_EQ(TargetAt(t, 0, 50400, 50000), kNoTarget);
  RefreshTargetBoxes(t, 0);
  EXPECT_EQ(TargetAt(t, 0, 49750, 50000), kNoTarget);
  EXPECT_EQ(TargetAt(t, 0, 50400, 50000), 0);
}

}  // namespace
}  // namespace voxflight
