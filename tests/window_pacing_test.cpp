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

// A frame may start as late as the deadline of the fourth frame after it: the schedule holds,
// the frames behind it are due at once (their deadlines have passed) until the loop is back on
// it, and a second later the deadline is exactly one second on. One tick later is a stall.
TEST(SdlPacingTest, UpToFourFramesBehindIsCaughtUpOnTheSameSchedule) {
  struct Case {
    uint64_t ticks_per_second;
    uint64_t past_the_limit;  // ticks after the fourth frame's deadline
    bool afresh;
  };
  const Case cases[] = {{kNanoseconds, 0, false}, {kNanoseconds, 1, true}, {1000, 0, false}, {1000, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.ticks_per_second << " ticks a second, " << c.past_the_limit
                                      << " past the limit");
    const auto deadline = [&c](uint64_t frame) { return frame * c.ticks_per_second / 70; };
    FramePacer pacer(c.ticks_per_second, 70);
    pacer.Start(0);
    RunFrames(pacer, 3, 0);
    ASSERT_EQ(pacer.NextDeadline(), deadline(4));
    const uint64_t now = deadline(8) + c.past_the_limit;
    EXPECT_EQ(pacer.BeginFrame(now), c.afresh);
    if (c.afresh) {
      EXPECT_EQ(pacer.NextDeadline(), now + c.ticks_per_second / 70);
      continue;
    }
    for (uint64_t frame = 5; frame <= 8; ++frame) {
      EXPECT_EQ(pacer.NextDeadline(), deadline(frame));
      EXPECT_LE(pacer.NextDeadline(), now) << "frame " << frame << " is not due at once";
      EXPECT_FALSE(pacer.BeginFrame(now));
    }
    EXPECT_GT(pacer.NextDeadline(), now);
    EXPECT_EQ(RunFrames(pacer, 70 - 9, 0), c.ticks_per_second);
  }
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
