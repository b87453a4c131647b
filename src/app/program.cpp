// The program's spine: start-up in its fixed order, and the fixed order of work in each frame.
#include "app/program.h"

#include <array>
#include <cmath>

#include "play/controls.h"
#include "play/tactical_map.h"
#include "play/weapon.h"
#include "world/cast_cache.h"
#include "render/render_view.h"
#include "tables/palette.h"
#include "world/height_map.h"

namespace voxflight {

// Takes a game through start-up and then advances it one step per call. StartUp builds the tables,
// textures, heights, cache and targets in an order where later builders use earlier results, and
// it leaves early in another phase if the mouse cannot be set up. Step goes by that phase: it runs
// one RunFrame or feeds waiting keys to the line input, and reports whether the program goes on.
void StartUp(Game& game, uint32_t seed) {
  Screen& screen = game.machine.screen;
  MouseDriver& mouse = game.machine.mouse;
  GameState& s = game.state;

  mouse.CreateCallBuffer();
  screen.ClearScreen();
  screen.SetGraphicsMode();
  if (std::string error = mouse.FillCallBuffer(kMouseRoutineText); !error.empty()) {
    game.startup_error = std::move(error);
    game.phase = Phase::kFailed;
    return;
  }
  if (mouse.MouseReset() != -1) {
    screen.PrintLine("Mouse not found");
    game.line_input.Begin(screen);
    game.phase = Phase::kReadingLine;
    return;
  }
  mouse.MouseShow();
  mouse.MouseSetRange(0, 0, kMouseLargestX, kMouseLargestY);
  static constexpr std::array<uint8_t, 256 * 3> kBlack{};
  screen.SetDacEntries(0, kBlack);
  mouse.MouseHide();
  // The state must be set before the height map and the targets are made, since both are handed
  // this generator.
  game.rng.set_state(seed);
  BuildFixedTables(game.tables);
  s.player_x = 50000;
  s.player_y = 50000;
  s.move_step = 0.2F;
  s.heading = 0;
  s.turn_step = 30;
  LoadMapGrid(game.world.map_grid);
  BuildAngleTables(game.tables);
  BuildTileTextures(screen, game.world.fine_tile, game.world.coarse_tile);
  BuildHeightMap(screen, game.rng, game.world.height_map);
  // Takes the textures, the height map and the tables as inputs, so it has to follow the calls
  // that fill them.
  BuildCastCache(game.world.fine_tile, game.world.coarse_tile, game.world.height_map, game.tables,
                 game.world.cast_cache);
  s.last_target = 2;
  CreateTargets(game.world.targets, s.last_target, game.rng);
  LoadPalette(screen);
  s.vertical_offset = 1;
  s.view_mode = 1;
  DrawMapPanel(screen, kColourMapPanel);
  s.map_shown = 1;
  game.phase = Phase::kRunning;
}

uint32_t SeedFromClock(const Clock& clock) {
  // Noon is 43200 s, so 4320000 hundredths, which is below 2^24 and passes the mask unchanged.
  const long long hundredths = std::llround(clock.SecondsSinceMidnight() * 100.0);
  return static_cast<uint32_t>(static_cast<unsigned long long>(hundredths) & Random::kMask);
}

bool RunFrame(Game& game) {
  GameState& s = game.state;
  // The mouse's state is copied into s first because SteerByMouse is given s, not the driver.
  const MouseStatusResult mouse = game.machine.mouse.MouseStatus();
  s.mouse_left = mouse.left;
  s.mouse_right = mouse.right;
  s.mouse_x = mouse.x;
  s.mouse_y = mouse.y;
  Screen& screen = game.machine.screen;
  World& world = game.world;
  SteerByMouse(s, game.tables);
  s.key = game.machine.keyboard.PollKey();
  ApplyKeys(s, game.tables, screen, world.targets, game.rng);
  CountDownLaser(s, screen);
  RenderView(s, game.tables, world, screen);
  // Copied after the landscape and before the map and message line, so that DrawPictureLayers can
  // tell their pixels by comparing the two.
  if (game.keep_landscape) game.landscape = screen.framebuffer();
  if (s.map_shown != 0) {
    PlotMap(s, screen, world.targets, game.rng);
  } else {
    MoveTargets(world.targets, s.last_target, game.rng);
  }
  ShowMessageLine(s, screen);
  // Tested last, so the pass that reads Escape still does all its drawing.
  return !s.key.Is(static_cast<char>(kKeyEscape));
}

bool Step(Game& game) {
  switch (game.phase) {
    case Phase::kRunning:
      if (!RunFrame(game)) game.phase = Phase::kEnded;
      break;
    case Phase::kReadingLine:
      while (game.machine.keyboard.pending() > 0) {
        if (game.line_input.Feed(game.machine.screen, game.machine.keyboard.PollKey())) {
          // The break leaves only the key loop; keys behind the one that completes the line stay
          // unread.
          game.phase = Phase::kEnded;
          break;
        }
      }
      break;
    case Phase::kLoaded:
    case Phase::kEnded:
    case Phase::kFailed:
      break;
  }
  return game.phase == Phase::kRunning || game.phase == Phase::kReadingLine;
}

}  // namespace voxflight
