// The fixed world and viewpoints the benchmarks draw from.
#include "bench_world.h"

#include "app/program.h"

namespace voxflight::bench {

std::unique_ptr<Game> StartedGame(uint32_t seed) {
  auto game = std::make_unique<Game>();
  StartUp(*game, seed);
  return game;
}

void PlaceAt(GameState& state, const Viewpoint& v) {
  state.player_x = v.x;
  state.player_y = v.y;
  state.heading = v.heading;
  state.vertical_offset = v.vertical_offset;
}

}  // namespace voxflight::bench
