// The one object that owns everything a running game keeps: state, tables, world and devices.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/game_state.h"
#include "platform/clock.h"
#include "platform/machine.h"
#include "tables/lookup_tables.h"
#include "tables/random.h"
#include "world/world.h"

namespace voxflight {

enum class Phase {
  kLoaded,       // before StartUp
  kRunning,      // the frame loop
  kReadingLine,  // the no-mouse path, waiting for Enter
  kEnded,        // Escape read, or the line entered: exit status 0
  kFailed,       // start-up could not proceed; see startup_error
};

struct Game {
  explicit Game(const Clock& time_source) : clock(&time_source) {}

  GameState state;
  LookupTables tables;
  World world;
  Random rng;
  Machine machine;
  LineInput line_input;

  const Clock* clock;
  // When set, the generator takes this state at the start-up reseed instead of the clock's.
  std::optional<uint32_t> seed_override;
  Phase phase = Phase::kLoaded;
  std::string startup_error;
};

}  // namespace voxflight
