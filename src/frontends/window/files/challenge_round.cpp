// The round's files: its recording's place, and the best rounds' table read and written whole.
#include "frontends/window/files/challenge_round.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "frontends/common/output_file.h"

namespace voxflight::window {
namespace {

// The best rounds' file is a few hundred bytes; more than this is not one.
constexpr std::streamsize kLargestTable = 64 << 10;

// gmtime_r writes into the caller's own tm, so two results can be held at once without one
// overwriting the other.
std::tm Utc(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  return tm;
}

// A path that already exists counts as made, so this can run over the same folders at every start.
// Mode 0700 leaves a new folder to its owner alone.
bool MakeFolder(const std::string& path, std::string& error) {
  if (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) return true;
  error = "cannot make " + path + ": " + std::strerror(errno);
  return false;
}

// A file that cannot be opened leaves gcount() at 0 and so gives an empty text. The buffer is
// sized for the largest read first, then cut to the bytes that came.
std::string TableText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text(static_cast<size_t>(kLargestTable), '\0');
  in.read(text.data(), kLargestTable);
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

}  // namespace

// A relative or empty data_home is passed over: "data" with home "/home/a" gives
// "/home/a/.local/share/voxflight". RecordingPath takes the empty answer as having no folder.
std::string DataFolder(const char* data_home, const char* home) {
  if (data_home != nullptr && data_home[0] == '/') return std::string(data_home) + "/voxflight";
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/share/voxflight";
  return {};
}

uint32_t SeedOfToday(std::time_t now) {
  // tm_year counts from 1900 and tm_mon from 0, hence the two sums.
  const std::tm tm = Utc(now);
  return challenge::SeedOfTheDay(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

ChallengeRound::ChallengeRound(std::string folder, uint32_t seed, std::time_t now, int64_t round_frames)
    : folder_(std::move(folder)), seed_(seed), start_(now), round_frames_(round_frames) {}

std::string ChallengeRound::RecordingPath(std::string& error) const {
  if (folder_.empty()) {
    error = "no data folder for the round's recording (neither XDG_DATA_HOME nor HOME is set)";
    return {};
  }
  // The folder's parents (~/.local/share) are made as the data folder's standard says.
  std::string path;
  // Makes each parent in turn, as mkdir makes one level at a time: "/home/a/voxflight" gives
  // "/home", then "/home/a". The last find returns npos, which ends the loop with the folder
  // itself still to be made.
  for (size_t at = 1; at != std::string::npos;) {
    at = folder_.find('/', at + 1);
    path = folder_.substr(0, at);
    if (at != std::string::npos && !MakeFolder(path, error)) return {};
  }
  if (!MakeFolder(folder_, error) || !MakeFolder(folder_ + "/rounds", error)) return {};
  const std::tm tm = Utc(start_);
  char name[96];
  // Named by the round's start in UTC, not by the time of this call; the zero-padded fields make
  // the names sort by time.
  std::snprintf(name, sizeof name, "/rounds/round-%04d%02d%02d-%02d%02d%02d.voxflight", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return folder_ + name;
}

bool ChallengeRound::AfterStep(int64_t steps, const Game& game) {
  // Kept before anything else, since Title, Time and Finish work out the round's standing from it.
  steps_ = steps;
  // Steps past the round's length no longer reach the echo, so a hit after time is up does not
  // raise the score.
  if (steps <= round_frames_) echo_.AfterFrame(game.state.message, game.state.message_timer, 0);
  if (!challenge::RoundAt(steps, round_frames_).time_up || escape_pressed_) return false;
  escape_pressed_ = true;
  return true;
}

std::string ChallengeRound::Title() const {
  return "round " + std::string(challenge::RoundAt(steps_, round_frames_).countdown_text()) + " - " + std::string(echo_.hits_text());
}

std::string ChallengeRound::Finish(const std::string& recording, bool recorded) {
  const std::string score = std::to_string(echo_.hits()) + (echo_.hits() == 1 ? " hit" : " hits");
  // The tests run from the round's end to its recording to its length, and each returns before the
  // table is read or written.
  if (!challenge::RoundAt(steps_, round_frames_).time_up) return "the round ended early with " + score + "; it is not a score";
  if (!recorded) return "round over: " + score + "; its recording is lost, so it is not kept";
  if (round_frames_ != challenge::kRoundFrames) {
    return "round over: " + score + " (seed " + std::to_string(seed_) + "); only rounds of " +
           std::string(challenge::RoundAt(0).countdown_text()) + " go into the best rounds";
  }
  const std::string table_path = folder_ + "/best_rounds.tsv";
  // The whole table is read, the round is put in, and the whole table is written again below.
  std::vector<challenge::BestRound> rounds = challenge::ReadBestRounds(TableText(table_path));
  const std::tm tm = Utc(start_);
  char when[64];
  std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min);
  const int rank = challenge::AddBestRound(rounds, {echo_.hits(), when, seed_, recording});
  std::string line = "round over: " + score + " (seed " + std::to_string(seed_) + ")";
  // Rank 0 means the round found no place; returning here leaves the table's file as it was.
  if (rank == 0) return line + "; not among the " + std::to_string(challenge::kBestRoundsKept) + " best";
  output::OutputFile file(table_path);
  // Commit runs only after a Write that succeeded; when either fails, the line still gives the
  // score, followed by the file's error.
  if (!file.Write(challenge::FormatBestRounds(rounds)) || !file.Commit()) return line + "; " + file.error();
  return line + ", number " + std::to_string(rank) + " of the best rounds in " + table_path;
}

}  // namespace voxflight::window
