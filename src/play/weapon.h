// The laser and the message line.
#pragma once

namespace voxflight {

struct Game;
class Screen;

inline constexpr const char* kMessageTargetTerminated = "Target terminated";
// The longest message; shorter ones are padded with blanks to this length.
inline constexpr int kMessageWidth = 24;

void DrawBeams(Screen& screen, int colour);
// Tests the crosshair pixel of the previous frame; a hit re-places seen_target. Draws the beams.
void FireLaser(Game& game);
// Counts the laser down; erases the beams when it reaches 0.
void CountDownLaser(Game& game);
// Prints the message at text row 24 while its count-down runs; blanks the line at its end.
void ShowMessageLine(Game& game);

}  // namespace voxflight
