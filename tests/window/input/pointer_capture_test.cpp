// When the pointer is the game's, which clicks reach the game, and what pointer motion is worth.
#include <gtest/gtest.h>

#include "frontends/window/input/pointer_capture.h"

namespace voxflight::window {
namespace {

using Request = PointerCapture::Request;
constexpr int kLeft = PointerCapture::kLeftButton;
constexpr int kRight = PointerCapture::kRightButton;

TEST(PointerCaptureTest, FocusCapturesAndReleasesThePointer) {
  PointerCapture capture(true);
  EXPECT_FALSE(capture.takes_motion());
  EXPECT_EQ(capture.FocusGained(), Request::kCapture);
  capture.Captured(true);
  EXPECT_TRUE(capture.takes_motion());
  EXPECT_EQ(capture.FocusGained(), Request::kNone);  // already held
  EXPECT_EQ(capture.ButtonDown(kLeft).request, Request::kNone);
  EXPECT_EQ(capture.TakeButtons(), kLeft);
  EXPECT_EQ(capture.FocusLost(), Request::kRelease);
  EXPECT_FALSE(capture.takes_motion());
  EXPECT_EQ(capture.TakeButtons(), 0);  // a button held when the focus went is let go
  EXPECT_EQ(capture.FocusLost(), Request::kNone);
  EXPECT_EQ(capture.FocusGained(), Request::kCapture);
}

TEST(PointerCaptureTest, TheCapturingClickIsNoPressForTheGame) {
  PointerCapture capture(true);
  // No window manager gave the window the keyboard: the click asks for it, and captures.
  const PointerCapture::Click click = capture.ButtonDown(kLeft);
  EXPECT_EQ(click.request, Request::kCapture);
  EXPECT_TRUE(click.take_focus);
  capture.Captured(true);
  EXPECT_EQ(capture.TakeButtons(), 0);
  EXPECT_EQ(capture.ButtonDown(kRight).request, Request::kNone);  // the other button, while held
  EXPECT_EQ(capture.TakeButtons(), kRight);
  capture.ButtonUp(kLeft);
  capture.ButtonUp(kRight);
  EXPECT_EQ(capture.TakeButtons(), 0);
  // A click shorter than a frame still counts once.
  capture.ButtonDown(kLeft);
  capture.ButtonUp(kLeft);
  EXPECT_EQ(capture.TakeButtons(), kLeft);
  EXPECT_EQ(capture.TakeButtons(), 0);

  // With the keyboard already the window's, the capturing click does not ask for it.
  PointerCapture focused(true);
  EXPECT_EQ(focused.FocusGained(), Request::kCapture);
  focused.Captured(true);
  EXPECT_EQ(focused.FocusLost(), Request::kRelease);
  focused.FocusGained();
  focused.FocusLost();
  const PointerCapture::Click again = focused.ButtonDown(kLeft);
  EXPECT_TRUE(again.take_focus);
  EXPECT_EQ(again.request, Request::kCapture);
}

TEST(PointerCaptureTest, WithoutRelativeMotionThePlaceCountsWhileFocused) {
  PointerCapture capture(true);
  EXPECT_EQ(capture.FocusGained(), Request::kCapture);
  capture.Captured(false);  // relative motion refused
  EXPECT_FALSE(capture.takes_motion());
  EXPECT_TRUE(capture.takes_position());
  EXPECT_EQ(capture.ButtonDown(kLeft).request, Request::kNone);  // clicks are presses: nothing to capture
  EXPECT_EQ(capture.TakeButtons(), kLeft);
  EXPECT_EQ(capture.FocusLost(), Request::kNone);
  EXPECT_FALSE(capture.takes_position());
  EXPECT_EQ(capture.FocusGained(), Request::kNone);  // never asked again
  EXPECT_TRUE(capture.takes_position());
}

TEST(PointerCaptureTest, WithoutAMouseNothingIsCapturedOrPressed) {
  PointerCapture capture(false);
  EXPECT_EQ(capture.FocusGained(), Request::kNone);
  EXPECT_EQ(capture.ButtonDown(kLeft).request, Request::kNone);
  EXPECT_FALSE(capture.ButtonDown(kLeft).take_focus);
  EXPECT_EQ(capture.TakeButtons(), 0);
  EXPECT_FALSE(capture.takes_motion() || capture.takes_position());
}

struct MotionCase {
  float sensitivity;
  bool invert;
  int dx;
  int dy;
  int steps_x;
  int steps_y;
};

TEST(PointerCaptureTest, SensitivityAndInvertShapeTheMotion) {
  // A 960x600 picture on the driver's 631x200 range.
  const MotionCase cases[] = {
      {1.0f, false, 960, 600, 631, 200},   // across the picture: across the range
      {1.0f, false, -480, -300, -315, -100},
      {2.0f, false, 480, 300, 631, 200},   // twice as far
      {0.5f, false, 960, 600, 315, 100},
      {0.1f, false, 96, 60, 6, 2},
      {10.0f, false, 96, 60, 631, 200},
      {1.0f, true, 960, 600, 631, -200},   // forward and back swapped, turning not
      {1.0f, true, 0, -3, 0, 1},
  };
  for (const MotionCase& c : cases) {
    PointerMotion motion(c.sensitivity, c.invert);
    const auto [x, y] = motion.Steps(c.dx, c.dy, 631, 200, 960, 600);
    EXPECT_EQ(x, c.steps_x) << c.sensitivity << " " << c.dx;
    EXPECT_EQ(y, c.steps_y) << c.sensitivity << " " << c.dy;
  }
  // Slow motion adds up: 960 one-pixel moves at half sensitivity are half the range.
  PointerMotion slow(0.5f, false);
  int total = 0;
  for (int i = 0; i < 960; ++i) total += slow.Steps(1, 0, 631, 200, 960, 600).first;
  EXPECT_EQ(total, 315);
  // An absolute place mirrored on the range when inverted.
  EXPECT_EQ(PointerMotion(1.0f, true).PlaceY(0, 0, 199), 199);
  EXPECT_EQ(PointerMotion(1.0f, true).PlaceY(120, 20, 199), 99);
  EXPECT_EQ(PointerMotion(1.0f, false).PlaceY(120, 20, 199), 120);
}

}  // namespace
}  // namespace voxflight::window
