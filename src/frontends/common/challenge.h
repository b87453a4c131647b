// A round with a score: a fixed length of flight in the world of the day (or a given seed), the
// hits scored in it, its countdown, and the table of best rounds. Plain C++ for every host.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"

namespace voxflight::challenge {

// Two minutes of the frame loop.
inline constexpr int64_t kRoundSeconds = 120;
inline constexpr int64_t kRoundFrames = kRoundSeconds * kFramesPerSecond;
// The best rounds a table keeps.
inline constexpr size_t kBestRoundsKept = 10;

// The world of the day: the seed every player gets on the same UTC date. The FNV-1a 64 hash of
// the text "voxflight YYYY-MM-DD", folded to the generator's 24 bits (the three 24-bit parts of
// the hash, exclusive-or'ed, the top 16 bits taking the third part's place).
uint32_t SeedOfTheDay(int year, int month, int day);

// Where a round stands after `frames` frames of it.
struct RoundTime {
  int64_t frames_left = 0;
  bool time_up = false;  // the host presses Escape for the player in the next frame
  // "m:ss" left, rounded up, so that "0:00" shows only once time is up.
  std::array<char, 8> countdown{};
  std::string_view countdown_text() const { return countdown.data(); }
};
RoundTime RoundAt(int64_t frames, int64_t round_frames = kRoundFrames);

// One row of the best rounds: the score, the UTC date and time it was flown ("2026-12-26
// 03:55"), its seed and the recording that proves it.
struct BestRound {
  int score = 0;
  std::string when;
  uint32_t seed = 0;
  std::string recording;
};

// The table as its file holds it: one row a line, "SCORE<TAB>WHEN<TAB>SEED<TAB>RECORDING", the
// best first. Lines that are not such a row are left out.
std::vector<BestRound> ReadBestRounds(std::string_view text);
std::string FormatBestRounds(const std::vector<BestRound>& rounds);
// `round` put in its place (after every earlier round of the same score), at most
// kBestRoundsKept kept; its rank from 1, or 0 when it is not among them.
int AddBestRound(std::vector<BestRound>& rounds, const BestRound& round);

}  // namespace voxflight::challenge
