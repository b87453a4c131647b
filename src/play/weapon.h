// The laser and the message line.
#pragma once

#include <cstdint>

#include "play/messages.h"

namespace voxflight {

struct GameState;
struct Targets;
class Random;
class Screen;

// Frames the beams stay on screen after a shot.
inline constexpr int16_t kLaserFrames = 2;

// A beam's line in frame pixels, from the picture's lower corner up to beside the aimed pixel.
struct BeamLine {
  int from_column;
  int from_row;
  int to_column;
  int to_row;
};
inline constexpr BeamLine kBeamLines[2] = {{0, 199, 158, 100}, {319, 199, 162, 100}};

// Where a hit target starts again: the open area's low corner when the hit's random number
// is above one half, otherwise further along the low-y edge.
struct RestartPoint {
  int32_t x;
  int32_t y;
};
inline constexpr RestartPoint kRestartAtCorner{20000, 20000};
inline constexpr RestartPoint kRestartAlongEdge{90000, 20000};

void DrawBeams(Screen& screen, int colour);
// Tests the crosshair pixel of the previous frame; a hit re-places seen_target. Draws the beams.
void FireLaser(GameState& state, Screen& screen, Targets& targets, Random& rng);
// Counts the laser down; erases the beams when it reaches 0.
void CountDownLaser(GameState& state, Screen& screen);
// Prints the message at text row 24 while its count-down runs; blanks the line at its end.
void ShowMessageLine(GameState& state, Screen& screen);

}  // namespace voxflight
