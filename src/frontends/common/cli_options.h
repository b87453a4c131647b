// Command-line options that both programs take, defined once.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include "app/program.h"

namespace voxflight::cli {

// --seed STATE: the generator's state after the start-up reseed, instead of the clock's.
inline CLI::Option* AddSeedOption(CLI::App& app, std::optional<uint32_t>& seed) {
  return app.add_option("--seed", seed, "generator state after the start-up reseed, 0.." + std::to_string(kLargestSeed) +
                                            " (default: the clock)")
      ->type_name("STATE")
      ->check(CLI::Range(uint32_t{0}, kLargestSeed).description(""));
}

}  // namespace voxflight::cli
