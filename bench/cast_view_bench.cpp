// The ray-caster per profile and viewpoint: time per frame, ns per sample, samples per second.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_world.h"
#include "render/cast_view.h"
#include "sample_count.h"

namespace voxflight::bench {
namespace {

using Caster = void (*)(const ViewProfile&, GameState&, const LookupTables&, World&, uint8_t*);

void DrawFrames(benchmark::State& bs, Caster cast) {
  const int mode = static_cast<int>(bs.range(0));
  const Viewpoint& view = kViewpoints[static_cast<size_t>(bs.range(1))];
  static const std::unique_ptr<Game> game = StartedGame();
  GameState state = game->state;
  PlaceAt(state, view);
  const ViewProfile& profile = *ProfileForMode(mode);
  // Counted once, outside the timed loop: every frame from this state takes the same samples.
  const auto samples = static_cast<double>(CountSamples(profile, state, game->tables, game->world));
  uint8_t* pixels = game->machine.screen.pixels();
  for (auto _ : bs) {
    cast(profile, state, game->tables, game->world, pixels);
    benchmark::ClobberMemory();
  }
  bs.counters["samples"] = samples;
  // Seconds per sample, which the report shows with its SI prefix (n for ns).
  bs.counters["time_per_sample"] =
      benchmark::Counter(samples, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  bs.counters["samples_per_s"] = benchmark::Counter(samples, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_CastView(benchmark::State& bs) { DrawFrames(bs, &CastView); }
void BM_CastViewReference(benchmark::State& bs) { DrawFrames(bs, &CastViewReference); }

void ProfilesAndViews(benchmark::internal::Benchmark* b) {
  b->ArgNames({"mode", "view"});
  for (const int mode : kProfileModes) {
    for (int view = 0; view < static_cast<int>(kViewpoints.size()); ++view) b->Args({mode, view});
  }
  b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_CastView)->Apply(ProfilesAndViews);
BENCHMARK(BM_CastViewReference)->Apply(ProfilesAndViews);

}  // namespace
}  // namespace voxflight::bench
