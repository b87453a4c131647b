// The moving paths the ray-caster is timed on, and the clock it runs at.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "state/game_state.h"
#include "world/targets.h"

namespace voxflight::bench {

// One frame of a path: what the caster reads from the game and the world.
struct PathFrame {
  GameState state;
  std::array<Target, kTargetSlots> targets;
};

struct Path {
  std::vector<PathFrame> frames;
  int64_t samples = 0;  // over all frames, counted by the reference caster
};

// The frames of the flight `file` (a path under the source tree) shown in view `mode`: the
// flight is played once through the game and each frame in that mode is kept. Empty, with a
// message on stderr, when the flight cannot be read.
Path RecordPath(const std::string& file, int mode);

// Runs 4 * turns dependent adds, one cycle each, and returns a value the caller must use, so that
// adds per second of processor time are the core's cycles per second. False from
// HasDependentAdds on a processor without the loop.
bool HasDependentAdds();
uint64_t DependentAdds(int64_t turns);

}  // namespace voxflight::bench
