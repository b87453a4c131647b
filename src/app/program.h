// Start-up, the frame loop's pass, and the step a backend runs once per displayed frame.
#pragma once

#include "app/game.h"

namespace voxflight {

// The seeds a host may give start-up: every state of the random generator.
inline constexpr uint32_t kLargestSeed = Random::kMask;

// The start-up sequence; leaves the game running, reading the no-mouse line, or failed.
void StartUp(Game& game);
// One pass of the frame loop; false once the pass has read Escape.
bool RunFrame(Game& game);
// What a backend calls once per frame: a pass of the frame loop, or the no-mouse line input
// fed with the keys waiting. Returns false once the program has ended (or failed).
bool Step(Game& game);

}  // namespace voxflight
