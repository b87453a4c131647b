// Command-line options that both programs take, defined once.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include "app/program.h"
#include "frontends/common/whole_number.h"

namespace voxflight::cli {

// A seed as the command line takes it: decimal digits only (as in scripts and the settings file;
// CLI11's own integer reader would also take 0x10 or 0b1), 0..kLargestSeed. Returns "" or why not.
inline std::string CheckSeedText(const std::string& text) {
  int64_t seed = 0;
  if (IsWholeNumberIn(text, 0, kLargestSeed, seed)) return {};
  return "'" + text + "' is not a whole number from 0 to " + std::to_string(kLargestSeed);
}

// --seed STATE: the generator's state after the start-up reseed, instead of the clock's.
inline CLI::Option* AddSeedOption(CLI::App& app, std::optional<uint32_t>& seed) {
  return app.add_option("--seed", seed, "generator state after the start-up reseed, 0.." + std::to_string(kLargestSeed) +
                                            " (default: the clock)")
      ->type_name("STATE")
      ->check(CLI::Validator(CheckSeedText, ""));
}

}  // namespace voxflight::cli
