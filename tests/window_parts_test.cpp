// The window's decisions without a display: which way of drawing it takes, when a present is
// due and which rows it draws, when the pointer is the game's and which clicks reach the
// game, what pointer motion is worth, and where the picture lies in what the display shows.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "frontends/window/video/frame_changes.h"
#include "frontends/window/input/pointer_capture.h"
#include "frontends/window/video/present_choice.h"
#include "frontends/window/video/window_layout.h"

namespace voxflight::window {
namespace {

// The drawer a path ends with when each drawer, made, turns out as `made` says (none: SDL
// cannot make it).
struct Outcome {
  std::optional<DrawerTraits> hardware;
  std::optional<DrawerTraits> pixels;
  std::optional<DrawerTraits> software;
  std::optional<DrawerTraits> any;
};

std::optional<Drawer> Chosen(PresentPath path, bool driver_chosen, const Outcome& made) {
  for (const DrawerChoice& choice : DrawerChoices(path, driver_chosen)) {
    const std::optional<DrawerTraits>* traits = nullptr;
    switch (choice.drawer) {
      case Drawer::kHardwareRenderer: traits = &made.hardware; break;
      case Drawer::kWindowPixels: traits = &made.pixels; break;
      case Drawer::kSoftwareRenderer: traits = &made.software; break;
      case Drawer::kAnyRenderer: traits = &made.any; break;
    }
    if (traits->has_value() && Accepts(choice, **traits)) return choice.drawer;
  }
  return std::nullopt;
}

constexpr DrawerTraits kGpu{false, false, true};
constexpr DrawerTraits kSoftwareGl{true, true, true};
constexpr DrawerTraits kSdlSoftware{true, false, true};
constexpr DrawerTraits kGoodPixels{false, false, true};
constexpr DrawerTraits kOddPixels{false, false, false};

struct ChoiceCase {
  const char* note;
  PresentPath path;
  bool driver_chosen;
  Outcome made;
  std::optional<Drawer> expected;
};

TEST(WindowPartsTest, DrawerFallbackOrder) {
  const ChoiceCase cases[] = {
      {"graphics hardware", PresentPath::kAuto, false, {kGpu, kGoodPixels, kSdlSoftware, kGpu},
       Drawer::kHardwareRenderer},
      {"OpenGL in software: the window's pixels", PresentPath::kAuto, false,
       {kSoftwareGl, kGoodPixels, kSdlSoftware, kSoftwareGl}, Drawer::kWindowPixels},
      {"the hardware request gives SDL's software renderer: the pixels are cheaper", PresentPath::kAuto, false,
       {kSdlSoftware, kGoodPixels, kSdlSoftware, kSdlSoftware}, Drawer::kWindowPixels},
      {"no hardware renderer at all", PresentPath::kAuto, false, {std::nullopt, kGoodPixels, kSdlSoftware, std::nullopt},
       Drawer::kWindowPixels},
      {"pixels the scaler cannot write", PresentPath::kAuto, false, {kSoftwareGl, kOddPixels, kSdlSoftware, kSdlSoftware},
       Drawer::kSoftwareRenderer},
      {"nothing but some renderer", PresentPath::kAuto, false, {std::nullopt, std::nullopt, std::nullopt, kSoftwareGl},
       Drawer::kAnyRenderer},
      {"nothing at all", PresentPath::kAuto, false, {}, std::nullopt},
      {"a named driver is a renderer as it comes", PresentPath::kAuto, true,
       {kSoftwareGl, kGoodPixels, kSdlSoftware, kSoftwareGl}, Drawer::kHardwareRenderer},
      {"a named driver without acceleration", PresentPath::kAuto, true, {std::nullopt, kGoodPixels, kSdlSoftware, kSdlSoftware},
       Drawer::kAnyRenderer},
      {"a named driver never falls back to the pixels", PresentPath::kAuto, true,
       {std::nullopt, kGoodPixels, kSdlSoftware, std::nullopt}, std::nullopt},
      {"surface asked", PresentPath::kSurface, false, {kGpu, kGoodPixels, kSdlSoftware, kGpu}, Drawer::kWindowPixels},
      {"surface asked, pixels unusable", PresentPath::kSurface, false, {kGpu, kOddPixels, kSdlSoftware, kGpu},
       Drawer::kSoftwareRenderer},
      {"renderer asked: hardware", PresentPath::kRenderer, false, {kGpu, kGoodPixels, kSdlSoftware, kGpu},
       Drawer::kHardwareRenderer},
      {"renderer asked: OpenGL in software traded for SDL's", PresentPath::kRenderer, false,
       {kSoftwareGl, kGoodPixels, kSdlSoftware, kSoftwareGl}, Drawer::kSoftwareRenderer},
      {"renderer asked: SDL's software from the hardware request", PresentPath::kRenderer, false,
       {std::nullopt, kGoodPixels, std::nullopt, kSdlSoftware}, Drawer::kAnyRenderer},
      {"renderer asked: only OpenGL in software, taken last", PresentPath::kRenderer, false,
       {kSoftwareGl, kGoodPixels, std::nullopt, kSoftwareGl}, Drawer::kAnyRenderer},
  };
  for (const ChoiceCase& c : cases) {
    EXPECT_EQ(Chosen(c.path, c.driver_chosen, c.made), c.expected) << c.note;
  }
  // The renderer's path never asks for the window's pixels.
  for (const DrawerChoice& choice : DrawerChoices(PresentPath::kRenderer, false)) {
    EXPECT_NE(choice.drawer, Drawer::kWindowPixels);
  }
}

Screen::Framebuffer FrameWithRows(std::initializer_list<int> rows, uint8_t value) {
  Screen::Framebuffer frame{};
  for (const int row : rows) frame[static_cast<size_t>(row) * kScreenWidth + 7] = value;
  return frame;
}

std::vector<int> Marked(const FrameChanges& changes) {
  std::vector<int> rows;
  for (int y = 0; y < kScreenHeight; ++y) {
    if (changes.changed_rows()[static_cast<size_t>(y)]) rows.push_back(y);
  }
  return rows;
}

TEST(WindowPartsTest, OnlyChangedRowsAreMarkedAndKept) {
  FrameChanges changes;
  EXPECT_FALSE(changes.Take(FrameWithRows({}, 0), false));  // as kept: black
  EXPECT_TRUE(Marked(changes).empty());
  EXPECT_TRUE(changes.Take(FrameWithRows({3, 199}, 5), false));
  EXPECT_EQ(Marked(changes), (std::vector<int>{3, 199}));
  EXPECT_EQ(changes.pixels()[3 * kScreenWidth + 7], 5);
  EXPECT_TRUE(changes.Take(FrameWithRows({3}, 5), false));  // row 199 went back
  EXPECT_EQ(Marked(changes), (std::vector<int>{199}));
  EXPECT_FALSE(changes.Take(FrameWithRows({3}, 5), false));
  EXPECT_TRUE(changes.Take(FrameWithRows({3}, 5), true));  // every row, e.g. a new palette
  EXPECT_EQ(Marked(changes).size(), static_cast<size_t>(kScreenHeight));
}

TEST(WindowPartsTest, AnUnchangedPictureIsShownAgainNowAndThen) {
  FrameChanges changes;
  EXPECT_TRUE(changes.Due(true, false));
  int skipped = 0;
  while (!changes.Due(false, false)) ++skipped;
  EXPECT_EQ(skipped, FrameChanges::kRefreshFrames);
  EXPECT_FALSE(changes.Due(false, false));
  EXPECT_TRUE(changes.Due(false, true));  // the window must be shown again: at once
  EXPECT_FALSE(changes.Due(false, false));
}

using Request = PointerCapture::Request;
constexpr int kLeft = PointerCapture::kLeftButton;
constexpr int kRight = PointerCapture::kRightButton;

TEST(WindowPartsTest, FocusCapturesAndReleasesThePointer) {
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

TEST(WindowPartsTest, TheCapturingClickIsNoPressForTheGame) {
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

TEST(WindowPartsTest, WithoutRelativeMotionThePlaceCountsWhileFocused) {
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

TEST(WindowPartsTest, WithoutAMouseNothingIsCapturedOrPressed) {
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

TEST(WindowPartsTest, SensitivityAndInvertShapeTheMotion) {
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

struct VisibleCase {
  WindowSize drawable;
  WindowSize window;
  std::optional<WindowSize> real;
  WindowSize expected;
};

TEST(WindowPartsTest, LayoutFollowsTheSizeTheWindowReallyHas) {
  const VisibleCase cases[] = {
      {{960, 720}, {960, 720}, std::nullopt, {960, 720}},       // nothing known beyond SDL
      {{960, 720}, {960, 720}, WindowSize{960, 720}, {960, 720}},
      // SDL took full screen for done (1280x1024), the display kept 960x720.
      {{1280, 1024}, {1280, 1024}, WindowSize{960, 720}, {960, 720}},
      // A high-density display: twice the pixels of the window's coordinates.
      {{2560, 2048}, {1280, 1024}, WindowSize{960, 720}, {1920, 1440}},
      {{960, 720}, {960, 720}, WindowSize{1280, 1024}, {960, 720}},  // never more than is drawn
      {{960, 720}, {960, 720}, WindowSize{0, 0}, {960, 720}},        // an unknown size
  };
  for (const VisibleCase& c : cases) {
    EXPECT_EQ(VisibleOutput(c.drawable, c.window, c.real), c.expected) << c.drawable.width;
  }
  // Which puts the 4:3 picture whole into the part shown.
  const WindowSize shown = VisibleOutput({1280, 1024}, {1280, 1024}, WindowSize{960, 720});
  EXPECT_EQ(LayOutPicture(shown.width, shown.height, Scaling::kSmooth).area, (PixelRect{0, 0, 960, 720}));
}

struct FullscreenCase {
  bool fullscreen;
  bool covering;
  std::optional<bool> window_manager;
  FullscreenMove expected;
};

TEST(WindowPartsTest, FullScreenWithoutAWindowManagerCoversTheDisplay) {
  const FullscreenCase cases[] = {
      {false, false, true, FullscreenMove::kEnter},
      {false, false, std::nullopt, FullscreenMove::kEnter},  // not X11: SDL's full screen
      {false, false, false, FullscreenMove::kCoverDisplay},
      {true, false, true, FullscreenMove::kLeave},
      {true, false, false, FullscreenMove::kLeave},  // entered under a manager that has gone
      {false, true, false, FullscreenMove::kUncoverDisplay},
      {false, true, true, FullscreenMove::kUncoverDisplay},  // covered, then a manager started
  };
  for (const FullscreenCase& c : cases) {
    EXPECT_EQ(NextFullscreenMove(c.fullscreen, c.covering, c.window_manager), c.expected)
        << c.fullscreen << c.covering << c.window_manager.value_or(false);
  }
}

TEST(WindowPartsTest, PictureInWindowCoordinates) {
  EXPECT_EQ(OutputToWindow({160, 0, 1280, 960}, {1600, 960}, {1600, 960}), (PixelRect{160, 0, 1280, 960}));
  EXPECT_EQ(OutputToWindow({160, 0, 1280, 960}, {1600, 960}, {800, 480}), (PixelRect{80, 0, 640, 480}));
  EXPECT_EQ(OutputToWindow({0, 0, 1, 1}, {1600, 960}, {800, 480}), (PixelRect{0, 0, 1, 1}));  // never empty
  EXPECT_EQ(OutputToWindow({10, 10, 20, 20}, {0, 0}, {640, 480}), (PixelRect{0, 0, 640, 480}));  // no layout yet
}

}  // namespace
}  // namespace voxflight::window
