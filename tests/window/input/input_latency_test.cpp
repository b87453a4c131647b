// Tests of the input latency measurement: keystrokes waiting their turn in the game's buffer,
// pointer events gathered into one frame, input thrown away, and the median and worst case.
#include <gtest/gtest.h>

#include "frontends/window/input/input_latency.h"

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

}  // namespace
}  // namespace voxflight::window
