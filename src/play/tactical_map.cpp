// Plotting the tactical map.
#include "play/tactical_map.h"

#include "state/game_state.h"
#include "platform/screen.h"
#include "tables/palette.h"
#include "tables/random.h"
#include "world/targets.h"

namespace voxflight {

// Paints the map panel and moves the targets, keeping their dots in step. A dot is not stored for
// a target but worked out from its position before and after the step, while the player's last dot
// is kept in the game state so that the next pass can erase it.
void DrawMapPanel(Screen& screen, int colour) { screen.FillBox(kMapLeft, kMapTop, kMapRight, kMapBottom, colour); }

void ToggleMap(GameState& s, Screen& screen) {
  s.map_shown = static_cast<int16_t>(s.map_shown ^ 1);
  DrawMapPanel(screen, s.map_shown == 1 ? kColourMapPanel : kColourBlack);
}

void PlotMap(GameState& s, Screen& screen, Targets& targets, Random& rng) {
  const int last = s.last_target;
  // last_target is an index, not a count: at -1 no pass runs and the player's dot is not redrawn
  // either.
  for (int i = 0; i <= last; ++i) {
    Target& target = targets.targets[static_cast<size_t>(i)];
    const MapPoint old_dot = MapDot(target.x, target.y);
    StepTarget(target);
    const MapPoint new_dot = MapDot(target.x, target.y);
    BounceTarget(target, rng);
    if (old_dot != new_dot) {
      screen.SetPixel(old_dot.column, old_dot.row, kColourMapPanel);
      screen.SetPixel(new_dot.column, new_dot.row, kColourTarget);
    }
    // The player's dot is erased and redrawn in every pass, so it ends on top.
    screen.SetPixel(s.map_dot_x, s.map_dot_y, kColourMapPanel);
    const MapPoint player = MapDot(s.player_x, s.player_y);
    s.map_dot_x = static_cast<int16_t>(player.column);
    s.map_dot_y = static_cast<int16_t>(player.row);
    screen.SetPixel(s.map_dot_x, s.map_dot_y, kColourPlayerDot);
  }
}

}  // namespace voxflight
