// Tests of steering by the mouse and of the keys and buttons: turn rounding, the dead zone, the
// real-number move with its one rounding, the open area, the horizon limits and the mode keys.
#include "play/controls.h"
#include "play/weapon.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "play_fixture.h"
#include "render_fixture.h"
#include "tables/palette.h"

namespace voxflight {
namespace {

using fixture::kMarker;
using fixture::Str;

class ControlsTest : public fixture::FlatGameTest {
 protected:
  void Steer(int mouse_x, int mouse_y) {
    state().mouse_x = static_cast<int16_t>(mouse_x);
    state().mouse_y = static_cast<int16_t>(mouse_y);
    SteerByMouse(state(), game_->tables);
  }
  static KeyText Char(char c) { return KeyText::Char(static_cast<uint8_t>(c)); }
  bool ScreenAll(uint8_t colour) const {
    for (const uint8_t p : game_->machine.screen.framebuffer()) {
      if (p != colour) return false;
    }
    return true;
  }
};

// (mouse_x - 320) / 20 rounded halves to even; only amounts beyond -1..1 turn, left raising the
// heading and right lowering it.
TEST_F(ControlsTest, MouseColumnTurnsByTheRoundedQuotient) {
  struct Case {
    int mouse_x;
    int change;
  };
  const Case cases[] = {
      {290, +2}, {291, 0}, {310, 0}, {300, 0}, {320, 0}, {330, 0}, {349, 0}, {350, -2},
      {270, +2},  // -2.5 rounds to -2
      {250, +4},  // -3.5 rounds to -4
      {0, +16},   {630, -16},  // 15.5 rounds to 16
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Str("mouse_x ", c.mouse_x));
    Reset();
    state().heading = 900;
    Steer(c.mouse_x, 100);
    EXPECT_EQ(state().heading, 900 + c.change);
    EXPECT_EQ(state().player_x, 50000);
    EXPECT_EQ(state().player_y, 50000);
  }
}

TEST_F(ControlsTest, HeadingWrapsAroundTheTurn) {
  struct Case {
    int16_t heading;
    int mouse_x;  // 320: no turn by the mouse
    char key;     // 0: no key
    int16_t expected;
  };
  const Case cases[] = {
      {1799, 0, 0, 15}, {0, 630, 0, 1784}, {1790, 320, '4', 20}, {10, 320, '6', 1780},
      {1770, 320, '4', 0}, {30, 320, '6', 0}, {1785, 0, 0, 1},
      {1799, 0, '4', 45},  // the mouse turn, then the key, in one frame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Str("heading ", c.heading, " mouse_x ", c.mouse_x, " key ", c.key));
    Reset();
    state().heading = c.heading;
    Steer(c.mouse_x, 100);
    Keys(c.key != 0 ? Char(c.key) : KeyText{});
    EXPECT_EQ(state().heading, c.expected);
  }
}

// move_delta -5..5 does not move; beyond it the factor is |move_delta| / 400 as a 32-bit real.
// At heading 0 the step is (0, 1000); at heading 150 it is (500, 866), where 0.015 as a 32-bit
// real (0.01499999966...) times 500 stays below 7.5, so 50000 - 7.4999998 rounds to 49993, not
// to the even 49992 that the exact 7.5 would give.
TEST_F(ControlsTest, MouseRowMovesOutsideTheDeadZone) {
  struct Case {
    int16_t heading;
    int mouse_y;
    int32_t x, y;
  };
  const Case cases[] = {
      {0, 95, 50000, 50000},  {0, 105, 50000, 50000}, {0, 100, 50000, 50000},
      {0, 94, 50000, 49985},  {0, 106, 50000, 50015},
      {0, 0, 50000, 49750},   {0, 199, 50000, 50248},  // 1000 * 0.2475f = 247.5000024
      {150, 94, 49993, 49987},
      {150, 0, 49875, 49784},  // 50000 - 216.5 = 49783.5, even neighbour 49784
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Str("heading ", c.heading, " mouse_y ", c.mouse_y));
    Reset();
    state().heading = c.heading;
    Steer(320, c.mouse_y);
    EXPECT_EQ(state().player_x, c.x);
    EXPECT_EQ(state().player_y, c.y);
    EXPECT_EQ(state().heading, c.heading);
  }
}

// The product and the sum in double precision, then one rounding to nearest, halves to even.
// heading 150: StepX 500, StepY 866 (heading 300 the other way round). With factor 0.25,
// 866 * 0.25 = 216.5: from 50001 forward 49784.5 -> 49784 and backward 50217.5 -> 50218;
// rounding the product first (216) would give 49785 and 50217.
TEST_F(ControlsTest, MoveAlongHeadingRoundsOnceHalvesToEven) {
  struct Case {
    int16_t heading;
    int32_t x, y;
    float factor;
    Direction direction;
    int32_t expected_x, expected_y;
  };
  const Case cases[] = {
      {150, 50000, 50001, 0.25F, Direction::kForward, 49875, 49784},
      {150, 50000, 50001, 0.25F, Direction::kBackward, 50125, 50218},
      {150, 50001, 50000, 0.25F, Direction::kForward, 49876, 49784},
      {150, 50000, 50000, 0.25F, Direction::kBackward, 50125, 50216},  // 50216.5 -> 50216
      {300, 50001, 50000, 0.25F, Direction::kForward, 49784, 49875},   // StepX[300] = 866
      {300, 50001, 50000, 0.25F, Direction::kBackward, 50218, 50125},
      {150, 50000, 50000, 0.015F, Direction::kForward, 49993, 49987},
      {150, 50000, 50000, 0.015F, Direction::kBackward, 50007, 50013},
      {0, 50000, 50000, 0.2F, Direction::kForward, 50000, 49800},
      {900, 50000, 50000, 0.2F, Direction::kForward, 50000, 50200},  // StepY[900] = -1000
      {450, 50000, 50000, 0.2F, Direction::kForward, 49800, 50000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Str("heading ", c.heading, " from (", c.x, ",", c.y, ") factor ", c.factor,
                     c.direction == Direction::kForward ? " forward" : " backward"));
    Reset();
    state().heading = c.heading;
    state().player_x = c.x;
    state().player_y = c.y;
    const Candidate got = MoveAlongHeading(state(), game().tables, c.factor, c.direction);
    EXPECT_EQ(got.x, c.expected_x);
    EXPECT_EQ(got.y, c.expected_y);
    EXPECT_EQ(state().player_x, c.x);  // it only proposes
    EXPECT_EQ(state().player_y, c.y);
  }
}

// A candidate on a bound (20000 or 110000) is refused, and then neither coordinate changes,
// even when only one of them is out; the same area holds for the mouse and the keys.
TEST_F(ControlsTest, MovesLeavingTheOpenAreaAreRefusedWhole) {
  struct Case {
    std::string how;  // "mouse" with mouse_y, or the key
    int mouse_y;
    char key;
    int16_t heading;
    int32_t x, y;
    bool taken;
    int32_t to_x, to_y;
  };
  const Case cases[] = {
      {"key 8 to y 20000", 100, '8', 0, 50000, 20200, false, 0, 0},
      {"key 8 to y 20001", 100, '8', 0, 50000, 20201, true, 50000, 20001},
      {"key 2 to y 110000", 100, '2', 0, 50000, 109800, false, 0, 0},
      {"key 2 to y 109999", 100, '2', 0, 50000, 109799, true, 50000, 109999},
      {"key 8 to x 20000", 100, '8', 450, 20200, 50000, false, 0, 0},
      {"key 2 to x 110000", 100, '2', 450, 109800, 50000, false, 0, 0},
      {"key 8 at y 20150", 100, '8', 0, 50000, 20150, false, 0, 0},
      {"key 8 at y 20250", 100, '8', 0, 50000, 20250, true, 50000, 20050},
      {"key 2 at y 109850", 100, '2', 0, 50000, 109850, false, 0, 0},
      {"key 2 at y 109750", 100, '2', 0, 50000, 109750, true, 50000, 109950},
      {"key 8, only x out", 100, '8', 150, 20100, 50000, false, 0, 0},     // x 20000, y 49827
      {"key 8, only y out", 100, '8', 150, 50000, 20173, false, 0, 0},     // x 49900, y 20000
      {"key 8, both in", 100, '8', 150, 20101, 20174, true, 20001, 20001},
      {"mouse forward to y 20000", 0, 0, 0, 50000, 20250, false, 0, 0},
      {"mouse forward to y 20001", 0, 0, 0, 50000, 20251, true, 50000, 20001},
      {"mouse back to y 110000", 180, 0, 0, 50000, 109800, false, 0, 0},   // 80 / 400 = 0.2
      {"mouse back to x 110000", 180, 0, 450, 109800, 50000, false, 0, 0},
      {"mouse forward, only x out", 20, 0, 150, 20100, 50000, false, 0, 0},
      {"mouse forward, only y out", 20, 0, 150, 50000, 20173, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Reset();
    state().heading = c.heading;
    state().player_x = c.x;
    state().player_y = c.y;
    Steer(320, c.mouse_y);
    Keys(c.key != 0 ? Char(c.key) : KeyText{});
    EXPECT_EQ(state().player_x, c.taken ? c.to_x : c.x);
    EXPECT_EQ(state().player_y, c.taken ? c.to_y : c.y);
  }
}

// "+" or the left button lowers the offset, "-" or the right button raises it, each test once,
// in that order; at a limit the value stays and the warning is set for 10 frames.
TEST_F(ControlsTest, HorizonKeysAndButtonsStopAtTheLimitsWithAWarning) {
  struct Case {
    std::string how;
    int16_t from;
    char key;
    bool left, right;
    int16_t to;
    const char* message;  // nullptr: no message set
  };
  constexpr int16_t kLow = kLowestHorizon;
  constexpr int16_t kHigh = kHighestHorizon;
  const Case cases[] = {
      {"+ one above the lowest", kLow + 1, '+', false, false, kLow, nullptr},
      {"+ at the lowest", kLow, '+', false, false, kLow, kMessageGroundContact},
      {"left at the lowest", kLow, 0, true, false, kLow, kMessageGroundContact},
      {"- one below the highest", kHigh - 1, '-', false, false, kHigh, nullptr},
      {"- at the highest", kHigh, '-', false, false, kHigh, kMessageRadarDetection},
      {"right at the highest", kHigh, 0, false, true, kHigh, kMessageRadarDetection},
      {"both buttons between", 50, 0, true, true, 50, nullptr},
      {"both buttons at the lowest", kLow, 0, true, true, kLow + 1, kMessageGroundContact},
      {"both buttons at the highest", kHigh, 0, true, true, kHigh, nullptr},
      {"+ with the left button", 50, '+', true, false, 49, nullptr},
      {"+ with the left button one above the lowest", kLow + 1, '+', true, false, kLow, nullptr},
      {"- with the right button", 50, '-', false, true, 51, nullptr},
      {"+ with the right button", 50, '+', false, true, 50, nullptr},
      {"- with the left button at the highest", kHigh, '-', true, false, kHigh, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Reset();
    state().vertical_offset = c.from;
    Keys(c.key != 0 ? Char(c.key) : KeyText{}, c.left, c.right);
    EXPECT_EQ(state().vertical_offset, c.to);
    if (c.message != nullptr) {
      EXPECT_EQ(state().message, c.message);
      EXPECT_EQ(state().message_timer, kMessageFrames);
    } else {
      EXPECT_TRUE(state().message.empty());
      EXPECT_EQ(state().message_timer, 0);
    }
  }
}

TEST_F(ControlsTest, AKeyAndAButtonBothActInOneFrame) {
  state().vertical_offset = 1;
  Keys(Char('8'), true, false);
  EXPECT_EQ(state().player_y, 49800);
  EXPECT_EQ(state().vertical_offset, 0);
}

// Each view-mode key sets its mode and clears the whole screen, also when the mode is already
// the one selected; the case of the letter picks the mode.
TEST_F(ControlsTest, ViewModeKeysSetTheModeAndClearTheScreen) {
  struct Case {
    char key;
    int16_t mode;
  };
  const Case cases[] = {{'x', 1}, {'y', 2}, {'c', 3}, {'v', 4}, {'X', 5}, {'Y', 6}, {'C', 7}, {'V', 8}};
  for (const Case& c : cases) {
    for (const bool same : {false, true}) {
      SCOPED_TRACE(Str("key ", c.key, same ? " in its own mode" : " from another mode"));
      Reset();
      state().view_mode = same ? c.mode : static_cast<int16_t>(c.mode % 8 + 1);
      Keys(Char(c.key));
      EXPECT_EQ(state().view_mode, c.mode);
      EXPECT_TRUE(ScreenAll(0));
    }
  }
}

TEST_F(ControlsTest, OtherKeysLeaveModeAndScreen) {
  for (const char key : {'M', 'z', 'Z', '1', '5', '7', '9', 'q', '\r', '\t'}) {
    SCOPED_TRACE(Str("key code ", static_cast<int>(key)));
    Reset();
    const std::string before = fixture::Describe(state());
    Keys(Char(key));
    state().key = {};
    EXPECT_EQ(fixture::Describe(state()), before);
    EXPECT_TRUE(ScreenAll(kMarker));
  }
}

// An extended key reads as two characters, code 0 and the scan code; it matches no key test,
// whatever the scan code (0x2D is the X key's, 0x39 the space bar's, 0x38 is '8' as a code).
TEST_F(ControlsTest, ExtendedKeysMatchNothing) {
  for (int scan = 0; scan <= 255; ++scan) {
    SCOPED_TRACE(Str("scan code ", scan));
    Reset();
    state().vertical_offset = kLowestHorizon;  // a "+" would warn, a "-" would rise
    state().heading = 5;
    game().machine.screen.SetPixel(160, 100, kColourTarget);  // a " " would hit
    state().mouse_x = 320;
    state().mouse_y = 100;
    const std::string before = fixture::Describe(state());
    const auto rng_before = game().rng.state();
    Steer(320, 100);
    Keys(KeyText::Extended(static_cast<uint8_t>(scan)));
    ASSERT_EQ(state().key.size(), 2);
    state().key = {};
    ASSERT_EQ(fixture::Describe(state()), before);
    ASSERT_EQ(game().rng.state(), rng_before);
    game().machine.screen.SetPixel(160, 100, kMarker);
    ASSERT_TRUE(ScreenAll(kMarker));
  }
}

}  // namespace
}  // namespace voxflight
