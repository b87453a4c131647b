// The ray-caster on moving paths: every frame a new view, as a player gets them.
//
// Drawing one viewpoint again and again lets the branch predictor learn every sample's
// outcome, which no flight allows. Here a flight is played once through the game, the state
// of each frame in the chosen view mode is kept (position, heading, horizon, the targets'
// positions), and one benchmark iteration draws all of those frames in flight order, so that
// no frame follows itself. The repeated-frame figures (BM_CastView) stay beside these, labelled.
//
// The flights: the per-mode timedemo flights in bench/flights (straight, turning both ways,
// horizon moving, 2000 frames in one mode) and the golden tour through every mode, taken per mode.
// BM_Clock times a chain of dependent adds, so that each report carries the clock it ran at.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/program.h"
#include "bench_world.h"
#include "cast_paths.h"
#include "render/cast_view.h"

namespace voxflight::bench {
namespace {

void DrawPath(benchmark::State& bs, const std::string& file, int mode) {
  static const std::unique_ptr<Game> game = StartedGame();
  const Path path = RecordPath(file, mode);
  if (path.frames.empty()) {
    bs.SkipWithError("no frames in this mode");
    return;
  }
  const ViewProfile& profile = *ProfileForMode(mode);
  uint8_t* pixels = game->machine.screen.pixels();
  GameState state;
  for (auto _ : bs) {
    for (const PathFrame& frame : path.frames) {
      state = frame.state;
      game->world.targets.targets = frame.targets;
      CastView(profile, state, game->tables, game->world, pixels);
    }
    benchmark::ClobberMemory();
  }
  const auto frames = static_cast<double>(path.frames.size());
  const auto samples = static_cast<double>(path.samples);
  bs.counters["frames"] = frames;
  bs.counters["samples"] = samples;
  bs.counters["samples_per_frame"] = samples / frames;
  // Seconds per sample and per frame, which the report shows with their SI prefixes.
  bs.counters["time_per_sample"] =
      benchmark::Counter(samples, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  bs.counters["time_per_frame"] =
      benchmark::Counter(frames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The flights each profile is timed on: its own timedemo flight, and its stretches of the tour.
const int kRegistered = [] {
  for (const int mode : kProfileModes) {
    const std::string flights[] = {"bench/flights/mode" + std::to_string(mode) + ".txt", "tests/golden/tour.txt"};
    for (const std::string& file : flights) {
      const std::string name = file.substr(file.rfind('/') + 1, file.size() - file.rfind('/') - 5);
      benchmark::RegisterBenchmark(("BM_CastPath/" + name + "/mode:" + std::to_string(mode)).c_str(),
                                   [file, mode](benchmark::State& bs) { DrawPath(bs, file, mode); })
          ->Unit(benchmark::kMicrosecond);
    }
  }
  return 0;
}();

// The clock the core runs at: 4 dependent adds a turn, one cycle each, so adds per second are
// cycles per second of processor time. Read as GHz from the counter "GHz".
void BM_Clock(benchmark::State& bs) {
  constexpr int64_t kTurns = 1 << 22;
  if (!HasDependentAdds()) {
    bs.SkipWithError("no dependent-add loop for this processor");
    return;
  }
  for (auto _ : bs) benchmark::DoNotOptimize(DependentAdds(kTurns));
  bs.counters["GHz"] = benchmark::Counter(4.0 * kTurns / 1e9, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Clock)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace voxflight::bench
