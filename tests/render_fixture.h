// Hand-made games for the renderer, flight and combat tests: flat worlds, parked targets, a
// marker-filled screen, and the two ways of drawing a frame (the frame loop's and the reference).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

#include "app/game.h"
#include "app/program.h"
#include "world/cast_cache.h"
#include "render/cast_view.h"
#include "render/render_view.h"
#include "render/view_profile.h"

namespace voxflight::fixture {

// A colour no part of the program paints in these fixtures, so a pixel still holding it was
// never written.
inline constexpr uint8_t kMarker = 200;

// Tables built, a flat world (every tile and ground value 0, every cell of the field carrying
// FineTile, row 0 and column 0 left 0 as the real layout leaves them), the three targets parked
// where no ray reaches, the player at (65000, 65000) looking along heading 0 with the start-up
// settings, and the screen filled with kMarker.
inline std::unique_ptr<Game> MakeFlatGame() {
  auto game = std::make_unique<Game>();
  BuildFixedTables(game->tables);
  BuildAngleTables(game->tables);
  GameState& s = game->state;
  s.player_x = 65000;
  s.player_y = 65000;
  s.heading = 0;
  s.move_step = 0.2F;
  s.turn_step = 30;
  s.vertical_offset = 1;
  s.view_mode = 1;
  s.map_shown = 1;
  s.last_target = 2;
  World& w = game->world;
  for (size_t r = 0; r < kMapGridSize; ++r) {
    for (size_t c = 0; c < kMapGridSize; ++c) w.map_grid[r][c] = (r == 0 || c == 0) ? int16_t{0} : int16_t{1};
  }
  for (auto& row : w.fine_tile) row.fill(0);
  for (auto& row : w.coarse_tile) row.fill(0);
  for (auto& row : w.height_map) row.fill(0);
  for (Target& t : w.targets.targets) t = {};
  BuildCastCache(w.fine_tile, w.coarse_tile, w.height_map, game->tables, w.cast_cache);
  game->machine.screen.FillBox(0, 0, kScreenWidth - 1, kScreenHeight - 1, kMarker);
  game->phase = Phase::kRunning;
  return game;
}

inline void Fill(TileTexture& grid, int16_t value) {
  for (auto& row : grid) row.fill(value);
}

// The caster's byte grids are derived from the textures: every fixture that changes a texture
// builds them again, as start-up does. Returns whether the fast caster may use them.
inline bool RebuildCache(Game& game) {
  World& w = game.world;
  BuildCastCache(w.fine_tile, w.coarse_tile, w.height_map, game.tables, w.cast_cache);
  return w.cast_cache.ready;
}

// A started game: the real world of the seed, the start-up settings.
inline std::unique_ptr<Game> MakeStartedGame(uint32_t seed) {
  auto game = std::make_unique<Game>();
  StartUp(*game, seed);
  return game;
}

// One started game with a fixed seed, shared by the cases that only draw from it (they must
// leave its world as start-up made it).
inline Game& World4242() {
  static const std::unique_ptr<Game> game = MakeStartedGame(4242);
  return *game;
}

enum class Caster { kFrameLoop, kReference };

inline void PrintTo(Caster caster, std::ostream* os) { *os << (caster == Caster::kFrameLoop ? "FrameLoop" : "Reference"); }
inline std::string CasterName(const ::testing::TestParamInfo<Caster>& info) {
  return info.param == Caster::kFrameLoop ? "FrameLoop" : "Reference";
}

// Draws one frame of view_mode: the frame loop's RenderView (the production caster), or the
// reference caster with the same profile.
inline void DrawFrame(Game& game, Caster caster) {
  if (caster == Caster::kFrameLoop) {
    RenderView(game.state, game.tables, game.world, game.machine.screen);
    return;
  }
  if (const ViewProfile* profile = ProfileForMode(game.state.view_mode)) {
    CastViewReference(*profile, game.state, game.tables, game.world, game.machine.screen.pixels());
  }
}

// Text from pieces, for traces and messages.
template <typename... Parts>
std::string Str(const Parts&... parts) {
  std::ostringstream o;
  (o << ... << parts);
  return o.str();
}

inline int Pixel(const Game& game, int x, int y) { return game.machine.screen.ReadPixel(x, y); }

inline void FillScreen(Game& game, uint8_t colour) {
  game.machine.screen.FillBox(0, 0, kScreenWidth - 1, kScreenHeight - 1, colour);
}

// The player-visible parts of the game state, one line, for comparing two games.
inline std::string Describe(const GameState& s) {
  std::ostringstream o;
  o << "pos=(" << s.player_x << "," << s.player_y << ") heading=" << s.heading << " vo=" << s.vertical_offset
    << " mode=" << s.view_mode << " map=" << s.map_shown << " laser=" << s.laser_timer << " seen=" << s.seen_target
    << " msg='" << s.message << "' msg_timer=" << s.message_timer << " mouse=(" << s.mouse_x << "," << s.mouse_y
    << "," << s.mouse_left << "," << s.mouse_right << ") key=" << s.key.size() << " dot=(" << s.map_dot_x << ","
    << s.map_dot_y << ") move_step=" << s.move_step << " turn_step=" << s.turn_step << " last=" << s.last_target;
  return o.str();
}

inline std::string DescribeTargets(const Game& game) {
  std::ostringstream o;
  for (int i = 0; i <= game.state.last_target; ++i) {
    const Target& t = game.world.targets.targets[static_cast<size_t>(i)];
    o << "[" << t.x << "," << t.y << "," << t.dx << "," << t.dy << "]";
  }
  return o.str();
}

// The program's generator, written out: state = (state * 214013 + 2531011) mod 2^24, value = state / 2^24.
inline uint32_t NextRandomState(uint32_t state) {
  return static_cast<uint32_t>((uint64_t{state} * 214013u + 2531011u) % 16777216u);
}
inline double RandomValueOf(uint32_t state) { return static_cast<double>(state) / 16777216.0; }

}  // namespace voxflight::fixture
