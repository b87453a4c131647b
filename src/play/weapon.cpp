// Firing, the beams and the message line.
#include "play/weapon.h"

#include <array>
#include <string_view>

#include "state/game_state.h"
#include "play/tactical_map.h"
#include "render/cast_view.h"
#include "platform/screen.h"
#include "tables/palette.h"
#include "tables/random.h"
#include "world/targets.h"

namespace voxflight {
namespace {

// Fires the laser and runs the two count-downs that take its beams and the message off the screen
// again. FireLaser sets both timers on a hit and the laser's alone on a miss; CountDownLaser and
// ShowMessageLine each lower theirs by one a call and erase on reaching 0.
constexpr std::array<char, kBlankedColumns> kBlanks = [] {
  std::array<char, kBlankedColumns> b{};
  b.fill(' ');
  return b;
}();
constexpr std::string_view kBlankLine(kBlanks.data(), kBlanks.size());
static_assert(kMessageWidth <= kBlankedColumns);

}  // namespace

void DrawBeams(Screen& screen, int colour) {
  for (const BeamLine& beam : kBeamLines) {
    screen.DrawLine(beam.from_column, beam.from_row, beam.to_column, beam.to_row, colour);
  }
}

void FireLaser(GameState& s, Screen& screen, Targets& targets, Random& rng) {
  if (screen.ReadPixel(kCrosshairColumn, kCrosshairRow) == kColourTarget) {
    Target& target = targets.targets[static_cast<size_t>(s.seen_target)];
    const MapPoint dot = MapDot(target.x, target.y);
    // Erased before the target moves, since PlotMap works out the old dot from the current
    // position and would miss this one.
    screen.SetPixel(dot.column, dot.row, kColourMapPanel);
    const RestartPoint restart = rng.Next() > 0.5 ? kRestartAtCorner : kRestartAlongEdge;
    target.x = restart.x;
    target.y = restart.y;
    s.message = kMessageTargetTerminated;
    s.message_timer = kMessageFrames;
  }
  s.laser_timer = kLaserFrames;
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
  // Lowered before the test, so a timer of 10 shows the text on nine calls and blanks it on the
  // tenth.
  --s.message_timer;
  screen.SetCursor(kMessageRow, 1);
  if (s.message_timer == 0) {
    screen.PrintAt(kMessageRow, 1, kBlankLine);
    return;
  }
  screen.SetTextColour(kColourTarget);
  // Padded to the longest message, so a shorter one leaves no tail of the one before.
  const std::string_view text = s.message.substr(0, kMessageWidth);
  screen.PrintAt(kMessageRow, 1, text);
  // The cut above keeps this difference from going below 0; "Target terminated" has 17 characters
  // and gets 7 blanks.
  screen.Print(kBlankLine.substr(0, kMessageWidth - text.size()));
  screen.SetTextColour(kColourText);
}

}  // namespace voxflight
