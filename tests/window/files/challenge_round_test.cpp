// The window's rounds: where their recordings go, and the best rounds' file they keep.
#include "frontends/window/files/challenge_round.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "render_fixture.h"
#include "scratch_folder.h"

namespace voxflight::window {
namespace {

// Flies scripted rounds against a real game object and checks the text, paths and table that come
// out. Each round is built on one shared folder, asked for its recording path, fed one call after
// every step and then finished. The best rounds' file lives in that folder, so the rank a round is
// given depends on the rounds finished before it.
TEST(WindowChallengeTest, TheDataFolderFollowsXdgDataHome) {
  EXPECT_EQ(DataFolder("/data", "/home/p"), "/data/voxflight");
  EXPECT_EQ(DataFolder("relative", "/home/p"), "/home/p/.local/share/voxflight") << "a relative one is ignored";
  EXPECT_EQ(DataFolder(nullptr, "/home/p"), "/home/p/.local/share/voxflight");
  EXPECT_EQ(DataFolder(nullptr, nullptr), "");
}

TEST(WindowChallengeTest, RoundsFlownToTheirEndGoIntoTheBestRounds) {
  const fixture::ScratchFolder scratch("rounds");
  const std::string folder = scratch.File("share/voxflight");  // its parent is made too
  auto game = fixture::MakeStartedGame(5);
  const std::time_t noon = 1798286400;  // 2026-12-26 12:00 UTC
  struct Case {
    int64_t steps;  // flown of a two-minute round
    int hits;
    const char* said;
  };
  const Case cases[] = {
      {challenge::kRoundFrames, 2, "round over: 2 hits (seed 5), number 1 of the best rounds in "},
      {challenge::kRoundFrames, 4, "round over: 4 hits (seed 5), number 1 of the best rounds in "},
      {challenge::kRoundFrames - 1, 9, "the round ended early with 9 hits; it is not a score"},
      {challenge::kRoundFrames, 1, "round over: 1 hit (seed 5), number 3 of the best rounds in "},
  };
  for (const Case& c : cases) {
    // The same folder, seed and time give all four rounds one recording path, so the table rows
    // differ in their hit count alone.
    ChallengeRound round(folder, 5, noon);
    std::string error;
    const std::string recording = round.RecordingPath(error);
    ASSERT_EQ(recording, folder + "/rounds/round-20261226-120000.voxflight") << error;
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/rounds"));
    bool pressed = false;
    for (int64_t step = 1; step <= c.steps; ++step) {
      // A hit sets the message with its timer; the echo counts each one set.
      if (step <= c.hits) {
        game->state.message = kHitMessage;
        game->state.message_timer = static_cast<int16_t>(10 + step);
      } else {
        game->state.message_timer = 0;
      }
      // The call stands left of the || so that the round still sees each step after it has asked
      // for Escape.
      pressed = round.AfterStep(step, *game) || pressed;
    }
    EXPECT_EQ(pressed, c.steps >= challenge::kRoundFrames) << "Escape pressed exactly when time is up";
    const std::string said = round.Finish(recording, true);
    // rfind from position 0 is a prefix test; the folder that ends the message is left out.
    EXPECT_EQ(said.rfind(c.said, 0), 0u) << said;
  }
  const std::string table = fixture::ReadWholeFile(folder + "/best_rounds.tsv");
  const std::string row = "\t2026-12-26 12:00\t5\t" + folder + "/rounds/round-20261226-120000.voxflight\n";
  // Sorted by hits, not by order flown: 2, 4 and 1 come out as 4, 2, 1, and the early-ended 9 has
  // no row.
  EXPECT_EQ(table, "4" + row + "2" + row + "1" + row);
}

}  // namespace
}  // namespace voxflight::window
