// The laser and the message line.
#pragma once

namespace voxflight {

struct GameState;
struct Targets;
class Random;
class Screen;

inline constexpr const char* kMessageTargetTerminated = "Target terminated";
// The longest message; shorter ones are padded with blanks to this length.
inline constexpr int kMessageWidth = 24;

void DrawBeams(Screen& screen, int colour);
// Tests the crosshair pixel of the previous frame; a hit re-places seen_target. Draws the beams.
void FireLaser(GameState& state, Screen& screen, Targets& targets, Random& rng);
// Counts the laser down; erases the beams when it reaches 0.
void CountDownLaser(GameState& state, Screen& screen);
// Prints the message at text row 24 while its count-down runs; blanks the line at its end.
void ShowMessageLine(GameState& state, Screen& screen);

}  // namespace voxflight
