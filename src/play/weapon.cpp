// Firing, the beams and the message line.
#include "play/weapon.h"

#include <string_view>

#include "app/game_state.h"
#include "play/tactical_map.h"
#include "render/cast_view.h"
#include "platform/screen.h"
#include "tables/palette.h"
#include "tables/random.h"
#include "world/targets.h"

namespace voxflight {

void DrawBeams(Screen& screen, int colour) {
  screen.DrawLine(0, 199, 158, 100, colour);
  screen.DrawLine(319, 199, 162, 100, colour);
}

void FireLaser(GameState& s, Screen& screen, Targets& targets, Random& rng) {
  if (screen.ReadPixel(kCrosshairColumn, kCrosshairRow) == kColourTarget) {
    Target& target = targets.targets[static_cast<size_t>(s.seen_target)];
    const MapPoint dot = MapDot(target.x, target.y);
    screen.SetPixel(dot.column, dot.row, kColourMapPanel);
    if (rng.Next() > 0.5) {
      target.x = 20000;
      target.y = 20000;
    } else {
      target.x = 90000;
      target.y = 20000;
    }
    s.message = kMessageTargetTerminated;
    s.message_timer = 10;
  }
  s.laser_timer = 2;
  DrawBeams(screen, kColourBeam);
}

void CountDownLaser(GameState& s, Screen& screen) {
  if (s.laser_timer > 0) {
    --s.laser_timer;
    if (s.laser_timer == 0) DrawBeams(screen, kColourBlack);
  }
}

void ShowMessageLine(GameState& s, Screen& screen) {
  if (s.message_timer <= 0) return;
  --s.message_timer;
  screen.SetCursor(24, 1);
  if (s.message_timer == 0) {
    static constexpr std::string_view kBlankLine = "                                    ";  // 36 blanks
    screen.PrintAt(24, 1, kBlankLine);
    return;
  }
  screen.SetTextColour(kColourTarget);
  // Padded to the longest message, so a shorter one leaves no tail of the one before.
  static constexpr std::string_view kPadding = "                        ";
  const std::string_view text = s.message.substr(0, kMessageWidth);
  screen.PrintAt(24, 1, text);
  screen.Print(kPadding.substr(0, kMessageWidth - text.size()));
  screen.SetTextColour(kColourText);
}

}  // namespace voxflight
