// The one object that owns everything a running game keeps: state, tables, world and devices.
#pragma once

#include <cstdint>
#include <string>

#include "platform/line_input.h"
#include "platform/machine.h"
#include "state/game_state.h"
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
  GameState state;
  LookupTables tables;
  World world;
  Random rng;
  Machine machine;
  LineInput line_input;

  Phase phase = Phase::kLoaded;
  std::string startup_error;
};

}  // namespace voxflight
