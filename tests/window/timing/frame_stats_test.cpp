// Tests of the frame statistics that carry the input latency: the rate, and the keys each frame took.
#include <gtest/gtest.h>

#include <string>

#include "frontends/window/timing/frame_stats.h"

namespace voxflight::window {
namespace {

// The rate counts the intervals between the first and the last frame's start.
TEST(WindowFrameStatsTest, RateIsIntervalsOverTheSpanOfFrameStarts) {
  struct Case {
    uint64_t ticks_per_second;
    uint64_t first;
    int frames;
    uint64_t last;
    std::string expected;
  };
  const Case cases[] = {
      {1000, 500, 71, 1500, "frames=71 seconds=1.000 fps=70.00"},
      {1'000'000'000, 0, 36, 500'000'000, "frames=36 seconds=0.500 fps=70.00"},
      {1000, 0, 1, 0, "frames=1 seconds=0.000 fps=0.00"},  // one frame: no interval yet
      {1000, 0, 0, 0, "frames=0 seconds=0.000 fps=0.00"},
  };
  for (const Case& c : cases) {
    FrameStats stats(false);
    stats.Start(c.first);
    for (int i = 0; i < c.frames; ++i) {
      stats.StepBegins(0);
      stats.PresentBegins();
      stats.PresentEnds(true, 0, 0);
    }
    stats.FrameStarts(c.last);
    const std::string line = stats.Line(c.ticks_per_second, "surface");
    EXPECT_EQ(line.substr(0, c.expected.size()), c.expected) << line;
    // Not measuring: nothing drawn is timed.
    EXPECT_NE(line.find(" drawn=0 present_ms=0.000 present_cpu_ms=0.000 step_cpu_ms=0.000 inputs=0 "),
              std::string::npos)
        << line;
  }
}

TEST(WindowFrameStatsTest, EachFrameTakesTheKeysItsStepUsed) {
  FrameStats stats(true);
  stats.Start(0);
  stats.latency().KeysQueued(2, 100);
  stats.StepBegins(2);
  stats.PresentBegins();
  stats.PresentEnds(true, 1, 104);  // one key taken: 4 ms
  stats.StepBegins(1);
  stats.PresentBegins();
  stats.PresentEnds(false, 1, 118);  // none taken, nothing drawn
  stats.StepBegins(1);
  stats.PresentBegins();
  stats.PresentEnds(true, 0, 132);  // the second: 32 ms
  EXPECT_EQ(stats.frames(), 3u);
  EXPECT_EQ(stats.latency().count(), 2u);
  EXPECT_EQ(stats.latency().WorstMs(), 32u);
  EXPECT_NE(stats.Line(1000, "surface").find(" drawn=2 "), std::string::npos);
}

}  // namespace
}  // namespace voxflight::window
