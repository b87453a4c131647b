// The fixed world and viewpoints the benchmarks draw from.
#include "bench_world.h"

#include "app/program.h"
#include "frontends/headless/headless.h"

namespace voxflight::bench {

std::unique_ptr<Game> StartedGame(uint32_t seed) {
  static const FixedClock clock(0.0);
  auto game = std::make_unique<Game>(clock);
  game->seed_override = seed;
  StartUp(*game);
  return game;
}

void PlaceAt(GameState& state, const Viewpoint& v) {
  state.player_x = v.x;
  state.player_y = v.y;
  state.heading = v.heading;
  state.vertical_offset = v.vertical_offset;
}

}  // namespace voxflight::bench
