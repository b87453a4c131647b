// The rules every host reads a script by, as one table (tests/data/script_rules.json) that the
// tests of each host run: the parser itself, the window's playback, the replay tool, the page.
// In "text", \xNN stands for the raw byte NN (which JSON cannot hold), all else is UTF-8.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace voxflight::fixture {

struct ScriptRule {
  std::string name;
  std::string text;
  std::optional<uint32_t> host_seed;  // the seed the host is given (--seed, ?seed=)
  // Accepted: the header's seed and the frames. Refused: the pieces the one error line holds.
  std::optional<uint32_t> seed;
  int64_t frames = 0;
  std::vector<std::string> error;
  bool accepted() const { return error.empty(); }
};

inline std::string DecodeBytes(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\\x") == 0 && i + 4 <= text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

inline std::vector<ScriptRule> ScriptRules() {
  std::ifstream in(std::string(VOXFLIGHT_SOURCE_DIR) + "/tests/data/script_rules.json");
  if (!in) {
    ADD_FAILURE() << "tests/data/script_rules.json not found";
    return {};
  }
  std::vector<ScriptRule> rules;
  for (const nlohmann::json& c : nlohmann::json::parse(in)) {
    ScriptRule r;
    r.name = c.at("name").get<std::string>();
    r.text = DecodeBytes(c.at("text").get<std::string>());
    if (c.contains("host_seed")) r.host_seed = c.at("host_seed").get<uint32_t>();
    if (c.contains("seed")) r.seed = c.at("seed").get<uint32_t>();
    if (c.contains("frames")) r.frames = c.at("frames").get<int64_t>();
    for (const char* key : {"error", "error_also", "error_line"}) {
      if (c.contains(key)) r.error.push_back(c.at(key).get<std::string>());
    }
    rules.push_back(std::move(r));
  }
  if (rules.empty()) ADD_FAILURE() << "tests/data/script_rules.json holds no case";
  return rules;
}

}  // namespace voxflight::fixture
