// The game window's command line: its own options, and every setting as an option of the same
// name that wins over the settings file for the run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frontends/window/files/settings.h"

namespace voxflight::window {

struct Options {
  bool help = false;
  bool version = false;
  bool no_mouse = false;
  bool frame_stats = false;
  bool challenge = false;                // --challenge: a round with a score
  int32_t round_seconds = 120;           // --round-seconds N: its length
  std::optional<uint32_t> seed;          // --seed, also a setting; the option wins
  std::optional<std::string> record;     // --record FILE: the run as a replay script
  std::optional<std::string> playback;   // --playback FILE: input from a replay script
  std::optional<std::string> state;      // --state FILE: a state log line per frame pass
  int32_t screenshot_scale = 1;          // --screenshot-scale N: F12's picture enlarged N times
  // The settings given on the command line as (name, value), the last value of each; every
  // value has been checked by its setting's parser.
  std::vector<std::pair<std::string, std::string>> settings;
};

// The whole --help text: the options, the settings, the game's keys and the window's.
std::string UsageText(const Settings& settings = Settings());

// Parses the arguments after the program name; on a bad one returns false with a one-line
// message (the caller exits with status 2).
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error);

// The settings given on the command line laid over `settings` (those from the file).
void ApplyOptions(const Options& options, Settings& settings);

}  // namespace voxflight::window
