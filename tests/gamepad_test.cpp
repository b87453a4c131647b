// Tests of the gamepad's mapping: the stick against the shared table of cases,
// the buttons in both layouts, the view-mode cycle, triggers, steering and Start's confirmation.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "frontends/common/gamepad.h"

namespace voxflight {
namespace {

// JSON has no literal for NaN or the infinities, so the table spells them as strings, while plain
// numbers pass straight through. An unknown string marks the test as failed but still returns 0,
// so the remaining rows are checked too.
double AxisValue(const nlohmann::json& v) {
  if (v.is_number()) return v.get<double>();
  const std::string s = v.get<std::string>();
  if (s == "NaN") return std::numeric_limits<double>::quiet_NaN();
  if (s == "Infinity") return std::numeric_limits<double>::infinity();
  if (s == "-Infinity") return -std::numeric_limits<double>::infinity();
  ADD_FAILURE() << "unknown axis value " << s;
  return 0;
}

TEST(StickTest, MatchesTheSharedTable) {
  // The path starts from the source directory macro, so the test finds its table whatever
  // directory it is run from.
  std::ifstream in(std::string(VOXFLIGHT_SOURCE_DIR) + "/tests/data/stick_cases.json");
  ASSERT_TRUE(in) << "tests/data/stick_cases.json not found";
  const nlohmann::json cases = nlohmann::json::parse(in);
  ASSERT_TRUE(cases.is_array());
  // An empty table would run the loop zero times and pass without checking anything.
  ASSERT_FALSE(cases.empty());
  for (const nlohmann::json& c : cases) {
    // at() throws when a row lacks a field, so an incomplete row ends the test instead of being
    // run with a default value.
    const DriverPosition p = StickToDriver(AxisValue(c.at("x")), AxisValue(c.at("y")), c.at("deadzone").get<double>(),
                                           c.at("invert").get<bool>());
    EXPECT_EQ(p.x, c.at("mouse_x").get<int>()) << c.at("note").get<std::string>();
    EXPECT_EQ(p.y, c.at("mouse_y").get<int>()) << c.at("note").get<std::string>();
  }
}

TEST(StickTest, StaysInTheDriversRangeAndMovesSmoothlyOutOfTheDeadzone) {
  // Every direction at every distance lands within 0..630 x 0..199, and a distance just past
  // the deadzone is within one step of the centre, never a jump.
  for (int a = 0; a < 360; a += 5) {
    const double angle = a * 3.14159265358979 / 180;
    // The radius runs on past 1, where a single axis can exceed its normal range (1.5 at angle 0),
    // so the limits below also cover input that has to be clamped.
    for (double r = 0; r <= 1.5; r += 0.01) {
      const DriverPosition p = StickToDriver(r * std::cos(angle), r * std::sin(angle), kDefaultDeadzone, false);
      ASSERT_GE(p.x, 0);
      ASSERT_LE(p.x, 630);
      ASSERT_GE(p.y, 0);
      ASSERT_LE(p.y, 199);
    }
    // 0.151 is written out, not derived from kDefaultDeadzone, so a change to that constant means
    // choosing a new distance here. The centre it is compared with is 320, 100.
    const DriverPosition near = StickToDriver(0.151 * std::cos(angle), 0.151 * std::sin(angle), kDefaultDeadzone, false);
    EXPECT_LE(std::abs(near.x - 320), 1) << a;
    EXPECT_LE(std::abs(near.y - 100), 1) << a;
  }
}

TEST(StickTest, RawAxesAndABadDeadzone) {
  // The raw range is lopsided, 32767 up but -32768 down, yet both ends must give exactly 1 in
  // size. Dividing by 32767 alone would give slightly less than -1 at the low end.
  EXPECT_EQ(AxisFromRaw(32767), 1.0);
  EXPECT_EQ(AxisFromRaw(-32768), -1.0);
  EXPECT_EQ(AxisFromRaw(0), 0.0);
  EXPECT_EQ(StickToDriver(AxisFromRaw(-32768), 0, kDefaultDeadzone, false).x, 0);
  // A deadzone beyond the largest allowed is held at it; a non-finite one is the default.
  EXPECT_EQ(StickToDriver(0.95, 0, 5.0, false), StickToDriver(0.95, 0, kLargestDeadzone, false));
  // NaN fails every ordered comparison, so a plain range check could let it through. The expected
  // position is computed with the default deadzone, so the test holds if that default changes.
  EXPECT_EQ(StickToDriver(0.5, 0, std::nan(""), false), StickToDriver(0.5, 0, kDefaultDeadzone, false));
}

TEST(PadButtonsTest, EachLayout) {
  using Kind = PadAction::Kind;
  struct Case {
    PadButton button;
    PadAction triggers;
    PadAction shoulders;
    // Defaults to false, so just the four direction rows need to state it.
    bool repeats = false;  // while held
  };
  // A default-constructed action stands for a button that does nothing in that layout, so
  // PadAction's defaults have to keep that meaning.
  const PadAction none{};
  // The last field is a sign: for a mouse button it picks the side, -1 left and +1 right, and for
  // a view mode it is the step back or forward.
  const PadAction left_button{Kind::kMouseButton, 0, -1};
  const PadAction right_button{Kind::kMouseButton, 0, +1};
  // The two action columns differ just in the trigger and shoulder rows, where the mouse buttons
  // move from one pair to the other and the unused pair does nothing.
  const Case cases[] = {
      {PadButton::kA, {Kind::kKey, ' ', 0}, {Kind::kKey, ' ', 0}},
      {PadButton::kY, {Kind::kKey, 'm', 0}, {Kind::kKey, 'm', 0}},
      {PadButton::kX, {Kind::kViewMode, 0, -1}, {Kind::kViewMode, 0, -1}},
      {PadButton::kB, {Kind::kViewMode, 0, +1}, {Kind::kViewMode, 0, +1}},
      {PadButton::kDpadLeft, {Kind::kKey, '4', 0}, {Kind::kKey, '4', 0}, true},
      {PadButton::kDpadRight, {Kind::kKey, '6', 0}, {Kind::kKey, '6', 0}, true},
      {PadButton::kDpadUp, {Kind::kKey, '8', 0}, {Kind::kKey, '8', 0}, true},
      {PadButton::kDpadDown, {Kind::kKey, '2', 0}, {Kind::kKey, '2', 0}, true},
      {PadButton::kStart, {Kind::kStart, 0, 0}, {Kind::kStart, 0, 0}},
      {PadButton::kLeftTrigger, left_button, none},
      {PadButton::kRightTrigger, right_button, none},
      {PadButton::kLeftShoulder, none, left_button},
      {PadButton::kRightShoulder, none, right_button},
      {PadButton::kOther, none, none},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ActionFor(c.button, ButtonLayout::kTriggers), c.triggers) << static_cast<int>(c.button);
    EXPECT_EQ(ActionFor(c.button, ButtonLayout::kShoulders), c.shoulders) << static_cast<int>(c.button);
    EXPECT_EQ(Repeats(c.button), c.repeats) << static_cast<int>(c.button);
  }
}

TEST(PadButtonsTest, ViewModesCycleThroughTheModeKeys) {
  // The key of mode m is at index m - 1, so the next mode's key is at m % 8: mode 8 wraps to index
  // 0, 'x'.
  const std::string order = "xycvXYCV";
  for (int mode = 1; mode <= 8; ++mode) {
    EXPECT_EQ(ViewModeKey(mode, +1), order[static_cast<size_t>(mode % 8)]) << mode;
    // Adding 6 has the same effect as subtracting 2 but keeps the operand positive. For mode 1 it
    // gives 7, 'V', where -1 % 8 would stay -1 and become a huge index.
    EXPECT_EQ(ViewModeKey(mode, -1), order[static_cast<size_t>((mode + 6) % 8)]) << mode;
  }
  EXPECT_EQ(ViewModeKey(0, +1), 'y');  // not a mode: counts as mode 1
  // The same fallback above the range: 99 counts as mode 1, and one step back wraps to mode 8.
  EXPECT_EQ(ViewModeKey(99, -1), 'V');
}

TEST(PadButtonsTest, PressesNotYetReadStepOnFromTheModeTheySelect) {
  struct Case {
    const char* name;
    int game_mode;
    std::initializer_list<int> steps;  // the presses of one frame's input
    const char* keys;
  };
  const Case cases[] = {
      {"one press steps from the game's mode", 3, {+1}, "v"},
      {"two presses of B go two modes on", 3, {+1, +1}, "vX"},
      {"X then B comes back", 3, {-1, +1}, "yc"},
      {"on round the end", 7, {+1, +1, +1}, "Vxy"},
      {"back round the start", 2, {-1, -1}, "xV"},
      {"a game mode outside 1..8 counts as 1", 0, {+1, +1}, "yc"},
  };
  for (const Case& c : cases) {
    ViewModeSteps steps;
    // Leaves a selection behind on purpose. The second Begin must replace it with the game's own
    // mode, or the first step below would start from the wrong place.
    steps.Begin(5);
    steps.Step(+1);  // a press of an earlier frame, which the game has read since
    steps.Begin(c.game_mode);
    std::string keys;
    // Each step starts from the mode the previous one selected, not from the game's. From mode 3,
    // two steps of +1 give mode 4, 'v', then mode 5, 'X'.
    for (const int step : c.steps) keys += steps.Step(step);
    EXPECT_EQ(keys, c.keys) << c.name;
  }
}

TEST(PadButtonsTest, TriggersPressHalfWayAndLetGoBelowAThird) {
  struct Case {
    int16_t raw;
    bool was_held;
    bool held;
  };
  // Two thresholds keep a trigger resting near one of them from flickering: 16383 does not start a
  // press but does keep one going. A third of 32767 is about 10922.3, so 10923 still holds and
  // 10922 lets go. A negative reading counts as released, not as a large pull.
  const Case cases[] = {{0, false, false},     {16383, false, false}, {16384, false, true},
                        {32767, false, true},  {16383, true, true},   {10923, true, true},
                        {10922, true, false},  {-32768, true, false}};
  for (const Case& c : cases) EXPECT_EQ(TriggerHeld(c.raw, c.was_held), c.held) << c.raw << " " << c.was_held;
}

TEST(PadButtonsTest, AHeldDirectionRepeatsLikeAKey) {
  HeldKeyRepeat r;
  EXPECT_EQ(r.Due(0), 0);  // nothing held
  // Due counts repeats, not the press itself: the first falls 500 after the press and the rest
  // follow every 33.
  r.Press('4', 1000);
  EXPECT_EQ(r.Due(1499), 0);  // the delay
  EXPECT_EQ(r.Due(1500), 1);
  EXPECT_EQ(r.Due(1532), 0);
  EXPECT_EQ(r.Due(1533), 1);
  // At 1599 the repeats of 1566 and 1599 are both outstanding.
  EXPECT_EQ(r.Due(1533 + 2 * 33), 2);  // a frame that came late catches up
  EXPECT_EQ(r.Due(60000), 3);          // a long stall does not flood the key buffer
  // Counting on from the old rhythm, a repeat would have fallen at 60009 and this would be 1. The
  // next one is instead timed from the late call at 60000.
  EXPECT_EQ(r.Due(60000 + 32), 0);     // and the rhythm starts afresh
  EXPECT_EQ(r.Due(60000 + 33), 1);
  // The direction pressed last repeats; letting go of another one does not stop it.
  r.Press('8', 70000);
  r.Let('4');
  EXPECT_EQ(r.key(), '8');
  // The new press also restarted the delay, so its first repeat comes 500 after 70000.
  EXPECT_EQ(r.Due(70500), 1);
  r.Let('8');
  EXPECT_EQ(r.Due(80000), 0);
}

// One event reaching Steering: the mouse moved or placed, a stick at a position or let go.
struct SteerEvent {
  // The kind decides which of the fields below are read. They default to 0, so an end of frame can
  // be written as {E::kEndFrame}.
  enum Kind : uint8_t { kMove, kPlace, kStick, kLetGo, kEndFrame } kind;
  int stick = 0;  // kStick, kLetGo
  int x = 0;      // kMove: dx; kPlace, kStick: the position
  int y = 0;
};

struct SteeringCase {
  const char* what;
  std::vector<SteerEvent> events;  // the last frame's plan is what the case checks
  // An empty optional means the plan asks nothing of that device, which is different from asking
  // for the centre.
  std::optional<DriverPosition> stick;
  std::optional<DriverPosition> mouse_place;
  int mouse_dx;
  // The index of the stick in charge, or Steering::kMouse.
  int steering;
};

TEST(SteeringTest, TheLastDeviceMovedSteers) {
  using E = SteerEvent;
  constexpr int kMouse = Steering::kMouse;
  // The default position is the centre. It serves both as what a resting stick reports and as
  // where the driver goes when the steering stick is let go.
  const DriverPosition rest{};
  // What counts as a move is a change from that same stick's last known position. Stick 0 going
  // from 630, 100 to 600, 90 takes over from stick 1, while 400, 100 reported twice does not take
  // over again. Letting go puts the known position back to rest, so the old place is then a
  // change.
  const std::vector<SteeringCase> cases = {
      {"a stick resting in its deadzone leaves the mouse in charge",
       {{E::kStick, 0, rest.x, rest.y}, {E::kMove, 0, 5, -3}}, std::nullopt, std::nullopt, 5, kMouse},
      {"a stick moved after the mouse wins and drops the mouse's earlier motion",
       {{E::kMove, 0, 7, 0}, {E::kStick, 0, 400, 100}}, DriverPosition{400, 100}, std::nullopt, 0, 0},
      {"a stick held still is no move, so the mouse steers from there",
       {{E::kStick, 0, 400, 100}, {E::kEndFrame}, {E::kStick, 0, 400, 100}, {E::kMove, 0, -2, 1}},
       std::nullopt, std::nullopt, -2, kMouse},
      {"the stick then the mouse in one frame: both, in that order",
       {{E::kStick, 0, 320, 50}, {E::kMove, 0, 3, 3}}, DriverPosition{320, 50}, std::nullopt, 3, kMouse},
      {"an absolute pointer place after the stick",
       {{E::kStick, 0, 100, 100}, {E::kPlace, 0, 10, 20}}, DriverPosition{100, 100}, DriverPosition{10, 20}, 0,
       kMouse},
      {"the steering stick let go re-centres the driver",
       {{E::kStick, 0, 630, 100}, {E::kEndFrame}, {E::kLetGo, 0}}, rest, std::nullopt, 0, 0},
      {"a stick let go at rest asks nothing",
       {{E::kStick, 0, 630, 100}, {E::kStick, 0, rest.x, rest.y}, {E::kEndFrame}, {E::kLetGo, 0}},
       std::nullopt, std::nullopt, 0, 0},
      {"a stick let go after the mouse took over leaves the driver to the mouse",
       {{E::kStick, 0, 630, 100}, {E::kMove, 0, 4, 0}, {E::kEndFrame}, {E::kLetGo, 0}},
       std::nullopt, std::nullopt, 0, kMouse},
      {"a stick let go after another stick took over leaves the driver to that stick",
       {{E::kStick, 0, 630, 100}, {E::kStick, 1, 200, 20}, {E::kEndFrame}, {E::kLetGo, 0}},
       std::nullopt, std::nullopt, 0, 1},
      {"each stick has its own rest: a second stick resting does not take over",
       {{E::kStick, 0, 630, 100}, {E::kEndFrame}, {E::kStick, 1, rest.x, rest.y}}, std::nullopt, std::nullopt,
       0, 0},
      {"a stick pushed again after the other one steered takes over at once",
       {{E::kStick, 0, 630, 100}, {E::kStick, 1, 200, 20}, {E::kEndFrame}, {E::kStick, 0, 600, 90}},
       DriverPosition{600, 90}, std::nullopt, 0, 0},
      {"after a let go the same place counts as a move again",
       {{E::kStick, 1, 500, 60}, {E::kEndFrame}, {E::kLetGo, 1}, {E::kMove, 0, 1, 0}, {E::kEndFrame},
        {E::kStick, 1, 500, 60}},
       DriverPosition{500, 60}, std::nullopt, 0, 1},
      {"a stick out of range is ignored",
       {{E::kStick, Steering::kMostSticks, 500, 60}, {E::kStick, -1, 500, 60}, {E::kLetGo, -1}}, std::nullopt,
       std::nullopt, 0, kMouse},
  };
  for (const SteeringCase& c : cases) {
    SCOPED_TRACE(c.what);
    Steering s;
    for (const SteerEvent& e : c.events) {
      switch (e.kind) {
        case E::kMove: s.MouseMoved(e.x, e.y); break;
        case E::kPlace: s.MousePlaced(e.x, e.y); break;
        case E::kStick: s.StickAt(e.stick, DriverPosition{e.x, e.y}); break;
        case E::kLetGo: s.StickLetGo(e.stick); break;
        // This plan is thrown away, so motion from earlier frames cannot show up in the one
        // checked, while the device in charge and the sticks' positions carry over.
        case E::kEndFrame: s.EndFrame(); break;
      }
    }
    // Closes the last frame, so a case's events need not finish with kEndFrame.
    const Steering::Plan p = s.EndFrame();
    EXPECT_EQ(p.stick, c.stick);
    EXPECT_EQ(p.mouse_place, c.mouse_place);
    EXPECT_EQ(p.mouse_dx, c.mouse_dx);
    // The device in charge outlasts the plan: it is read after EndFrame and can be a stick even
    // when the plan asks nothing.
    EXPECT_EQ(s.steering(), c.steering);
    // The plan is handed over once.
    EXPECT_FALSE(s.EndFrame().stick.has_value());
  }
}

TEST(StartConfirmationTest, ASecondPressWithinTwoSeconds) {
  StartConfirmation c;
  EXPECT_FALSE(c.asking(1000));
  EXPECT_FALSE(c.Press(1000));
  EXPECT_TRUE(c.asking(1000));
  EXPECT_TRUE(c.asking(2999));
  // Press returns true when it confirms and otherwise opens a new two-second window. This one
  // comes 1999 after the first, just inside.
  EXPECT_TRUE(c.Press(2999));
  EXPECT_FALSE(c.asking(2999));
  // Too late: the second press asks again, and a third in time confirms.
  EXPECT_FALSE(c.Press(10000));
  // The end of the window is excluded: exactly 2000 after the press is already too late.
  EXPECT_FALSE(c.asking(12000));
  // The late press opens its own window from 12000, which is why 12500 confirms.
  EXPECT_FALSE(c.Press(12000));
  EXPECT_TRUE(c.Press(12500));
  // After a confirmation the next press starts over.
  EXPECT_FALSE(c.Press(12600));
}

}  // namespace
}  // namespace voxflight
