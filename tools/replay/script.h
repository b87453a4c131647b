// The replay script: per-frame mouse, buttons and key, line by line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/headless/headless.h"

namespace voxflight::replay {

struct ScriptLine {
  int line_number = 0;
  int64_t count = 0;  // frame passes this line holds
  FrameInput input;
};

struct Script {
  std::vector<ScriptLine> lines;
};

inline constexpr size_t kMaxScriptBytes = 64u << 20;
inline constexpr size_t kMaxLineLength = 4096;
inline constexpr int64_t kMaxCount = 1'000'000'000;

struct ParseResult {
  Script script;
  std::string error;  // empty when the script is good; otherwise "line N: ..."
  bool ok() const { return error.empty(); }
};

ParseResult ParseScript(std::string_view text);

// Reads a whole script file (or standard input for "-") with a size bound; error text names
// the file and the cause.
bool ReadScriptFile(const std::string& path, std::string& text, std::string& error);

}  // namespace voxflight::replay
