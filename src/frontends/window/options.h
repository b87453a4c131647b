// The game window's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace voxflight::window {

struct Options {
  bool help = false;
  bool version = false;
  bool no_mouse = false;
  bool frame_stats = false;
  std::optional<uint32_t> seed;
};

extern const char* const kUsage;

// Parses the arguments after the program name; on a bad one returns false with a message.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error);

}  // namespace voxflight::window
