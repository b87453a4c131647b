// Tests of whole passes of the frame loop and the order of work in them: the shot reads the frame
// before, the beams outlive one landscape, Escape's pass runs in full, idle passes still draw and
// move, a mode key clears before the new mode draws, a hidden map leaves the targets alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "play/controls.h"
#include "play/tactical_map.h"
#include "play/weapon.h"
#include "platform/font.h"
#include "pass_fixture.h"
#include "render_fixture.h"
#include "tables/palette.h"

namespace voxflight {
namespace {

using fixture::kMarker;
using fixture::NextRandomState;
using fixture::Pixel;
using fixture::RandomValueOf;
using fixture::Str;
using namespace passes;

constexpr uint32_t kSeed = 12345;

// Where target i must stand, straight ahead, for the next frame to paint it under the crosshair:
// found by drawing trial frames on a copy of the game.
std::optional<int32_t> CrosshairDistance(const Game& game, int i) {
  for (int32_t d = 1000; d <= 26000; d += 100) {
    auto probe = std::make_unique<Game>(game);
    const GameState& s = probe->state;
    Target& t = TargetOf(*probe, i);
    t.x = s.player_x - d * probe->tables.StepX[s.heading] / 1000;
    t.y = s.player_y - d * probe->tables.StepY[s.heading] / 1000;
    RenderView(probe->state, probe->tables, probe->world, probe->machine.screen);
    if (Pixel(*probe, 160, 100) == kColourTarget && probe->state.seen_target == i) return d;
  }
  return std::nullopt;
}

void PlaceAhead(Game& game, int i, int32_t d) {
  const GameState& s = game.state;
  TargetOf(game, i).x = s.player_x - d * game.tables.StepX[s.heading] / 1000;
  TargetOf(game, i).y = s.player_y - d * game.tables.StepY[s.heading] / 1000;
}

class FrameLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = fixture::MakeStartedGame(kSeed);
    ASSERT_EQ(game_->phase, Phase::kRunning);
    ASSERT_TRUE(Pass(*game_, Idle()));
  }
  Game& game() { return *game_; }
  GameState& state() { return game_->state; }
  const uint8_t* pixels() { return game_->machine.screen.pixels(); }
  std::unique_ptr<Game> game_;
};

// The shot is taken before the frame is drawn: it reads the picture of the frame before. A
// target under the crosshair in that picture is hit although it has gone since; one that only
// this frame paints there is missed.
TEST_F(FrameLoopTest, TheShotReadsTheCentreOfTheFrameBefore) {
  const std::optional<int32_t> d = CrosshairDistance(game(), 1);
  ASSERT_TRUE(d.has_value());
  {
    SCOPED_TRACE("under the crosshair in the frame before, gone now");
    auto g = std::make_unique<Game>(game());
    PlaceAhead(*g, 1, *d);
    ASSERT_TRUE(Pass(*g, Idle()));
    ASSERT_EQ(Pixel(*g, 160, 100), kColourTarget);
    ASSERT_EQ(g->state.seen_target, 1);
    const Target before = TargetOf(*g, 1);
    TargetOf(*g, 1).x = 100000;
    TargetOf(*g, 1).y = 100000;
    const uint32_t rng = g->rng.state();
    ASSERT_TRUE(Pass(*g, Key(' ', 0x39)));
    const bool above = RandomValueOf(NextRandomState(rng)) > 0.5;
    const RestartPoint restart = above ? kRestartAtCorner : kRestartAlongEdge;
    EXPECT_EQ(TargetOf(*g, 1).x, restart.x + before.dx);
    EXPECT_EQ(TargetOf(*g, 1).y, restart.y + before.dy);
    EXPECT_EQ(TargetOf(*g, 1).dx, before.dx);
    EXPECT_EQ(g->state.message, kMessageTargetTerminated);
    EXPECT_EQ(g->state.message_timer, kMessageFrames - 1);
    EXPECT_EQ(g->state.laser_timer, kLaserFrames - 1);
    EXPECT_TRUE(LineShows(g->machine.screen.pixels(), kMessageTargetTerminated, kColourTarget));
  }
  {
    SCOPED_TRACE("not under the crosshair in the frame before, there now");
    auto g = std::make_unique<Game>(game());
    TargetOf(*g, 1).x = 100000;
    TargetOf(*g, 1).y = 100000;
    ASSERT_TRUE(Pass(*g, Idle()));
    ASSERT_NE(Pixel(*g, 160, 100), kColourTarget);
    PlaceAhead(*g, 1, *d);
    const Target before = TargetOf(*g, 1);
    ASSERT_TRUE(Pass(*g, Key(' ', 0x39)));
    EXPECT_EQ(Pixel(*g, 160, 100), kColourTarget);  // drawn after the shot
    EXPECT_EQ(g->state.seen_target, 1);
    EXPECT_EQ(TargetOf(*g, 1).x, before.x + before.dx);
    EXPECT_EQ(TargetOf(*g, 1).y, before.y + before.dy);
    EXPECT_TRUE(g->state.message.empty());
    EXPECT_EQ(g->state.laser_timer, 1);
  }
}

// The beams are drawn before the frame's landscape, which paints over them where it reaches
// (the even columns in mode 1); the next frame's count-down erases them before its landscape.
TEST_F(FrameLoopTest, TheBeamsOutliveOneLandscapeAndGoInTheNext) {
  ASSERT_NE(Pixel(game(), 160, 100), kColourTarget);
  ASSERT_TRUE(Pass(game(), Key(' ', 0x39)));
  EXPECT_EQ(state().laser_timer, 1);
  EXPECT_TRUE(LeftBeamShowsInOddColumns(pixels(), kColourBeam));
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; x += 2) ASSERT_NE(Pixel(game(), x, y), kColourBeam) << x << "," << y;
  }
  ASSERT_TRUE(Pass(game(), Key(' ', 0x39)));  // not ready: no new beams
  EXPECT_EQ(state().laser_timer, 0);
  EXPECT_EQ(CountOf(pixels(), kColourBeam), 0);
  EXPECT_TRUE(LeftBeamShowsInOddColumns(pixels(), kColourBlack));
  // The beams were erased before this landscape, which never paints 0 (ground values are at
  // least 4, the sky is 125): the even columns along the beams show landscape, not black.
  for (int x = 0; x <= 158; x += 2) {
    const int y = static_cast<int>(199.0 - 99.0 * x / 158.0 + 0.5);
    EXPECT_NE(Pixel(game(), x, y), kColourBlack) << x << "," << y;
  }
}

// The pass that reads Escape still reads the mouse, counts the laser and the message down,
// draws, moves the targets and prints; then the program has ended and steps do nothing.
TEST_F(FrameLoopTest, EscapesPassRunsInFull) {
  const std::optional<int32_t> d = CrosshairDistance(game(), 0);
  ASSERT_TRUE(d.has_value());
  PlaceAhead(game(), 0, *d);
  ASSERT_TRUE(Pass(game(), Idle()));
  ASSERT_TRUE(Pass(game(), Key(' ', 0x39)));  // a hit: message 9 frames to go, beams up
  ASSERT_EQ(state().message_timer, kMessageFrames - 1);
  ASSERT_EQ(state().laser_timer, kLaserFrames - 1);
  ASSERT_GT(CountOf(pixels(), kColourBeam), 0);
  for (int y = 1; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; x += 2) game().machine.screen.SetPixel(x, y, kMarker);
  }
  std::array<Target, 3> before{};
  for (int i = 0; i < 3; ++i) before[static_cast<size_t>(i)] = TargetOf(game(), i);

  FrameInput esc = Key(27, 0x01);
  esc.mouse_x = 330;  // inside the dead zones: read, but no turn or move
  esc.mouse_y = 103;
  EXPECT_FALSE(Pass(game(), esc));
  EXPECT_EQ(game().phase, Phase::kEnded);
  EXPECT_EQ(state().mouse_x, 330);
  EXPECT_EQ(state().mouse_y, 103);
  EXPECT_EQ(state().laser_timer, 0);
  EXPECT_EQ(CountOf(pixels(), kColourBeam), 0);
  EXPECT_EQ(state().message_timer, kMessageFrames - 2);
  EXPECT_TRUE(LineShows(pixels(), kMessageTargetTerminated, kColourTarget));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(TargetOf(game(), i).x, before[static_cast<size_t>(i)].x + before[static_cast<size_t>(i)].dx);
    EXPECT_EQ(TargetOf(game(), i).y, before[static_cast<size_t>(i)].y + before[static_cast<size_t>(i)].dy);
  }
  int left = 0;
  for (int y = 1; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; x += 2) left += Pixel(game(), x, y) == kMarker ? 1 : 0;
  }
  EXPECT_EQ(left, 0);
  EXPECT_EQ(Pixel(game(), 35, 51), kColourPlayerDot);

  const auto screen = game().machine.screen.framebuffer();
  const std::string state_text = fixture::Describe(state()) + fixture::DescribeTargets(game());
  const uint32_t rng = game().rng.state();
  EXPECT_FALSE(Pass(game(), Mouse(0, 0, true, true)));
  EXPECT_FALSE(Pass(game(), Key('x')));
  EXPECT_TRUE(game().machine.screen.framebuffer() == screen);
  EXPECT_EQ(fixture::Describe(state()) + fixture::DescribeTargets(game()), state_text);
  EXPECT_EQ(game().rng.state(), rng);
}

// An extended key, also one whose scan code is Escape's or whose second character is 27, changes
// nothing in its pass and does not end the program.
TEST_F(FrameLoopTest, AnExtendedKeyChangesNothing) {
  for (const uint8_t scan : {uint8_t{0x48}, uint8_t{0x01}, uint8_t{27}, uint8_t{0x2D}, uint8_t{0x39}, uint8_t{'x'}}) {
    SCOPED_TRACE(Str("scan code ", static_cast<int>(scan)));
    auto with_key = std::make_unique<Game>(game());
    auto without = std::make_unique<Game>(game());
    EXPECT_TRUE(Pass(*with_key, Key(0, scan)));
    EXPECT_TRUE(Pass(*without, Idle()));
    EXPECT_EQ(with_key->state.key.size(), 2);
    with_key->state.key = {};
    EXPECT_EQ(fixture::Describe(with_key->state), fixture::Describe(without->state));
    EXPECT_EQ(fixture::DescribeTargets(*with_key), fixture::DescribeTargets(*without));
    EXPECT_EQ(with_key->rng.state(), without->rng.state());
    EXPECT_TRUE(with_key->machine.screen.framebuffer() == without->machine.screen.framebuffer());
  }
}

// With no key and the mouse at rest every pass still draws, moves the targets and counts the
// message down; the boxes a frame draws with are those of the positions before its motion.
TEST_F(FrameLoopTest, IdlePassesStillDrawMoveAndCountDown) {
  state().message = kMessageGroundContact;
  state().message_timer = 3;
  for (int pass = 1; pass <= 5; ++pass) {
    SCOPED_TRACE(Str("pass ", pass));
    for (int y = 1; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; x += 2) game().machine.screen.SetPixel(x, y, kMarker);
    }
    std::array<Target, 3> before{};
    for (int i = 0; i < 3; ++i) before[static_cast<size_t>(i)] = TargetOf(game(), i);
    const GameState s0 = state();
    ASSERT_TRUE(Pass(game(), Idle()));
    EXPECT_EQ(state().player_x, s0.player_x);
    EXPECT_EQ(state().player_y, s0.player_y);
    EXPECT_EQ(state().heading, s0.heading);
    EXPECT_EQ(state().mouse_x, 320);
    EXPECT_EQ(state().mouse_y, 100);
    EXPECT_EQ(state().message_timer, std::max(0, 3 - pass));
    for (int i = 0; i < 3; ++i) {
      const Target& b = before[static_cast<size_t>(i)];
      const TargetBox& box = game().world.targets.boxes[static_cast<size_t>(i)];
      EXPECT_EQ(TargetOf(game(), i).x, b.x + b.dx);
      EXPECT_EQ(TargetOf(game(), i).y, b.y + b.dy);
      EXPECT_EQ(box.xmin, b.x - kBoxHalf);
      EXPECT_EQ(box.ymax, b.y + kBoxHalf);
    }
    int left = 0;
    for (int y = 1; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; x += 2) left += Pixel(game(), x, y) == kMarker ? 1 : 0;
    }
    EXPECT_EQ(left, 0);
    if (pass < 3) {
      EXPECT_TRUE(LineShows(pixels(), kMessageGroundContact, kColourTarget));
    } else if (pass == 3) {
      EXPECT_TRUE(BandIs(pixels(), 0, 287, 0));
    }
  }
}

// A mode key clears the screen and the same pass draws only what the new mode writes: after "C"
// (mode 7) every pixel off its 80 x 100 grid is black, but for the map's dots.
TEST_F(FrameLoopTest, AModeKeyClearsAndTheSamePassDrawsTheNewMode) {
  ASSERT_TRUE(Pass(game(), Key('C')));
  EXPECT_EQ(state().view_mode, 7);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (x % 4 == 0 && y % 2 == 0) continue;
      const int p = Pixel(game(), x, y);
      const bool on_map = x >= kMapLeft && x <= kMapRight + 1 && y >= kMapTop - 1 && y <= kMapBottom + 1;
      if (on_map && (p == kColourMapPanel || p == kColourPlayerDot || p == kColourTarget)) continue;
      ASSERT_EQ(p, 0) << x << "," << y;
    }
  }
  EXPECT_EQ(Pixel(game(), 35, 51), kColourPlayerDot);
}

// Hiding the map changes nothing in how the targets move and draw random numbers, pass by pass;
// the hidden game's player dot stays where it was last drawn.
TEST_F(FrameLoopTest, AHiddenMapLeavesTheTargetsAndTheGeneratorAsTheyWouldBe) {
  auto hidden = std::make_unique<Game>(game());
  ASSERT_TRUE(Pass(*hidden, Key('m')));
  ASSERT_TRUE(Pass(game(), Mouse(320, 100)));
  const int16_t dot_x = hidden->state.map_dot_x;
  for (int pass = 1; pass <= 400; ++pass) {
    const FrameInput in = Mouse(300 - pass % 50, 30);  // turning and flying
    ASSERT_TRUE(Pass(game(), in));
    ASSERT_TRUE(Pass(*hidden, in));
    ASSERT_EQ(fixture::DescribeTargets(*hidden), fixture::DescribeTargets(game())) << "pass " << pass;
    ASSERT_EQ(hidden->rng.state(), game().rng.state()) << "pass " << pass;
  }
  EXPECT_EQ(hidden->state.map_dot_x, dot_x);
  EXPECT_NE(game().state.map_dot_x, dot_x);
  // Mode 1 paints the even columns only: the hidden panel's odd columns stay as hiding left
  // them, with no dot drawn there, while the shown map has its dots.
  int hidden_dots = 0;
  int shown_dots = 0;
  for (int y = kMapTop - 1; y <= kMapBottom + 1; ++y) {
    for (int x = kMapLeft | 1; x <= kMapRight + 1; x += 2) {
      const auto dot = [](int p) { return p == kColourPlayerDot || p == kColourTarget ? 1 : 0; };
      hidden_dots += dot(Pixel(*hidden, x, y));
      shown_dots += dot(Pixel(game(), x, y));
    }
  }
  EXPECT_EQ(hidden_dots, 0);
  EXPECT_GT(shown_dots, 0);
}

}  // namespace
}  // namespace voxflight
