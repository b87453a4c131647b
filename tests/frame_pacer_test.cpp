// Tests of the frame schedule: an exact average rate, late wakes absorbed, a resynchronised
// schedule after a stall, and long runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "frontends/common/frame_pacer.h"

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

// The page asks at each display frame how many frames are due; microsecond ticks, as it reads
// its clock. Display frames at `hz` for `seconds` from `start`; the frames due at each.
std::vector<uint32_t> DisplayFrames(FramePacer& pacer, double hz, int seconds, uint64_t start) {
  std::vector<uint32_t> dues;
  const auto count = static_cast<int>(hz * seconds);
  for (int i = 1; i <= count; ++i) {
    dues.push_back(pacer.Due(start + static_cast<uint64_t>(i * 1e6 / hz)));
  }
  return dues;
}

uint32_t Sum(const std::vector<uint32_t>& dues) {
  uint32_t sum = 0;
  for (const uint32_t d : dues) sum += d;
  return sum;
}

TEST(PagePacingTest, SeventyFramesASecondWhateverTheRefreshRate) {
  struct Case {
    double hz;
    uint32_t low;
    uint32_t high;
    uint32_t in_ten_seconds;
  };
  // 59.94 Hz: 599 display frames, the last 9.993 s in.
  const Case cases[] = {{60, 1, 2, 700},  {144, 0, 1, 700}, {30, 2, 3, 700},     {70, 1, 1, 700},
                        {75, 0, 1, 700}, {240, 0, 1, 700}, {59.94, 1, 2, 699}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.hz << " Hz");
    FramePacer pacer(1'000'000, 70, 7);
    pacer.Start(1'234'500);
    const std::vector<uint32_t> dues = DisplayFrames(pacer, c.hz, 10, 1'234'500);
    EXPECT_EQ(Sum(dues), c.in_ten_seconds);
    for (const uint32_t d : dues) {
      EXPECT_GE(d, c.low);
      EXPECT_LE(d, c.high);
    }
  }
}

TEST(PagePacingTest, TheFirstFrameIsAWholePeriodAway) {
  // 1 000 000 / 70 = 14 285.7 microseconds: each deadline is rounded down, and the seventh
  // falls on a whole 100 000.
  FramePacer pacer(1'000'000, 70, 7);
  pacer.Start(0);
  const std::pair<uint64_t, uint32_t> calls[] = {{0, 0},      {14'200, 0}, {14'284, 0}, {14'285, 1},
                                                 {14'300, 0},  {28'570, 0}, {28'571, 1}, {28'571, 0},
                                                 {99'999, 4}, {100'000, 1}};
  for (const auto& [now, due] : calls) EXPECT_EQ(pacer.Due(now), due) << "at " << now;
}

TEST(PagePacingTest, AHiddenPageDropsWhatItMissed) {
  FramePacer pacer(1'000'000, 70, 7);
  pacer.Start(0);
  EXPECT_EQ(Sum(DisplayFrames(pacer, 60, 1, 0)), 70u);
  EXPECT_EQ(pacer.Due(6'000'000), 7u) << "a 5 s gap gives one capped batch";
  const std::vector<uint32_t> after = DisplayFrames(pacer, 60, 1, 6'000'000);
  for (const uint32_t d : after) {
    EXPECT_GE(d, 1u) << "the normal rate again, not the backlog";
    EXPECT_LE(d, 2u);
  }
  EXPECT_EQ(Sum(after), 70u);
  EXPECT_EQ(pacer.Due(7'000'000 + 7'142), 0u) << "no debt carried";
  // Hours hidden: no overflow, the same capped batch, the same phase.
  EXPECT_EQ(pacer.Due(uint64_t{36'000} * 1'000'000 + 1), 7u);
  EXPECT_EQ(pacer.Due(uint64_t{36'000} * 1'000'000 + 14'285), 1u);
}

}  // namespace
}  // namespace voxflight::window
