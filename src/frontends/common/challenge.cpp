// The round's clock, the seed of the day and the best rounds' table.
#include "frontends/common/challenge.h"

#include <cstdio>

#include "frontends/common/whole_number.h"

namespace voxflight::challenge {

// Works out the day's seed and a round's remaining time, and turns the table of best rounds from
// text to a list and back. The list is kept best first: ReadBestRounds takes the order of the
// lines as it finds it, without sorting, and AddBestRound relies on that order to find a new
// round's place.
uint32_t SeedOfTheDay(int year, int month, int day) {
  char text[48];
  const int size = std::snprintf(text, sizeof text, "voxflight %04d-%02d-%02d", year, month, day);
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (int i = 0; i < size; ++i) hash = (hash ^ static_cast<uint8_t>(text[i])) * 0x100000001b3ULL;
  return static_cast<uint32_t>((hash ^ (hash >> 24) ^ (hash >> 48)) & kLargestSeed);
}

RoundTime RoundAt(int64_t frames, int64_t round_frames) {
  RoundTime t;
  t.frames_left = frames < round_frames ? round_frames - frames : 0;
  t.time_up = t.frames_left == 0;
  // Rounded up to whole seconds: one frame left still reads "0:01", and a full round of 120
  // seconds reads "2:00".
  const int64_t seconds = (t.frames_left + kFramesPerSecond - 1) / kFramesPerSecond;
  std::snprintf(t.countdown.data(), t.countdown.size(), "%d:%02d", static_cast<int>(seconds / 60),
                static_cast<int>(seconds % 60));
  return t;
}

std::vector<BestRound> ReadBestRounds(std::string_view text) {
  std::vector<BestRound> rounds;
  while (!text.empty() && rounds.size() < kBestRoundsKept) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    std::string_view fields[4];
    size_t n = 0;
    for (; n < 4 && !line.empty(); ++n) {
      // The fourth field takes the rest of the line, tabs included. A line that ends right after
      // its third tab yields only three fields and is skipped.
      const size_t tab = n < 3 ? line.find('\t') : std::string_view::npos;
      fields[n] = line.substr(0, tab);
      line = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
    }
    int64_t score = 0;
    int64_t seed = 0;
    if (n != 4 || !IsWholeNumberIn(fields[0], 0, 1'000'000, score) || !IsWholeNumberIn(fields[2], 0, kLargestSeed, seed)) {
      continue;
    }
    rounds.push_back({static_cast<int>(score), std::string(fields[1]), static_cast<uint32_t>(seed), std::string(fields[3])});
  }
  return rounds;
}

std::string FormatBestRounds(const std::vector<BestRound>& rounds) {
  std::string text;
  for (const BestRound& r : rounds) {
    text += std::to_string(r.score) + "\t" + r.when + "\t" + std::to_string(r.seed) + "\t" + r.recording + "\n";
  }
  return text;
}

int AddBestRound(std::vector<BestRound>& rounds, const BestRound& round) {
  size_t at = 0;
  while (at < rounds.size() && rounds[at].score >= round.score) ++at;
  // A full table whose scores all equal or beat the new one is left untouched. Otherwise, adding 7
  // to 9, 7, 3 stops at index 2 and returns rank 3.
  if (at >= kBestRoundsKept) return 0;
  rounds.insert(rounds.begin() + static_cast<std::ptrdiff_t>(at), round);
  if (rounds.size() > kBestRoundsKept) rounds.resize(kBestRoundsKept);
  return static_cast<int>(at) + 1;
}

}  // namespace voxflight::challenge
