// A round with a score: the world of the day, the round's clock and the best rounds' table.
#include "frontends/common/challenge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/common/script.h"

namespace voxflight::challenge {
namespace {

// The rule reckoned another way: the text built with std::string, the hash byte by byte, and
// the fold as three masked parts.
uint32_t ReferenceSeed(const std::string& date) {
  uint64_t h = 14695981039346656037ULL;
  for (const unsigned char c : "voxflight " + date) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  const uint64_t low = h & 0xFFFFFF, middle = (h >> 24) & 0xFFFFFF, high = h >> 48;
  return static_cast<uint32_t>(low ^ middle ^ high);
}

TEST(ChallengeTest, TheWorldOfTheDayIsTheDatesSeed) {
  struct Case {
    int year, month, day;
    const char* date;
  };
  const Case cases[] = {{2026, 12, 26, "2026-12-26"}, {2026, 12, 27, "2026-12-27"}, {2027, 1, 1, "2027-01-01"},
                        {2000, 2, 29, "2000-02-29"}, {1999, 12, 31, "1999-12-31"}};
  std::vector<uint32_t> seeds;
  for (const Case& c : cases) {
    const uint32_t seed = SeedOfTheDay(c.year, c.month, c.day);
    EXPECT_EQ(seed, ReferenceSeed(c.date)) << c.date;
    EXPECT_LE(seed, kLargestSeed) << c.date;
    for (const uint32_t other : seeds) EXPECT_NE(seed, other) << c.date << ": each day a world of its own";
    seeds.push_back(seed);
  }
}

TEST(ChallengeTest, TheRoundCountsDownAndEndsAtItsLength) {
  struct Case {
    int64_t frames;
    int64_t left;
    bool time_up;
    const char* countdown;
  };
  const Case cases[] = {
      {0, kRoundFrames, false, "2:00"},
      {1, kRoundFrames - 1, false, "2:00"},   // rounded up: a whole 2:00 never shows 1:59 early
      {70, kRoundFrames - 70, false, "1:59"},
      {71, kRoundFrames - 71, false, "1:59"},
      {kRoundFrames - 70, 70, false, "0:01"},
      {kRoundFrames - 1, 1, false, "0:01"},
      {kRoundFrames, 0, true, "0:00"},        // the host presses Escape in the next frame
      {kRoundFrames + 5, 0, true, "0:00"},
  };
  for (const Case& c : cases) {
    const RoundTime t = RoundAt(c.frames);
    EXPECT_EQ(t.frames_left, c.left) << c.frames;
    EXPECT_EQ(t.time_up, c.time_up) << c.frames;
    EXPECT_EQ(t.countdown_text(), c.countdown) << c.frames;
  }
  EXPECT_EQ(RoundAt(0, 3 * 70).countdown_text(), "0:03");
  EXPECT_TRUE(RoundAt(210, 210).time_up);
}

TEST(ChallengeTest, TheBestRoundsKeepTheTenBestInOrder) {
  std::vector<BestRound> rounds;
  struct Add {
    int score;
    int rank;
  };
  // Ten rounds fill the table; an equal score goes after those before it; the worst falls out.
  const Add adds[] = {{3, 1}, {5, 1}, {3, 3}, {0, 4}, {1, 4}, {9, 1}, {2, 5}, {2, 6}, {4, 3}, {7, 2},
                      {0, 0}, {6, 3}, {1, 0}};
  for (size_t i = 0; i < std::size(adds); ++i) {
    std::string when = "2026-12-26 03:";
    when.append(std::to_string(10 + i));
    std::string recording = "r";
    recording.append(std::to_string(i));
    const BestRound r{adds[i].score, when, static_cast<uint32_t>(i), recording};
    EXPECT_EQ(AddBestRound(rounds, r), adds[i].rank) << "round " << i;
  }
  std::vector<int> scores;
  for (const BestRound& r : rounds) scores.push_back(r.score);
  EXPECT_EQ(scores, (std::vector<int>{9, 7, 6, 5, 4, 3, 3, 2, 2, 1}));
  EXPECT_EQ(rounds[5].recording, "r0") << "the earlier 3 stays first";
  // The file reads back what was written into it; a line that is no row is passed over.
  const std::string text = FormatBestRounds(rounds);
  EXPECT_EQ(text.substr(0, text.find('\n')), "9\t2026-12-26 03:15\t5\tr5");
  const std::vector<BestRound> back = ReadBestRounds("garbage\n\n-1\tx\t1\ty\n" + text);
  ASSERT_EQ(back.size(), rounds.size());
  for (size_t i = 0; i < back.size(); ++i) {
    EXPECT_EQ(back[i].score, rounds[i].score);
    EXPECT_EQ(back[i].when, rounds[i].when);
    EXPECT_EQ(back[i].seed, rounds[i].seed);
    EXPECT_EQ(back[i].recording, rounds[i].recording);
  }
}

TEST(ChallengeTest, ARecordingSaysItIsARound) {
  script::ScriptRecorder recorder(script::Header{7, 0, false});
  recorder.MarkRound(kRoundFrames);
  recorder.Add(FrameInput{});
  recorder.MarkRound(5);  // after a frame it is too late: no header line there
  recorder.Finish();
  const script::ParseResult r = script::ParseScript(recorder.text());
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.script.made_by.round_frames, kRoundFrames);
  EXPECT_EQ(script::ParseScript("1 320 100 - none\n# round 5\n").error.find("line 2:"), 0u);
  EXPECT_NE(script::ParseScript("# round 0\n1 320 100 - none\n").error.find("not a whole number of frames"),
            std::string::npos);
}

}  // namespace
}  // namespace voxflight::challenge
