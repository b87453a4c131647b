// The tactical map panel in the upper-left corner, with the targets and the player as dots.
#pragma once

#include <cstdint>

namespace voxflight {

struct GameState;
struct Targets;
class Random;
class Screen;

struct MapPoint {
  int column;
  int row;
  friend bool operator==(const MapPoint&, const MapPoint&) = default;
};

// The panel: columns 3..94, rows 20..110.
inline constexpr int kMapLeft = 3;
inline constexpr int kMapTop = 20;
inline constexpr int kMapRight = 94;
inline constexpr int kMapBottom = 110;

// A world position's map pixel: 2000 x 2000 units a dot, on odd columns and rows.
constexpr MapPoint MapDot(int32_t x, int32_t y) {
  return {static_cast<int>(((x / 1000) & -2) - 15), static_cast<int>(((y / 1000) & -2) + 1)};
}

void DrawMapPanel(Screen& screen, int colour);
// Switches the map on (panel painted 1) or off (panel painted 0).
void ToggleMap(GameState& state, Screen& screen);
// The target motion loop with each target's dot and the player's dot plotted in its passes.
void PlotMap(GameState& state, Screen& screen, Targets& targets, Random& rng);

}  // namespace voxflight
