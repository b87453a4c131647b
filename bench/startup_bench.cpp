// Start-up as a whole and stage by stage, in the order StartUp runs them.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/program.h"
#include "bench_world.h"
#include "play/tactical_map.h"
#include "world/cast_cache.h"
#include "tables/palette.h"
#include "world/height_map.h"

namespace voxflight::bench {
namespace {

// Times StartUp on a Game that has not been started before. Allocation and construction happen
// while the clock is paused, so they stay out of the figure.
void BM_StartUp(benchmark::State& bs) {
  for (auto _ : bs) {
    bs.PauseTiming();
    auto game = std::make_unique<Game>();
    bs.ResumeTiming();
    StartUp(*game, kBenchSeed);
    // Reading a result through the pointer keeps the compiler from treating the start-up as unused
    // work.
    benchmark::DoNotOptimize(game->world.cast_cache.ready);
  }
  bs.SetLabel("whole start-up, fresh game each time");
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond);

// Each stage on a game that has run the stages before it.
std::unique_ptr<Game> GameBeforeStages() { return StartedGame(); }

// The game is made once, before the loop, so its own start-up is not timed; every pass then
// rebuilds the same tables in place.
void BM_StartUpFixedTables(benchmark::State& bs) {
  auto game = GameBeforeStages();
  for (auto _ : bs) {
    BuildFixedTables(game->tables);
    // Makes the compiler assume the tables are read here, so a rebuild that overwrites the last
    // one cannot be dropped.
    benchmark::ClobberMemory();
  }
}
void BM_StartUpAngleTables(benchmark::State& bs) {
  auto game = GameBeforeStages();
  for (auto _ : bs) {
    BuildAngleTables(game->tables);
    benchmark::ClobberMemory();
  }
}
// The screen is passed along with both tile sets, and each pass starts from what the pass before
// left in them.
void BM_StartUpTileTextures(benchmark::State& bs) {
  auto game = GameBeforeStages();
  for (auto _ : bs) {
    BuildTileTextures(game->machine.screen, game->world.fine_tile, game->world.coarse_tile);
    benchmark::ClobberMemory();
  }
}
void BM_StartUpHeightMap(benchmark::State& bs) {
  auto game = GameBeforeStages();
  for (auto _ : bs) {
    // Without this, each pass would go on from the generator state the last one left, and the
    // passes would time different maps.
    game->rng.set_state(kBenchSeed);  // the same 501 hills every time
    BuildHeightMap(game->machine.screen, game->rng, game->world.height_map);
    benchmark::ClobberMemory();
  }
}
// Needs the tiles, height map and tables already built, which the started game supplies.
void BM_StartUpCastCache(benchmark::State& bs) {
  auto game = GameBeforeStages();
  for (auto _ : bs) {
    BuildCastCache(game->world.fine_tile, game->world.coarse_tile, game->world.height_map, game->tables,
                   game->world.cast_cache);
    benchmark::ClobberMemory();
  }
}
void BM_StartUpTargets(benchmark::State& bs) {
  auto game = GameBeforeStages();
  for (auto _ : bs) {
    // The generator is not reset here, so passes continue its sequence rather than repeat one set
    // of draws.
    CreateTargets(game->world.targets, game->state.last_target, game->rng);
    benchmark::ClobberMemory();
  }
}
void BM_StartUpPalette(benchmark::State& bs) {
  auto game = GameBeforeStages();
  for (auto _ : bs) {
    LoadPalette(game->machine.screen);
    benchmark::ClobberMemory();
  }
}
// Stages report microseconds but BM_StartUp milliseconds: 2500 here compares with 2.5 there.
BENCHMARK(BM_StartUpFixedTables)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartUpAngleTables)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartUpTileTextures)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartUpHeightMap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartUpCastCache)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartUpTargets)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartUpPalette)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace voxflight::bench
