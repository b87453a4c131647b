// What the mouse and the keys do to the viewpoint each frame.
#pragma once

#include <array>
#include <cstdint>

#include "play/messages.h"
#include "world/map_grid.h"

namespace voxflight {

struct GameState;
struct LookupTables;
struct Targets;
class Random;
class Screen;

enum class Direction { kForward, kBackward };

struct Candidate {
  int32_t x;
  int32_t y;
};

// Where a move by factor x (StepX, StepY)[heading] would take the player; changes nothing.
Candidate MoveAlongHeading(const GameState& state, const LookupTables& tables, float factor, Direction direction);
// True strictly inside the open area (kOpenLow, kOpenHigh) on both axes.
constexpr bool InOpenArea(Candidate c) {
  return kOpenLow < c.x && c.x < kOpenHigh && kOpenLow < c.y && c.y < kOpenHigh;
}

// The keys that select view modes 1 to 8, in the order of the modes.
inline constexpr std::array<char, 8> kViewModeKeys = {'x', 'y', 'c', 'v', 'X', 'Y', 'C', 'V'};

// Turns by the mouse column and moves by the mouse row.
void SteerByMouse(GameState& state, const LookupTables& tables);
// The view-mode keys, map, fire, horizon, turn and step keys, each test on its own. The screen,
// the targets and the generator are the ones the map and the weapon act on.
void ApplyKeys(GameState& state, const LookupTables& tables, Screen& screen, Targets& targets, Random& rng);

}  // namespace voxflight
