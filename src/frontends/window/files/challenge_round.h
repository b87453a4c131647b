// A round with a score in the window: its recording in the data folder, its countdown in the
// title, Escape pressed for the player when time is up, and the best rounds' table kept.
// No windowing library.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "app/program.h"
#include "frontends/common/challenge.h"
#include "frontends/common/message_echo.h"

namespace voxflight::window {

// $XDG_DATA_HOME/voxflight (when absolute), else ~/.local/share/voxflight; "" without a home.
std::string DataFolder(const char* data_home, const char* home);

// The UTC date of `now`, the day's seed.
uint32_t SeedOfToday(std::time_t now);

class ChallengeRound {
 public:
  // `folder` is DataFolder(); `now` the round's start.
  ChallengeRound(std::string folder, uint32_t seed, std::time_t now, int64_t round_frames = challenge::kRoundFrames);
  int64_t round_frames() const { return round_frames_; }

  // Where the round's recording goes when --record names no file: folder/rounds/round-
  // YYYYMMDD-HHMMSS.voxflight, the folders made. "" (and `error`) when they cannot be.
  std::string RecordingPath(std::string& error) const;

  // After step `steps` of the round: counts the hits; true once, when time is up, for the host
  // to press Escape for the player.
  bool AfterStep(int64_t steps, const Game& game);
  // "round 1:23 - hits: 2", for the title.
  std::string Title() const;

  // At the end, with the recording written (or not): the round goes into the best rounds'
  // table when it was flown to its end and recorded. Returns the line to print.
  std::string Finish(const std::string& recording, bool recorded);

  int hits() const { return echo_.hits(); }
  // Where the round stands after the last step.
  challenge::RoundTime Time() const { return challenge::RoundAt(steps_, round_frames_); }

 private:
  std::string folder_;
  uint32_t seed_;
  std::time_t start_;
  int64_t round_frames_;
  int64_t steps_ = 0;
  bool escape_pressed_ = false;
  MessageEcho echo_;
};

}  // namespace voxflight::window
