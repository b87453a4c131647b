// The one object that owns everything a running game keeps: state, tables, world and devices.
#pragma once

#include <array>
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

  // Set by a host that draws the high-resolution picture: each frame then keeps a copy of the
  // framebuffer as the landscape left it, before the map, the dots and the message line, so
  // the picture can tell the 2-D layers from the landscape. The frame itself does not change.
  bool keep_landscape = false;
  std::array<uint8_t, kFramebufferSize> landscape{};

  Phase phase = Phase::kLoaded;
  std::string startup_error;
};

}  // namespace voxflight
