// The replay tool: runs the game headless on a script and records frames, state and pictures.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace voxflight::replay {

struct Options {
  std::optional<uint32_t> seed;
  bool no_mouse = false;
  std::optional<std::string> script_path;
  std::optional<std::string> dump_dir;
  std::optional<std::string> state_path;
  std::optional<std::string> png_path;
  bool help = false;
  bool version = false;
};

// Parses the command line (without the program name); on error returns false with a message.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error);

extern const char* const kUsage;

// Runs the whole tool; returns the exit status (0 normal end, 1 start-up or output failure,
// 2 bad argument or script). Messages go to `err`.
int RunReplay(const Options& options, std::ostream& err);

}  // namespace voxflight::replay
