// Tests of the frame schedule: an exact average rate, late wakes absorbed, a resynchronised
// schedule after a stall, and long runs.
#include <gtest/gtest.h>

#include <cstdint>

#include "frontends/window/frame_pacer.h"

namespace voxflight::window {
namespace {

constexpr uint64_t kNanoseconds = 1'000'000'000;

// Runs `frames` frames that each start `late` ticks after their deadline; returns the deadline
// of the frame after them.
uint64_t RunFrames(FramePacer& pacer, int frames, uint64_t late) {
  for (int i = 0; i < frames; ++i) {
    EXPECT_FALSE(pacer.BeginFrame(pacer.NextDeadline() + late)) << "frame " << i;
  }
  return pacer.NextDeadline();
}

struct RateCase {
  uint64_t ticks_per_second;
  uint64_t origin;
};

TEST(SdlPacingTest, SeventyFramesTakeExactlyOneSecond) {
  // Nanosecond and microsecond counters, a millisecond one that 70 does not divide, and an
  // origin far into the counter's range.
  const RateCase cases[] = {{kNanoseconds, 0}, {1'000'000, 12345}, {1000, 7}, {kNanoseconds, uint64_t{1} << 62}};
  for (const RateCase& c : cases) {
    FramePacer pacer(c.ticks_per_second, 70);
    pacer.Start(c.origin);
    EXPECT_EQ(RunFrames(pacer, 69, 0), c.origin + c.ticks_per_second) << c.ticks_per_second;
    EXPECT_EQ(RunFrames(pacer, 7000, 0), c.origin + 101 * c.ticks_per_second) << c.ticks_per_second;
  }
}

TEST(SdlPacingTest, FrameIntervalsNeverDrift) {
  FramePacer pacer(kNanoseconds, 70);
  pacer.Start(0);
  uint64_t previous = 0;
  for (int i = 0; i < 1000; ++i) {
    const uint64_t next = pacer.NextDeadline();
    const uint64_t interval = next - previous;
    EXPECT_TRUE(interval == 14'285'714 || interval == 14'285'715) << interval;
    previous = next;
    pacer.BeginFrame(next);
  }
}

TEST(SdlPacingTest, WakingLateDoesNotMoveTheSchedule) {
  FramePacer pacer(kNanoseconds, 70);
  pacer.Start(0);
  // Every frame starts seven tenths of a frame late: the deadlines stay where they were.
  EXPECT_EQ(RunFrames(pacer, 139, 10'000'000), 2 * kNanoseconds);
}

TEST(SdlPacingTest, ABehindOfUpToFourFramesIsCaughtUp) {
  FramePacer pacer(kNanoseconds, 70);
  pacer.Start(0);
  const uint64_t period = kNanoseconds / 70;
  // The second frame starts nearly four periods after its deadline: the schedule holds, and the
  // frames after it run without waiting until they are back on it.
  EXPECT_FALSE(pacer.BeginFrame(pacer.NextDeadline() + 4 * period));
  EXPECT_EQ(pacer.NextDeadline(), 2 * kNanoseconds / 70);
}

TEST(SdlPacingTest, AStallStartsTheScheduleAfresh) {
  FramePacer pacer(kNanoseconds, 70);
  pacer.Start(0);
  RunFrames(pacer, 10, 0);
  const uint64_t stalled = pacer.NextDeadline() + kNanoseconds / 70 * 5 + 1;  // more than 4 behind
  EXPECT_TRUE(pacer.BeginFrame(stalled));
  EXPECT_EQ(pacer.NextDeadline(), stalled + kNanoseconds / 70);
  EXPECT_EQ(RunFrames(pacer, 69, 0), stalled + kNanoseconds);
}

}  // namespace
}  // namespace voxflight::window
