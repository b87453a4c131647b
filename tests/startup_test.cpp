// Tests of start-up: what each step leaves behind, the no-mouse path, seeding, and independent games.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <array>
#include <string_view>

#include "screen_cells.h"
#include "app/game.h"
#include "app/program.h"
#include "platform/font.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "tables/random.h"

namespace voxflight {
namespace {


::testing::AssertionResult TextShows(const Screen& screen, int row, int column, std::string_view text, int colour) {
  // Checks the text cell by cell from the given text column and stops at the first cell that
  // differs, handing back the result of CellShows so the failure describes that cell. An empty
  // text succeeds.
  for (size_t i = 0; i < text.size(); ++i) {
    auto result = CellShows(screen, row, column + static_cast<int>(i), text[i], colour);
    if (!result) return result;
  }
  return ::testing::AssertionSuccess();
}

// Compares position and speed exactly in every slot, so one differing number in one slot is enough
// for false.
bool SameTargets(const Game& a, const Game& b) {
  for (size_t i = 0; i < kTargetSlots; ++i) {
    const Target& p = a.world.targets.targets[i];
    const Target& q = b.world.targets.targets[i];
    if (p.x != q.x || p.y != q.y || p.dx != q.dx || p.dy != q.dy) return false;
  }
  return true;
}

// The default palette of the mode, as a fresh switch into it gives.
Screen::Palette ModePalette() {
  // The palette is returned by value, so the copy outlives the temporary screen.
  auto screen = std::make_unique<Screen>();
  screen->SetGraphicsMode();
  return screen->palette();
}

// Mouse presence has to be set before StartUp, which picks its path by it. The game comes back in
// whatever phase start-up left it, so a test that needs a running game checks the phase first.
std::unique_ptr<Game> StartedGame(uint32_t seed, bool mouse_present = true) {
  auto game = std::make_unique<Game>();
  game->machine.mouse.set_present(mouse_present);
  StartUp(*game, seed);
  return game;
}

// A clock that always shows the same time of day.
class FixedClock final : public Clock {
 public:
  explicit FixedClock(double seconds_since_midnight) : seconds_(seconds_since_midnight) {}
  // Repeated calls give the same value, so a seed taken from this clock depends only on the
  // constructor's argument.
  double SecondsSinceMidnight() const override { return seconds_; }

 private:
  double seconds_;
};

TEST(StartUpTest, LeavesTheGamePaletteAndOnlyTheMapPanelOnScreen) {
  const auto game = StartedGame(99);
  // Stops the test if start-up failed, since the checks below would then describe a screen that
  // was never finished.
  ASSERT_EQ(game->phase, Phase::kRunning) << game->startup_error;
  const Screen& screen = game->machine.screen;

  EXPECT_EQ(screen.palette()[125], (PaletteEntry{1, 63, 63}));
  EXPECT_EQ(screen.palette()[1], (PaletteEntry{0, 0, 17}));
  // Entries the palette load does not write were blacked out before the world was built.
  for (size_t i = 128; i <= 252; ++i) EXPECT_EQ(screen.palette()[i], PaletteEntry{}) << "entry " << i;

  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      // Both edges are included, so the panel is 92 x 91 pixels of colour 1. A player or target
      // dot inside it would fail here: start-up draws none.
      const bool panel = x >= 3 && x <= 94 && y >= 20 && y <= 110;
      ASSERT_EQ(screen.ReadPixel(x, y), panel ? 1 : 0) << "pixel (" << x << ", " << y << ")";
    }
  }
}

TEST(StartUpTest, PreparesTheDevicesAndBuildsTheWorld) {
  const auto game = StartedGame(99);
  const MouseDriver& mouse = game->machine.mouse;
  EXPECT_EQ(mouse.call_buffer().front(), 0x55);
  EXPECT_EQ(mouse.call_buffer().back(), 0x00);
  EXPECT_EQ(mouse.x_min(), 0);
  EXPECT_EQ(mouse.x_max(), kMouseLargestX);
  EXPECT_EQ(mouse.y_min(), 0);
  EXPECT_EQ(mouse.y_max(), kMouseLargestY);
  EXPECT_LT(mouse.cursor_level(), 0) << "the cursor stays hidden";

  // Samples from the fixed tables, the angle tables and the map. All are nonzero, while a start-up
  // that ends early leaves zeros in StepY, NearScale, map_grid and fine_tile, as the no-mouse test
  // shows.
  EXPECT_EQ(game->tables.StepY[0], 1000);
  EXPECT_EQ(game->tables.NearScale[64], 62);
  EXPECT_EQ(game->world.map_grid[11][5], 15);
  EXPECT_EQ(game->world.fine_tile[64][64], 65);
  EXPECT_EQ(game->world.coarse_tile[64][64], 13);
  // The lower bound also catches cells that were never generated, because those would still hold
  // 0.
  for (const auto& row : game->world.height_map) {
    for (const int16_t h : row) {
      ASSERT_GE(h, 4);
      ASSERT_LE(h, 14);
    }
  }
  for (size_t i = 0; i <= 2; ++i) {
    const Target& t = game->world.targets.targets[i];
    EXPECT_GE(t.x, 30000) << "target " << i;
    EXPECT_LE(t.x, 100000) << "target " << i;
    // Each speed component has a size of at least 50 in either direction, so no target starts at
    // rest or nearly so along an axis.
    EXPECT_TRUE(t.dx <= -50 || t.dx >= 50) << "target " << i;
    EXPECT_TRUE(t.dy <= -50 || t.dy >= 50) << "target " << i;
  }
}

TEST(StartUpTest, TakesTheSeedThenDrawsForHillsAndTargets) {
  const auto game = StartedGame(366125);
  Random expected;
  expected.set_state(366125);
  // Start-up must use exactly 1503 + 12 = 1515 random numbers. One draw more or fewer gives
  // another state, so this notices a changed draw count even when the world still looks plausible.
  for (int i = 0; i < 1503 + 12; ++i) expected.Next();
  EXPECT_EQ(game->rng.state(), expected.state());

  // Only the generator's 24 bits of the seed count.
  const auto wide = StartedGame(366125 + (Random::kMask + 1));
  // The wide seed is 366125 + 2^24, whose low 24 bits are 366125 again, so both the generator and
  // the heights must agree.
  EXPECT_EQ(wide->rng.state(), expected.state());
  EXPECT_TRUE(wide->world.height_map == game->world.height_map);
}

TEST(StartUpTest, TheSameSeedGivesTheSameWorld) {
  const auto a = StartedGame(12345);
  const auto b = StartedGame(12345);
  const auto c = StartedGame(54321);
  EXPECT_TRUE(a->world.height_map == b->world.height_map);
  EXPECT_TRUE(SameTargets(*a, *b));
  // Without a differing seed the equalities above would also hold for a world that ignores its
  // seed.
  EXPECT_FALSE(a->world.height_map == c->world.height_map);
  EXPECT_FALSE(SameTargets(*a, *c));
}

TEST(SeedFromClockTest, TakesHundredthsSinceMidnight) {
  struct Case {
    double seconds;
    uint32_t seed;
  };
  // Seconds times 100: 3661.25 gives 366125, and 0.004 is less than half a hundredth and gives 0.
  // Values such as 45296.78 have no exact binary form, so they also check that the conversion does
  // not lose a hundredth.
  const std::array<Case, 7> cases = {{{0.0, 0},
                                      {0.01, 1},
                                      {0.004, 0},
                                      {1.0, 100},
                                      {3661.25, 366125},
                                      {45296.78, 4529678},
                                      {86399.99, 8639999}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.seconds << " s");
    EXPECT_EQ(SeedFromClock(FixedClock(c.seconds)), c.seed);
  }
  // The latest time of day still fits the generator, so no two seeds of one day coincide.
  EXPECT_LE(SeedFromClock(FixedClock(86399.99)), kLargestSeed);
}

TEST(StartUpTest, WithoutAMouseAsksForALineAndEnds) {
  const auto game = StartedGame(99, /*mouse_present=*/false);
  const Screen& screen = game->machine.screen;
  ASSERT_EQ(game->phase, Phase::kReadingLine);

  EXPECT_TRUE(TextShows(screen, 1, 1, "Mouse not found", 15));
  EXPECT_TRUE(TextShows(screen, 2, 1, "? ", 15));
  // The prompt "? " fills columns 1 and 2, so typing starts at column 3.
  EXPECT_EQ(screen.cursor_row(), 2);
  EXPECT_EQ(screen.cursor_column(), 3);
  // Nothing past the message and the prompt is drawn.
  for (int y = 16; y < kScreenHeight; ++y) {
    // Text rows are 8 pixels high, so rows 1 and 2 cover pixel rows 0 to 15 and the scan starts at
    // 16.
    for (int x = 0; x < kScreenWidth; ++x) ASSERT_EQ(screen.ReadPixel(x, y), 0) << "(" << x << ", " << y << ")";
  }
  // The palette is never blacked out and no world is generated.
  EXPECT_TRUE(screen.palette() == ModePalette());
  EXPECT_EQ(game->state.player_x, 0);
  EXPECT_EQ(game->state.last_target, 0);
  EXPECT_EQ(game->tables.StepY[0], 0);
  EXPECT_EQ(game->tables.NearScale[1], 0);
  EXPECT_EQ(game->world.map_grid[1][1], 0);
  EXPECT_EQ(game->world.fine_tile[64][64], 0);
  EXPECT_EQ(game->world.height_map[64][64], 0);
  EXPECT_EQ(game->world.targets.targets[0].x, 0);
  // The seed passed to StartUp is not taken on this path either.
  EXPECT_EQ(game->rng.state(), Random::kStartState);

  // Keys arrive over several frames; the program ends only at Enter.
  Keyboard& keyboard = game->machine.keyboard;
  keyboard.PushChar('n');
  keyboard.PushChar('o');
  // Step returns true while the program goes on, whether or not a key was waiting.
  EXPECT_TRUE(Step(*game));
  EXPECT_EQ(game->phase, Phase::kReadingLine);
  EXPECT_TRUE(Step(*game));  // an empty frame
  EXPECT_EQ(game->phase, Phase::kReadingLine);
  keyboard.PushChar(kKeyEnter);
  EXPECT_FALSE(Step(*game));
  EXPECT_EQ(game->phase, Phase::kEnded);
  // The typed characters stay on screen after the prompt, and Enter moves the cursor to the start
  // of the next row.
  EXPECT_TRUE(TextShows(screen, 2, 1, "? no", 15));
  EXPECT_EQ(screen.cursor_row(), 3);
  EXPECT_EQ(screen.cursor_column(), 1);
  // Stepping a game that has ended keeps returning false and leaves the palette alone.
  EXPECT_FALSE(Step(*game));
  EXPECT_TRUE(screen.palette() == ModePalette());
}

TEST(StartUpTest, TwoGamesSideBySideStayIndependent) {
  const auto a = StartedGame(111);
  const auto b = StartedGame(222);
  const auto a_alone = StartedGame(111);  // the same seed, started with nothing after it

  // Running frames of one game leaves the other where it was.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Step(*b));
  b->machine.keyboard.PushChar(static_cast<uint8_t>(kKeyEscape));
  // Escape ends b alone; a must still be in the running phase below.
  EXPECT_FALSE(Step(*b));

  EXPECT_TRUE(a->world.height_map == a_alone->world.height_map);
  EXPECT_TRUE(SameTargets(*a, *a_alone));
  EXPECT_TRUE(a->machine.screen.framebuffer() == a_alone->machine.screen.framebuffer());
  EXPECT_EQ(a->rng.state(), a_alone->rng.state());
  EXPECT_EQ(a->phase, Phase::kRunning);
  EXPECT_EQ(b->phase, Phase::kEnded);
  // Shows that the two seeds really gave different worlds, so a could not match a_alone merely
  // because all games look alike.
  EXPECT_FALSE(a->world.height_map == b->world.height_map);
}

}  // namespace
}  // namespace voxflight
