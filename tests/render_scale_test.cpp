// The picture's scale: the largest that a shown rectangle holds whole, and the governor fed with
// sequences of frame times as a host would measure them, on a machine whose drawing time grows
// with the picture's scale.
#include "frontends/common/render_scale.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "app/program.h"
#include "frontends/common/settings.h"

namespace voxflight {
namespace {

struct AutoCase {
  PixelRect area;
  int scale;
};

void PrintTo(const AutoCase& c, std::ostream* out) { *out << c.area.width << "x" << c.area.height; }

class AutoRenderScaleTest : public ::testing::TestWithParam<AutoCase> {};

TEST_P(AutoRenderScaleTest, LargestThatFitsWithoutShrinking) {
  const AutoCase& c = GetParam();
  const int n = AutoRenderScale(c.area);
  EXPECT_EQ(n, c.scale);
  if (n < kLargestRenderScale && n > 1) {
    EXPECT_TRUE(320 * (n + 1) > c.area.width || 200 * (n + 1) > c.area.height) << "a larger one fits too";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Areas, AutoRenderScaleTest,
    ::testing::Values(AutoCase{{0, 0, 320, 240}, 1}, AutoCase{{0, 0, 319, 239}, 1},  // at least 1, even shrunk
                      AutoCase{{0, 0, 0, 0}, 1}, AutoCase{{0, 0, 639, 479}, 1}, AutoCase{{0, 0, 640, 480}, 2},
                      AutoCase{{0, 0, 960, 720}, 3}, AutoCase{{0, 0, 1280, 960}, 4},
                      // The width decides at 4:3, where 200N is below 3/4 of 320N.
                      AutoCase{{0, 0, 1919, 1439}, 5}, AutoCase{{0, 0, 1920, 1440}, 6},
                      // A rectangle wider than 4:3 (the host's own) is held by its height.
                      AutoCase{{0, 0, 3000, 1000}, 5}, AutoCase{{0, 0, 2880, 2160}, 9},
                      AutoCase{{0, 0, 7680, 5760}, kLargestRenderScale}),
    [](const ::testing::TestParamInfo<AutoCase>& param) { return "case" + std::to_string(param.index); });

TEST(AutoRenderScaleTest, FollowsTheFourByThreeFitOfTheWindow) {
  // A wide screen's picture is its height's 4:3: 2560x1440 shows 1920x1440, as a 4:3 one does.
  EXPECT_EQ(AutoRenderScale(FitFourByThree(2560, 1440)), 6);
  EXPECT_EQ(AutoRenderScale(FitFourByThree(1920, 1080)), 4);
  EXPECT_EQ(AutoRenderScale(FitFourByThree(1366, 768)), 3);
}

TEST(PictureThreadsTest, TheSettingOrTheDefault) {
  EXPECT_EQ(PictureThreads(3), 3);
  EXPECT_EQ(PictureThreads(std::nullopt), DefaultPictureThreads());
  settings::Settings fresh;
  EXPECT_EQ(PictureThreads(fresh.threads), DefaultPictureThreads());
  EXPECT_FALSE(fresh.render_scale.has_value()) << "auto by default";
}

constexpr int64_t kPeriodUs = 14286;  // 70 frames a second

// Drawing time at `scale` in frame `frame`.
using TimeModel = int64_t (*)(int frame, int scale);
using CapModel = int (*)(int frame);

// Each pixel costs the same: the time grows with N squared.
constexpr int64_t Quadratic(int64_t us_at_one, int scale) { return us_at_one * scale * scale; }

struct GovernorCase {
  const char* name;
  std::optional<int32_t> fixed;
  CapModel cap;
  TimeModel time;
  int frames;
  int final_scale;
  int most_changes;
  int settled_by;  // no change after this frame
  TimeModel unscaled = nullptr;  // the part of the time that does not grow with the scale, told
};

void PrintTo(const GovernorCase& c, std::ostream* out) { *out << c.name; }

class GovernorTest : public ::testing::TestWithParam<GovernorCase> {};

TEST_P(GovernorTest, Settles) {
  const GovernorCase& c = GetParam();
  ScaleGovernor governor(c.fixed);
  int scale = governor.Start(c.cap(0));
  int changes = 0;
  int last_change = -1;
  for (int frame = 0; frame < c.frames; ++frame) {
    const int64_t fixed = c.unscaled != nullptr ? c.unscaled(frame, scale) : 0;
    const int next = governor.Next(c.cap(frame + 1), c.time(frame, scale) + fixed, kPeriodUs, fixed);
    ASSERT_GE(next, 1);
    ASSERT_LE(next, kLargestRenderScale);
    if (!c.fixed) {
      ASSERT_LE(next, c.cap(frame + 1)) << "above the cap after frame " << frame;
    }
    if (next != scale) {
      ++changes;
      last_change = frame;
    }
    scale = next;
    ASSERT_EQ(governor.scale(), scale);
  }
  EXPECT_EQ(scale, c.final_scale);
  EXPECT_LE(changes, c.most_changes);
  EXPECT_LE(last_change, c.settled_by) << "still changing";
}

INSTANTIATE_TEST_SUITE_P(
    Runs, GovernorTest,
    ::testing::Values(
        // 3.6 ms at 6: room to spare, and nothing above the cap to go to.
        GovernorCase{"SteadyFastStaysAtTheCap", std::nullopt, [](int) { return 6; },
                     [](int, int s) { return Quadratic(100, s); }, 2000, 6, 0, -1},
        // 21.6 ms at 6 is late; it lands where the time is under two thirds of the period (5.4 ms
        // at 3), and 4 (9.6 ms) would not leave room, so it stays.
        GovernorCase{"SteadySlowStepsDownOnceAndStays", std::nullopt, [](int) { return 6; },
                     [](int, int s) { return Quadratic(600, s); }, 2000, 3, 1, ScaleGovernor::kLateFrames},
        // Slower than the period even at 1: as low as it goes, no lower.
        GovernorCase{"TooSlowForAnyScaleHoldsOne", std::nullopt, [](int) { return 9; },
                     [](int, int s) { return Quadratic(20000, s); }, 500, 1, 1, ScaleGovernor::kLateFrames},
        GovernorCase{"SingleSpikeChangesNothing", std::nullopt, [](int) { return 6; },
                     [](int f, int s) { return f == 300 ? 100 * kPeriodUs : Quadratic(100, s); }, 1000, 6, 0, -1},
        // Runs of late frames one short of a step down, again and again.
        GovernorCase{"ShortLateRunsChangeNothing", std::nullopt, [](int) { return 6; },
                     [](int f, int s) {
                       return f % ScaleGovernor::kLateFrames == 0 ? Quadratic(100, s) : 2 * kPeriodUs;
                     },
                     2000, 6, 0, -1},
        // The time swings around the late threshold (79% and 81% of the period) frame by frame.
        GovernorCase{"OscillatingAroundLateDoesNotFlicker", std::nullopt, [](int) { return 6; },
                     [](int f, int) { return kPeriodUs * (f % 2 == 0 ? 79 : 81) / 100; }, 3000, 6, 0, -1},
        // And around the room threshold: a window with room for 4 that grows to hold 6, where
        // 5's time, foretold from 4's, swings between 59% and 61% of the period.
        GovernorCase{"OscillatingAroundRoomDoesNotFlicker", std::nullopt, [](int f) { return f < 10 ? 4 : 6; },
                     [](int f, int s) { return kPeriodUs * (f % 2 == 0 ? 59 : 61) * s * s / 2500; }, 3000, 4, 0, -1},
        // 6 costs far more than its area foretells (cache misses, say): 5 leaves room for 6 on
        // paper, 6 is late. It goes back to 5 once and stays there.
        GovernorCase{"AStepUpThatDoesNotHoldIsNotRetried", std::nullopt, [](int) { return 6; },
                     [](int, int s) { return s >= 6 ? kPeriodUs * 9 / 10 : Quadratic(kPeriodUs * 4 / 250, s); },
                     5000, 5, 3, 200},
        // ... unless the frames grow much quicker than they were (a lighter scene).
        GovernorCase{"AStepUpIsRetriedWhenFramesGrowQuicker", std::nullopt, [](int) { return 6; },
                     [](int f, int s) {
                       if (f >= 1000) return Quadratic(50, s);
                       return s >= 6 ? kPeriodUs * 9 / 10 : Quadratic(kPeriodUs * 4 / 250, s);
                     },
                     3000, 6, 4, 1100},
        // A heavy stretch, then room again: down, and back up to the cap.
        GovernorCase{"ClimbsBackWhenThereIsRoom", std::nullopt, [](int) { return 6; },
                     [](int f, int s) { return Quadratic(f < 200 ? 600 : 100, s); }, 1000, 6, 4, 400},
        // The window shrinks (the cap falls to 3) at frame 100, then grows back at 500.
        GovernorCase{"FollowsTheCap", std::nullopt, [](int f) { return f < 100 ? 6 : f < 500 ? 3 : 6; },
                     [](int, int s) { return Quadratic(100, s); }, 1000, 6, 4, 700},
        // 4 ms of every frame go to putting the same area on the display whatever the scale:
        // foretold as if it grew too, 5 (7.3 ms of 5.6 at 4) and 6 would seem out of reach.
        GovernorCase{"APartThatDoesNotGrowIsToldApart", std::nullopt, [](int f) { return f < 10 ? 4 : 6; },
                     [](int, int s) { return Quadratic(100, s); }, 1000, 6, 2, 200,
                     [](int, int) { return int64_t{4000}; }},
        // A scale the player chose stays, late or not, above the cap or not.
        GovernorCase{"FixedScaleStays", 8, [](int) { return 3; }, [](int, int s) { return Quadratic(1000, s); }, 500, 8,
                     0, -1}),
    [](const ::testing::TestParamInfo<GovernorCase>& param) { return param.param.name; });

TEST(GovernorCapTest, ALowerCapTakesEffectAtOnce) {
  ScaleGovernor governor;
  ASSERT_EQ(governor.Start(6), 6);
  EXPECT_EQ(governor.Next(2, 100, kPeriodUs), 2);
  EXPECT_EQ(governor.Next(2, 100, kPeriodUs), 2);
}

}  // namespace
}  // namespace voxflight
