// Tests of the input latency measurement: keystrokes waiting their turn in the game's buffer,
// pointer events gathered into one frame, input thrown away, and the median and worst case;
// and of the frame statistics that carry it: the rate, and the keys each frame took.
#include <gtest/gtest.h>

#include <string>

#include "frontends/window/frame_stats.h"
#include "frontends/window/input_latency.h"

namespace voxflight::window {
namespace {

TEST(WindowLatencyTest, PointerEventsAreUsedByTheNextFrame) {
  InputLatency latency;
  latency.Pointer(100);
  latency.Pointer(100);
  latency.Pointer(104);
  latency.FramePresented(0, 110);  // 10, 10, 6
  latency.FramePresented(0, 124);  // nothing new
  EXPECT_EQ(latency.count(), 3u);
  EXPECT_EQ(latency.MedianMs(), 10u);
  EXPECT_EQ(latency.WorstMs(), 10u);
}

TEST(WindowLatencyTest, KeysAreUsedOneAFrameInTheOrderQueued) {
  InputLatency latency;
  latency.KeysQueued(3, 100);      // three keys from one burst
  latency.FramePresented(1, 101);  // 1
  latency.FramePresented(1, 115);  // 15
  latency.KeysQueued(1, 120);
  latency.FramePresented(1, 129);  // the burst's last: 29
  latency.FramePresented(1, 143);  // 23
  latency.FramePresented(1, 157);  // no key left: nothing
  EXPECT_EQ(latency.count(), 4u);
  EXPECT_EQ(latency.MedianMs(), 15u);  // of 1, 15, 23, 29
  EXPECT_EQ(latency.WorstMs(), 29u);
}

TEST(WindowLatencyTest, InputThrownAwayIsNotMeasured) {
  InputLatency latency;
  latency.KeysQueued(2, 0);
  latency.Pointer(0);
  latency.KeysCleared();
  latency.PointerDropped();
  latency.FramePresented(1, 5000);
  EXPECT_EQ(latency.count(), 0u);
  EXPECT_EQ(latency.MedianMs(), 0u);
  EXPECT_EQ(latency.WorstMs(), 0u);
}

TEST(WindowLatencyTest, AFullBufferTakesNoMoreStampsThanKeys) {
  InputLatency latency;
  latency.KeysQueued(20, 10);  // only 15 fit, as in the game's buffer
  latency.FramePresented(15, 20);
  latency.KeysQueued(1, 30);
  latency.FramePresented(1, 32);
  EXPECT_EQ(latency.count(), 16u);
  EXPECT_EQ(latency.WorstMs(), 10u);
  EXPECT_EQ(latency.MedianMs(), 10u);
}

TEST(WindowLatencyTest, AStallMergesPointerEventsAndLongWaitsCountAsASecond) {
  InputLatency latency;
  for (uint32_t t = 0; t < 100; ++t) latency.Pointer(t);  // more stamps than one frame holds
  latency.FramePresented(0, 3000);
  EXPECT_EQ(latency.count(), 100u);
  EXPECT_EQ(latency.WorstMs(), 1000u);
  latency.Pointer(3001);  // a stamp read after the present's clock: no wait at all
  latency.FramePresented(0, 3000);
  EXPECT_EQ(latency.count(), 101u);
}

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
