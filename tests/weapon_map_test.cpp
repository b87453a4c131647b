// Tests of the laser, the message line and the tactical map: hits and misses read from the
// screen, the re-placing rule, the beams' two frames, the message count-down, the map's dots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "play/controls.h"
#include "play/tactical_map.h"
#include "play/weapon.h"
#include "platform/font.h"
#include "play_fixture.h"
#include "render_fixture.h"
#include "tables/palette.h"

namespace voxflight {
namespace {

using fixture::kMarker;
using fixture::NextRandomState;
using fixture::RandomValueOf;
using fixture::Str;

struct Point {
  int x, y;
};

// The pixels of both beams as drawn in a colour: each column of a beam holds the colour within
// a row of the straight line, the end points included, and no beam touches columns 159..161.
::testing::AssertionResult BeamsShow(const Game& game, int colour) {
  auto near_line = [&](int x, double y) {
    for (int row = static_cast<int>(y) - 1; row <= static_cast<int>(y) + 2; ++row) {
      if (fixture::Pixel(game, x, row) == colour) return true;
    }
    return false;
  };
  for (const Point p : {Point{0, 199}, Point{158, 100}, Point{319, 199}, Point{162, 100}}) {
    if (fixture::Pixel(game, p.x, p.y) != colour) {
      return ::testing::AssertionFailure() << "end point (" << p.x << "," << p.y << ") is not " << colour;
    }
  }
  for (int x = 0; x <= 158; ++x) {
    if (!near_line(x, 199.0 - 99.0 * x / 158.0)) return ::testing::AssertionFailure() << "left beam misses column " << x;
  }
  for (int x = 162; x <= 319; ++x) {
    if (!near_line(x, 199.0 - 99.0 * (319 - x) / 157.0)) {
      return ::testing::AssertionFailure() << "right beam misses column " << x;
    }
  }
  return ::testing::AssertionSuccess();
}

std::vector<Point> PixelsOf(const Game& game, int colour) {
  std::vector<Point> found;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (fixture::Pixel(game, x, y) == colour) found.push_back({x, y});
    }
  }
  return found;
}

// Text row 24 from text column `first_cell`: each character's 8 x 8 cell, glyph pixels in the
// colour and the rest 0.
::testing::AssertionResult LineShows(const Game& game, std::string_view text, int first_cell, int colour) {
  for (size_t i = 0; i < text.size(); ++i) {
    const Glyph& glyph = GlyphFor(text[i]);
    const int left = 8 * (first_cell - 1 + static_cast<int>(i));
    for (int row = 0; row < 8; ++row) {
      for (int col = 0; col < 8; ++col) {
        const int expected = (glyph[static_cast<size_t>(row)] & (0x80 >> col)) != 0 ? colour : 0;
        const int got = fixture::Pixel(game, left + col, 184 + row);
        if (got != expected) {
          return ::testing::AssertionFailure() << "character " << i << " '" << text[i] << "' pixel (" << left + col
                                               << "," << 184 + row << ") is " << got << ", not " << expected;
        }
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Pixel columns x0..x1 of rows 184..191 all hold the colour.
bool LineBandIs(const Game& game, int x0, int x1, int colour) {
  for (int y = 184; y <= 191; ++y) {
    for (int x = x0; x <= x1; ++x) {
      if (fixture::Pixel(game, x, y) != colour) return false;
    }
  }
  return true;
}

// A generator state whose next value is exactly 0.5: state * 214013 + 2531011 = 2^23 mod 2^24.
uint32_t StateBeforeOneHalf() {
  uint64_t inverse = 214013;  // Newton's iteration for the inverse of an odd number mod 2^24
  for (int i = 0; i < 5; ++i) inverse = (inverse * (2 - 214013 * inverse)) % 16777216;
  return static_cast<uint32_t>(((8388608u + 16777216u - 2531011u) * inverse) % 16777216u);
}

// A generator state whose next value lies above (or at most) one half.
uint32_t StateBefore(bool above_half) {
  for (uint32_t s = 1;; ++s) {
    if ((RandomValueOf(NextRandomState(s)) > 0.5) == above_half) return s;
  }
}

class WeaponTest : public fixture::FlatGameTest {
 protected:
  void Reset() override {
    FlatGameTest::Reset();
    Targets& t = game_->world.targets;
    t.targets[0] = {40000, 60000, 100, -50};
    t.targets[1] = {70500, 30500, -60, 120};
    t.targets[2] = {50000, 80000, 200, 200};
  }
  Target& target(int i) { return game_->world.targets.targets[static_cast<size_t>(i)]; }
  void Space(bool left = false) { Keys(KeyText::Char(' '), left); }
  void Centre(int colour) { game_->machine.screen.SetPixel(160, 100, colour); }
};

// Only colour 255 at (160, 100) is a hit; a miss draws the beams and sets the timer, and touches
// no target, no message and no random number.
TEST_F(WeaponTest, AMissOnlyDrawsTheBeams) {
  for (const int centre : {0, 1, 15, 125, 127, 253, 254, int{kMarker}}) {
    SCOPED_TRACE(Str("centre colour ", centre));
    Reset();
    Centre(centre);
    state().seen_target = 1;
    const std::string targets = fixture::DescribeTargets(game());
    const uint32_t rng = game().rng.state();
    Space();
    EXPECT_EQ(state().laser_timer, kLaserFrames);
    EXPECT_TRUE(BeamsShow(game(), kColourBeam));
    for (int x = 159; x <= 161; ++x) {
      for (int y = 0; y < kScreenHeight; ++y) {
        if (x == 160 && y == 100) continue;  // the centre colour of this case
        ASSERT_NE(fixture::Pixel(game(), x, y), kColourBeam);
      }
    }
    EXPECT_EQ(fixture::DescribeTargets(game()), targets);
    EXPECT_TRUE(state().message.empty());
    EXPECT_EQ(state().message_timer, 0);
    EXPECT_EQ(game().rng.state(), rng);
  }
}

// A hit takes seen_target: its map dot is painted 1 (also with the map hidden), it goes to
// the corner restart point when the one random number is above 0.5 and to the one along the
// edge otherwise, 0.5 itself included, and keeps its speed.
TEST_F(WeaponTest, AHitRePlacesSeenTarget) {
  struct Case {
    std::string name;
    uint32_t rng;
    RestartPoint at;
  };
  const Case cases[] = {
      {"above one half", StateBefore(true), kRestartAtCorner},
      {"below one half", StateBefore(false), kRestartAlongEdge},
      {"exactly one half", StateBeforeOneHalf(), kRestartAlongEdge},
  };
  ASSERT_EQ(RandomValueOf(NextRandomState(StateBeforeOneHalf())), 0.5);
  for (const Case& c : cases) {
    for (const int16_t map : {int16_t{1}, int16_t{0}}) {
      SCOPED_TRACE(c.name + (map != 0 ? ", map shown" : ", map hidden"));
      Reset();
      state().map_shown = map;
      state().seen_target = 1;
      game().rng.set_state(c.rng);
      Centre(kColourTarget);
      Space();
      EXPECT_EQ(target(1).x, c.at.x);
      EXPECT_EQ(target(1).y, c.at.y);
      EXPECT_EQ(target(1).dx, -60);
      EXPECT_EQ(target(1).dy, 120);
      EXPECT_EQ(target(0).x, 40000);
      EXPECT_EQ(target(2).x, 50000);
      EXPECT_EQ(game().rng.state(), NextRandomState(c.rng));
      EXPECT_EQ(fixture::Pixel(game(), 55, 31), kColourMapPanel);  // MapDot(70500, 30500)
      EXPECT_EQ(PixelsOf(game(), kColourMapPanel).size(), 1U);
      EXPECT_EQ(state().message, kMessageTargetTerminated);
      EXPECT_EQ(state().message_timer, kMessageFrames);
      EXPECT_EQ(state().laser_timer, kLaserFrames);
      EXPECT_TRUE(BeamsShow(game(), kColourBeam));
    }
  }
}

// The frame after a shot finds laser_timer 1: space does nothing; that frame's count-down
// erases the beams in 0, and the frame after can fire again.
TEST_F(WeaponTest, ShotsAreTwoFramesApart) {
  state().seen_target = 1;
  Centre(kColourTarget);
  Space();
  CountDownLaser(game().state, game().machine.screen);
  EXPECT_EQ(state().laser_timer, 1);
  EXPECT_TRUE(BeamsShow(game(), kColourBeam));
  const std::vector<Point> beams = PixelsOf(game(), kColourBeam);

  // Next frame: the centre is red again, but the weapon is not ready.
  target(1) = {70500, 30500, -60, 120};
  state().message_timer = 0;
  Centre(kColourTarget);
  const uint32_t rng = game().rng.state();
  Space();
  EXPECT_EQ(state().laser_timer, 1);
  EXPECT_EQ(target(1).x, 70500);
  EXPECT_EQ(state().message_timer, 0);
  EXPECT_EQ(game().rng.state(), rng);
  CountDownLaser(game().state, game().machine.screen);
  EXPECT_EQ(state().laser_timer, 0);
  EXPECT_TRUE(PixelsOf(game(), kColourBeam).empty());
  for (const Point p : beams) ASSERT_EQ(fixture::Pixel(game(), p.x, p.y), kColourBlack);
  CountDownLaser(game().state, game().machine.screen);  // nothing more to erase
  EXPECT_EQ(state().laser_timer, 0);

  Space();
  EXPECT_EQ(state().laser_timer, kLaserFrames);
  EXPECT_EQ(target(1).y, kRestartAtCorner.y);  // both restart points lie on this row
}

// A message is printed in red on its row in the frame it is set and those after it while its
// count-down runs; the frame the count-down ends blanks kBlankedColumns cells: pixel columns
// 0..287 of rows 184..191 become 0.
TEST_F(WeaponTest, TheMessageShowsForNineFramesAndIsBlankedInTheTenth) {
  state().seen_target = 1;
  Centre(kColourTarget);
  Space();
  for (int frame = 1; frame <= kMessageFrames + 1; ++frame) {
    SCOPED_TRACE(Str("frame ", frame));
    // The landscape of each frame paints over the line before the message is printed.
    game().machine.screen.FillBox(0, 184, 319, 191, kMarker);
    ShowMessageLine(game().state, game().machine.screen);
    EXPECT_EQ(game().machine.screen.text_colour(), kColourText);
    if (frame < kMessageFrames) {
      EXPECT_EQ(state().message_timer, kMessageFrames - frame);
      EXPECT_TRUE(LineShows(game(), kMessageTargetTerminated, 1, kColourTarget));
    } else if (frame == kMessageFrames) {
      EXPECT_EQ(state().message_timer, 0);
      EXPECT_TRUE(LineBandIs(game(), 0, 8 * kBlankedColumns - 1, 0));
      EXPECT_TRUE(LineBandIs(game(), 8 * kBlankedColumns, 319, kMarker));
    } else {
      EXPECT_EQ(state().message_timer, 0);
      EXPECT_TRUE(LineBandIs(game(), 0, 319, kMarker));
    }
  }
}

// The key handling fires before it tests the horizon limit, so a warning of the same frame
// replaces "Target terminated" before anything is printed.
TEST_F(WeaponTest, AWarningInTheFrameOfAHitReplacesItsMessage) {
  state().seen_target = 1;
  state().vertical_offset = kLowestHorizon;
  Centre(kColourTarget);
  Space(/*left=*/true);
  EXPECT_EQ(target(1).y, kRestartAtCorner.y);  // both restart points lie on this row
  EXPECT_EQ(state().message, kMessageGroundContact);
  EXPECT_EQ(state().message_timer, kMessageFrames);
  ShowMessageLine(game().state, game().machine.screen);
  EXPECT_TRUE(LineShows(game(), kMessageGroundContact, 1, kColourTarget));
}

// A shorter message after a longer one is padded with blanks to 24 cells: "Target terminated"
// over "Warning: Radar Detection" leaves nothing of the warning; the cells beyond 24 are not
// touched.
TEST_F(WeaponTest, AShorterMessageLeavesNoTailOfTheLongerOne) {
  state().vertical_offset = kHighestHorizon;
  Keys(KeyText::Char('-'));
  ASSERT_EQ(state().message, kMessageRadarDetection);
  ShowMessageLine(game().state, game().machine.screen);
  ShowMessageLine(game().state, game().machine.screen);
  EXPECT_TRUE(LineShows(game(), kMessageRadarDetection, 1, kColourTarget));

  state().seen_target = 1;
  Centre(kColourTarget);
  Space();
  ShowMessageLine(game().state, game().machine.screen);
  EXPECT_EQ(state().message_timer, kMessageFrames - 1);
  EXPECT_TRUE(LineShows(game(), kMessageTargetTerminated, 1, kColourTarget));
  EXPECT_TRUE(LineBandIs(game(), 8 * 17, 8 * kMessageWidth - 1, 0));
  EXPECT_TRUE(LineBandIs(game(), 8 * kMessageWidth, 287, kMarker));  // the right beam crosses the band further right
  EXPECT_EQ(game().machine.screen.text_colour(), kColourText);
}

TEST(MapDotTest, MapsWorldPositionsToOddPixels) {
  struct Case {
    int32_t x, y;
    int column, row;
  };
  const Case cases[] = {
      {50000, 50000, 35, 51},   {51999, 51999, 35, 51},   {52000, 50000, 37, 51},  {20000, 20000, 5, 21},
      {109999, 109999, 93, 109}, {110000, 50000, 95, 51}, {110000, 20000, 95, 21}, {19800, 19999, 3, 19},
      {21999, 21000, 5, 21},    {22000, 22000, 7, 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Str("(", c.x, ",", c.y, ")"));
    const MapPoint p = MapDot(c.x, c.y);
    EXPECT_EQ(p.column, c.column);
    EXPECT_EQ(p.row, c.row);
  }
}

class MapTest : public WeaponTest {
 protected:
  bool PanelIs(int colour) {
    for (int y = kMapTop; y <= kMapBottom; ++y) {
      for (int x = kMapLeft; x <= kMapRight; ++x) {
        if (fixture::Pixel(game(), x, y) != colour) return false;
      }
    }
    return true;
  }
  bool AroundPanelUntouched() {
    for (int x = kMapLeft - 1; x <= kMapRight + 1; ++x) {
      if (fixture::Pixel(game(), x, kMapTop - 1) != kMarker || fixture::Pixel(game(), x, kMapBottom + 1) != kMarker) {
        return false;
      }
    }
    for (int y = kMapTop; y <= kMapBottom; ++y) {
      if (fixture::Pixel(game(), kMapLeft - 1, y) != kMarker || fixture::Pixel(game(), kMapRight + 1, y) != kMarker) {
        return false;
      }
    }
    return true;
  }
  void MoveOrPlot() {
    if (state().map_shown != 0) {
      PlotMap(game().state, game().machine.screen, game().world.targets, game().rng);
    } else {
      MoveTargets(game().world.targets, state().last_target, game().rng);
    }
  }
};

// "m" in two successive frames: off (panel black), then on (panel 1). The toggle draws no dot;
// the player's dot comes back in the second frame's plot, a target's only once it moves into
// another 2000 x 2000 square.
TEST_F(MapTest, MInTwoFramesHidesAndShowsThePanel) {
  target(0) = {41700, 60000, 200, 0};   // crosses into the next square in frame 2
  target(1) = {70500, 30500, -60, 120};  // stays in its square
  target(2) = {50500, 80500, 50, 50};    // stays in its square
  state().map_dot_x = 41;
  state().map_dot_y = 51;
  Keys(KeyText::Char('m'));
  EXPECT_EQ(state().map_shown, 0);
  EXPECT_TRUE(PanelIs(0));
  EXPECT_TRUE(AroundPanelUntouched());
  const auto after_toggle = game().machine.screen.framebuffer();
  MoveOrPlot();
  EXPECT_TRUE(game().machine.screen.framebuffer() == after_toggle);  // nothing plotted while hidden
  EXPECT_EQ(state().map_dot_x, 41);
  EXPECT_EQ(state().map_dot_y, 51);

  Keys(KeyText::Char('m'));
  EXPECT_EQ(state().map_shown, 1);
  EXPECT_TRUE(PanelIs(kColourMapPanel));
  EXPECT_TRUE(AroundPanelUntouched());
  MoveOrPlot();
  EXPECT_EQ(fixture::Pixel(game(), 35, 51), kColourPlayerDot);
  EXPECT_EQ(fixture::Pixel(game(), 41, 51), kColourMapPanel);
  EXPECT_EQ(fixture::Pixel(game(), 27, 61), kColourTarget);  // MapDot(42100, 60000)
  EXPECT_EQ(PixelsOf(game(), kColourTarget).size(), 1U);
  EXPECT_EQ(PixelsOf(game(), kColourPlayerDot).size(), 1U);
}

// The first plot erases the player's previous dot position, (0, 0) at the start, to 1.
TEST_F(MapTest, TheFirstPlotErasesTheTopLeftPixel) {
  PlotMap(game().state, game().machine.screen, game().world.targets, game().rng);
  EXPECT_EQ(fixture::Pixel(game(), 0, 0), kColourMapPanel);
  EXPECT_EQ(fixture::Pixel(game(), 35, 51), kColourPlayerDot);
  EXPECT_EQ(state().map_dot_x, 35);
  EXPECT_EQ(state().map_dot_y, 51);
}

// A target's dot moves only when its square changes: the old pixel becomes 1, the new one 255.
// Positions before and after this frame's step decide; the edge test that follows the step
// changes only the speed. A dot on row 19 (y in 19800..19999) is drawn above the panel.
TEST_F(MapTest, ATargetDotMovesWhenItsSquareChanges) {
  target(0) = {41900, 60000, 200, 0};
  target(1) = {70500, 30500, -60, 120};
  target(2) = {60000, 20100, 0, -200};
  const uint32_t rng = game().rng.state();
  PlotMap(game().state, game().machine.screen, game().world.targets, game().rng);
  EXPECT_EQ(fixture::Pixel(game(), 25, 61), kColourMapPanel);
  EXPECT_EQ(fixture::Pixel(game(), 27, 61), kColourTarget);
  EXPECT_EQ(fixture::Pixel(game(), 55, 31), kMarker);
  EXPECT_EQ(fixture::Pixel(game(), 45, 21), kColourMapPanel);
  EXPECT_EQ(fixture::Pixel(game(), 45, 19), kColourTarget);
  EXPECT_EQ(target(2).y, 19900);
  // y < 20000 after the step: one draw, a speed away from the edge.
  const uint32_t next = NextRandomState(rng);
  EXPECT_EQ(game().rng.state(), next);
  EXPECT_EQ(target(2).dy, static_cast<int32_t>(std::nearbyint(RandomValueOf(next) * 150.0 + 50.0)));
  EXPECT_EQ(target(0).x, 42100);
  EXPECT_EQ(target(1).x, 70440);
  EXPECT_EQ(target(1).y, 30620);
}

// The player's dot is erased and redrawn in each target's pass. So it ends on top of a target
// dot drawn on it, a dot drawn on its previous place by the first target's pass is erased by
// that same pass, and one drawn there by a later pass stays.
TEST_F(MapTest, ThePlayerDotIsRedrawnInEveryTargetsPass) {
  for (int mover = 0; mover < 3; ++mover) {
    SCOPED_TRACE(Str("target ", mover, " moves onto the player's previous dot"));
    Reset();
    for (int i = 0; i < 3; ++i) target(i) = {90500, 90500 - 4000 * i, 0, 0};
    target(mover) = {58100, 50500, -200, 0};  // from (43, 51) to (41, 51)
    state().map_dot_x = 41;
    state().map_dot_y = 51;
    PlotMap(game().state, game().machine.screen, game().world.targets, game().rng);
    EXPECT_EQ(fixture::Pixel(game(), 43, 51), kColourMapPanel);
    EXPECT_EQ(fixture::Pixel(game(), 41, 51), mover == 0 ? kColourMapPanel : kColourTarget);
    EXPECT_EQ(fixture::Pixel(game(), 35, 51), kColourPlayerDot);
  }
  for (int mover = 0; mover < 3; ++mover) {
    SCOPED_TRACE(Str("target ", mover, " moves onto the player's dot"));
    Reset();
    for (int i = 0; i < 3; ++i) target(i) = {90500, 90500 - 4000 * i, 0, 0};
    target(mover) = {52100, 50000, -200, 0};  // from (37, 51) to (35, 51)
    state().map_dot_x = 35;
    state().map_dot_y = 51;
    PlotMap(game().state, game().machine.screen, game().world.targets, game().rng);
    EXPECT_EQ(fixture::Pixel(game(), 37, 51), kColourMapPanel);
    EXPECT_EQ(fixture::Pixel(game(), 35, 51), kColourPlayerDot);
  }
}

// With the map hidden the targets move, bounce and draw random numbers exactly as with the map
// shown, frame after frame.
TEST(HiddenMapTest, TargetsMoveAndDrawAsWithTheMapShown) {
  auto shown = fixture::MakeStartedGame(2024);
  auto hidden = std::make_unique<Game>(*shown);
  hidden->state.map_shown = 0;
  int draws = 0;
  for (int frame = 1; frame <= 20000; ++frame) {
    const uint32_t before = shown->rng.state();
    PlotMap(shown->state, shown->machine.screen, shown->world.targets, shown->rng);
    MoveTargets(hidden->world.targets, hidden->state.last_target, hidden->rng);
    draws += shown->rng.state() != before ? 1 : 0;
    ASSERT_EQ(shown->rng.state(), hidden->rng.state()) << "frame " << frame;
    ASSERT_EQ(fixture::DescribeTargets(*shown), fixture::DescribeTargets(*hidden)) << "frame " << frame;
  }
  EXPECT_GT(draws, 20);  // the targets did bounce
}

}  // namespace
}  // namespace voxflight
