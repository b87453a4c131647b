// Tests of the window's start size, an asked size against the display, the absolute pointer's place on the driver's range,
// the part of the window really shown, full screen with and without a window manager, and the game window's command line.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frontends/window/options.h"
#include "frontends/window/video/window_layout.h"

namespace voxflight::window {
namespace {

struct SizeCase {
  int usable_width;
  int usable_height;
  WindowSize expected;
};

TEST(SdlLayoutTest, StartSizeIsAWholeMultipleThatFitsTheDisplay) {
  const SizeCase cases[] = {
      {1280, 1024, {960, 720}},    // the smallest multiple
      {1920, 1040, {960, 720}},    // 1280x960 would leave no room
      {2560, 1400, {1280, 960}},   //
      {3840, 2100, {2240, 1680}},  //
      {1024, 600, {800, 600}},     // too small for 960x720: the largest 4:3 that fits
      {800, 1000, {800, 600}},     //
      {0, 0, {960, 720}},          // no display size known
  };
  for (const SizeCase& c : cases) {
    EXPECT_EQ(DefaultWindowSize(c.usable_width, c.usable_height), c.expected)
        << c.usable_width << "x" << c.usable_height;
  }
}

struct FitCase {
  WindowSize asked;
  WindowSize usable;
  WindowSize expected;
  const char* note;  // empty: taken as asked
};

TEST(SdlLayoutTest, AskedSizeFitsTheDisplaysUsableArea) {
  const FitCase cases[] = {
      {{1280, 960}, {1920, 1040}, {1280, 960}, ""},
      {{1920, 1040}, {1920, 1040}, {1920, 1040}, ""},  // exactly the area
      {{320, 200}, {1920, 1040}, {320, 200}, ""},      // exactly the smallest
      {{5000, 5000}, {1920, 1040}, {1040, 1040}, "window size 5000x5000: larger than the display's usable area, "
                                                 "1920x1040; the window opens at 1040x1040"},
      {{4000, 1000}, {1920, 1040}, {1920, 480}, "window size 4000x1000: larger than the display's usable area, "
                                                "1920x1040; the window opens at 1920x480"},
      {{1000, 1041}, {1920, 1040}, {999, 1040}, "window size 1000x1041: larger than the display's usable area, "
                                                "1920x1040; the window opens at 999x1040"},
      {{16384, 1}, {1920, 1040}, {1920, 200}, "window size 16384x1: larger than the display's usable area, "
                                              "1920x1040; the window opens at 1920x200"},  // reduced, then raised
      {{10, 10}, {1920, 1040}, {320, 200}, "window size 10x10: smaller than 320x200; the window opens at 320x200"},
      {{319, 600}, {1920, 1040}, {320, 600}, "window size 319x600: smaller than 320x200; the window opens at 320x600"},
      {{640, 199}, {1920, 1040}, {640, 200}, "window size 640x199: smaller than 320x200; the window opens at 640x200"},
      {{1, 1}, {300, 150}, {300, 150}, "window size 1x1: smaller than 320x200; the window opens at 300x150"},
      {{5000, 5000}, {0, 0}, {5000, 5000}, ""},  // no usable area known: as asked
      {{10, 10}, {0, 0}, {320, 200}, "window size 10x10: smaller than 320x200; the window opens at 320x200"},
  };
  for (const FitCase& c : cases) {
    const WindowFit fit = FitWindowSize(c.asked, c.usable);
    EXPECT_EQ(fit.size, c.expected) << c.asked.width << "x" << c.asked.height << " in " << c.usable.width << "x"
                                    << c.usable.height << ": " << fit.size.width << "x" << fit.size.height;
    EXPECT_EQ(fit.note, c.note);
  }
}

struct PointerCase {
  int position;
  int expected;
};

TEST(SdlLayoutTest, PointerAcrossThePictureSpansTheRange) {
  // A picture 960 pixels wide starting at 100, on the game's horizontal range 0..630.
  const PointerCase cases[] = {
      {100, 0}, {101, 0}, {102, 1}, {580, 315}, {1059, 630}, {99, 0}, {-5000, 0}, {1060, 630}, {99999, 630},
  };
  for (const PointerCase& c : cases) {
    EXPECT_EQ(PointerToVirtual(c.position, 100, 960, 0, 630), c.expected) << c.position;
  }
  EXPECT_EQ(PointerToVirtual(10, 0, 200, 0, 199), 10);  // one pixel a step
  EXPECT_EQ(PointerToVirtual(50, 0, 100, 20, 29), 25);  // a range not starting at 0
  EXPECT_EQ(PointerToVirtual(50, 0, 0, 20, 29), 20);    // a picture with no extent
}

struct WholeCase {
  int width;
  int height;
  PixelRect expected;
};

TEST(SdlLayoutTest, WholeScalingUsesWholeFactorsNearestTheShape) {
  const WholeCase cases[] = {
      {960, 720, {0, 60, 960, 600}},       // 3x4 does not fit the height: 3x3
      {1280, 1024, {0, 12, 1280, 1000}},   // 4x5, the nearest to 4 x 1.2
      {1600, 1200, {0, 0, 1600, 1200}},    // 5x6: exactly 4:3
      {1920, 1080, {320, 40, 1280, 1000}},  // 6x7 and 5x6 are too tall; 4x5
      {641, 479, {0, 39, 640, 400}},       // 2x2 (2.4 is nearer 2)
      {320, 200, {0, 0, 320, 200}},        // 1x1
      {960, 200, {320, 0, 320, 200}},      // a wide strip: 1x1
  };
  for (const WholeCase& c : cases) {
    const Presentation p = LayOutPicture(c.width, c.height, Scaling::kWhole);
    EXPECT_EQ(p.area, c.expected) << c.width << "x" << c.height;
    EXPECT_EQ(p.prescale, 1) << c.width << "x" << c.height;
  }
  // Smaller than the frame: no whole factor fits, and the picture is smooth as it would be.
  for (const auto& [width, height] : {std::pair{319, 240}, std::pair{400, 199}, std::pair{1, 1}}) {
    EXPECT_EQ(LayOutPicture(width, height, Scaling::kWhole).area, ComputePresentation(width, height).area);
  }
  EXPECT_EQ(LayOutPicture(960, 720, Scaling::kSmooth).area, ComputePresentation(960, 720).area);
}

struct OptionsCase {
  std::vector<std::string> args;
  bool ok;
  bool no_mouse;
  bool frame_stats;
  int seed;  // -1: none
};

TEST(SdlLayoutTest, CommandLine) {
  const OptionsCase cases[] = {
      {{}, true, false, false, -1},
      {{"--no-mouse", "--frame-stats"}, true, true, true, -1},
      {{"--seed", "0"}, true, false, false, 0},
      {{"--seed", "16777215"}, true, false, false, 16777215},
      {{"--seed", "16777216"}, false, false, false, -1},
      {{"--seed", "12x"}, false, false, false, -1},
      {{"--seed", ""}, false, false, false, -1},
      {{"--seed"}, false, false, false, -1},
      {{"--fullscreen"}, false, false, false, -1},
  };
  for (const OptionsCase& c : cases) {
    Options options;
    std::string error;
    const bool ok = ParseOptions(c.args, options, error);
    const std::string name = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(ok, c.ok) << name;
    EXPECT_EQ(error.empty(), c.ok) << name;
    if (!ok) continue;
    EXPECT_EQ(options.no_mouse, c.no_mouse) << name;
    EXPECT_EQ(options.frame_stats, c.frame_stats) << name;
    EXPECT_EQ(options.seed.has_value(), c.seed >= 0) << name;
    if (options.seed) {
      EXPECT_EQ(*options.seed, static_cast<uint32_t>(c.seed)) << name;
    }
  }
}

struct VisibleCase {
  WindowSize drawable;
  WindowSize window;
  std::optional<WindowSize> real;
  WindowSize expected;
};

TEST(SdlLayoutTest, LayoutFollowsTheSizeTheWindowReallyHas) {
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

TEST(SdlLayoutTest, FullScreenWithoutAWindowManagerCoversTheDisplay) {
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

TEST(SdlLayoutTest, PictureInWindowCoordinates) {
  EXPECT_EQ(OutputToWindow({160, 0, 1280, 960}, {1600, 960}, {1600, 960}), (PixelRect{160, 0, 1280, 960}));
  EXPECT_EQ(OutputToWindow({160, 0, 1280, 960}, {1600, 960}, {800, 480}), (PixelRect{80, 0, 640, 480}));
  EXPECT_EQ(OutputToWindow({0, 0, 1, 1}, {1600, 960}, {800, 480}), (PixelRect{0, 0, 1, 1}));  // never empty
  EXPECT_EQ(OutputToWindow({10, 10, 20, 20}, {0, 0}, {640, 480}), (PixelRect{0, 0, 640, 480}));  // no layout yet
}

}  // namespace
}  // namespace voxflight::window
