// Tests of a pad read once per displayed frame (the page's pads): each button's key once per
// press in the buttons' order, the view-mode steps, the mouse's buttons in both layouts with the
// triggers' hysteresis, Start's confirmation, a held direction's repeats, and steering only when
// the stick's place changes.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

#include "frontends/common/polled_pad.h"

namespace voxflight {
namespace {

constexpr PadFeel kTriggers{};
constexpr PadFeel kShoulders{kDefaultDeadzone, false, ButtonLayout::kShoulders};

PadReading Buttons(std::initializer_list<int> pressed) {
  PadReading pad;
  for (const int i : pressed) pad.pressed |= 1U << i;
  return pad;
}

PadReading Stick(double x, double y) {
  PadReading pad;
  pad.stick_x = x;
  pad.stick_y = y;
  return pad;
}

// The keys of a poll as text, Escape as "^".
std::string Keys(const PolledPad::Poll& poll) {
  std::string out;
  for (int i = 0; i < poll.key_count; ++i) {
    const uint8_t key = poll.keys[static_cast<size_t>(i)];
    out += key == kKeyEscape ? '^' : static_cast<char>(key);
  }
  return out;
}

TEST(PolledPadTest, EachButtonTypesItsKeyOncePerPressInButtonOrder) {
  struct Case {
    std::initializer_list<int> pressed;  // standard-layout indices
    int view_mode;
    const char* keys;
  };
  const Case cases[] = {
      {{0}, 1, " "},  // A fires
      {{3}, 1, "m"},  // Y: the map
      {{14}, 1, "4"},
      {{15}, 1, "6"},
      {{12}, 1, "8"},
      {{13}, 1, "2"},
      {{2}, 1, "V"},  // X: the previous mode, from 1 round to 8
      {{1}, 1, "y"},  // B: the next
      {{1}, 8, "x"},
      {{2}, 6, "X"},
      {{0, 3, 12}, 1, " m8"},
      {{2, 0, 1}, 3, " yc"},         // keys, then X (3 to 2), then B from the 2 X selected
      {{1, 2}, 8, "CV"},             // X back to 7, then B on to 8 from there
      {{8, 10, 11, 16}, 1, ""},      // the other buttons do nothing
      {{4, 5, 6, 7}, 1, ""},         // the mouse's buttons type nothing
  };
  for (const Case& c : cases) {
    PolledPad pad;
    const PadReading held = Buttons(c.pressed);
    EXPECT_EQ(Keys(pad.Update(held, kTriggers, c.view_mode, 0)), c.keys);
    EXPECT_EQ(Keys(pad.Update(held, kTriggers, c.view_mode, 15)), "") << c.keys << ": held, no repeat";
    pad.Update(PadReading{}, kTriggers, c.view_mode, 30);
    EXPECT_EQ(Keys(pad.Update(held, kTriggers, c.view_mode, 45)), c.keys) << "pressed again";
  }
}

TEST(PolledPadTest, HoldsTheMouseButtonsOnTheTriggersOrOnTheShoulders) {
  struct Case {
    PadReading pad;
    PadFeel feel;
    bool left;
    bool right;
  };
  PadReading left_trigger;
  left_trigger.left_trigger = 1;
  PadReading right_trigger;
  right_trigger.right_trigger = 0.6;
  PadReading right_shoulder_left_trigger = Buttons({5});
  right_shoulder_left_trigger.left_trigger = 1;
  const Case cases[] = {
      {left_trigger, kTriggers, true, false},
      {right_trigger, kTriggers, false, true},
      {Buttons({4, 5}), kTriggers, false, false},
      {Buttons({4}), kShoulders, true, false},
      {right_shoulder_left_trigger, kShoulders, false, true},
  };
  for (const Case& c : cases) {
    PolledPad pad;
    const PolledPad::Poll poll = pad.Update(c.pad, c.feel, 1, 0);
    EXPECT_EQ(poll.left, c.left) << c.pad.pressed << " " << c.pad.left_trigger;
    EXPECT_EQ(poll.right, c.right) << c.pad.pressed << " " << c.pad.right_trigger;
  }
}

TEST(PolledPadTest, ATriggerIsHeldFromHalfWayAndLetGoBelowAThird) {
  // One trigger pulled through these shares in turn, and whether it holds the left button.
  const struct {
    double pulled;
    bool held;
  } steps[] = {{0.2, false}, {0.49, false}, {0.5, true},   {0.4, true},
               {0.34, true}, {0.33, false}, {0.45, false}, {NAN, false}};
  PolledPad pad;
  for (const auto& step : steps) {
    PadReading reading;
    reading.left_trigger = step.pulled;
    EXPECT_EQ(pad.Update(reading, kTriggers, 1, 0).left, step.held) << step.pulled;
  }
}

TEST(PolledPadTest, ASecondStartWithinTwoSecondsIsEscape) {
  PolledPad pad;
  auto press = [&pad](uint64_t t) {
    const PolledPad::Poll poll = pad.Update(Buttons({9}), kTriggers, 1, t);
    pad.Update(PadReading{}, kTriggers, 1, t + 1);
    return poll;
  };
  const PolledPad::Poll first = press(1000);
  EXPECT_EQ(Keys(first), "");
  EXPECT_TRUE(first.asking);
  EXPECT_EQ(Keys(press(2999)), "^") << "confirmed within two seconds";
  EXPECT_EQ(Keys(press(10000)), "") << "a new first press";
  EXPECT_TRUE(pad.Update(PadReading{}, kTriggers, 1, 11999).asking);
  EXPECT_FALSE(pad.Update(PadReading{}, kTriggers, 1, 12000).asking) << "asks for two seconds";
  EXPECT_EQ(Keys(press(12000)), "") << "too late: asks again";
  EXPECT_EQ(Keys(press(12500)), "^");
}

TEST(PolledPadTest, TheStickPlacesTheDriverWithThePlayersFeel) {
  PolledPad pad;
  PadFeel inverted = kTriggers;
  inverted.invert = true;
  struct Step {
    PadReading reading;
    PadFeel feel;
    int x;
    int y;
    const char* note;
  };
  const Step steps[] = {
      {Stick(0, 0), kTriggers, 320, 100, "at rest from the start"},
      {Stick(0.1, -0.1), kTriggers, 320, 100, "inside the deadzone"},
      {Stick(1, 0), kTriggers, 630, 100, "full right"},
      {Stick(0, -1), kTriggers, 320, 0, "up flies forward"},
      {Stick(0, -1), inverted, 320, 199, "inverted"},
      {Stick(NAN, 0), kTriggers, 320, 100, "let go (or a faulty pad): back to the rest point"},
  };
  uint64_t t = 0;
  for (const Step& s : steps) {
    const PolledPad::Poll poll = pad.Update(s.reading, s.feel, 1, t++);
    EXPECT_EQ(poll.position, (DriverPosition{s.x, s.y})) << s.note;
  }
}

TEST(PolledPadTest, AHeldDirectionRepeatsTheNewestOnly) {
  PolledPad pad;
  struct Step {
    std::initializer_list<int> pressed;
    uint64_t t;
    const char* keys;
  };
  // D-pad left held, then right pressed as well, then both let go.
  const Step steps[] = {
      {{14}, 0, "4"},      {{14}, 499, ""},      {{14}, 500, "4"},
      {{14, 15}, 510, "6"},  // the newer direction takes over
      {{14, 15}, 1010, "6"}, {{14}, 1020, ""},   // the newer one let go: no repeat of the older
      {{}, 2000, ""},      {{12}, 3000, "8"},
  };
  for (const Step& s : steps) EXPECT_EQ(Keys(pad.Update(Buttons(s.pressed), kTriggers, 1, s.t)), s.keys) << s.t;
  EXPECT_FALSE(pad.Gone()) << "unplugged with its stick at rest";
  EXPECT_EQ(Keys(pad.Update(PadReading{}, kTriggers, 1, 4000)), "") << "nothing repeats after it is gone";
  pad.Update(Stick(1, 0), kTriggers, 1, 5000);
  EXPECT_TRUE(pad.Gone()) << "its stick was pushed";
  pad.Update(Stick(0, 0), kTriggers, 1, 6000);
  EXPECT_FALSE(pad.Gone()) << "plugged in again at rest";
}

}  // namespace
}  // namespace voxflight
