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

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "bench_world.h"
#include "frontends/common/frame_input.h"
#include "frontends/common/script.h"
#include "frontends/common/script_file.h"
#include "render/cast_view.h"
#include "sample_count.h"

namespace voxflight::bench {
namespace {

// One frame of a path: what the caster reads from the game and the world.
struct PathFrame {
  GameState state;
  std::array<Target, kTargetSlots> targets;
};

struct Path {
  std::vector<PathFrame> frames;
  int64_t samples = 0;  // over all frames, counted by the reference caster
};

// The frames of the flight `file` (a path under the source tree) shown in view `mode`.
Path Record(const std::string& file, int mode) {
  Path path;
  std::string text, error;
  if (!script::ReadScriptFile(std::string(VOXFLIGHT_SOURCE_DIR) + "/" + file, text, error)) {
    std::fprintf(stderr, "cast_path_bench: %s\n", error.c_str());
    return path;
  }
  const script::ParseResult parsed = script::ParseScript(text);
  if (!parsed.ok()) {
    std::fprintf(stderr, "cast_path_bench: %s: %s\n", file.c_str(), parsed.error.c_str());
    return path;
  }
  std::unique_ptr<Game> game = StartedGame(parsed.script.header.seed.value_or(kBenchSeed));
  const ViewProfile* profile = ProfileForMode(mode);
  for (const script::ScriptLine& line : parsed.script.lines) {
    for (int64_t k = 0; k < line.count && game->phase == Phase::kRunning; ++k) {
      ApplyFrameInput(game->machine, line.input);
      if (!Step(*game)) break;
      if (ProfileForMode(game->state.view_mode) != profile) continue;
      path.frames.push_back({game->state, game->world.targets.targets});
      path.samples += CountSamples(*profile, game->state, game->tables, game->world);
    }
  }
  return path;
}

void DrawPath(benchmark::State& bs, const std::string& file, int mode) {
  static const std::unique_ptr<Game> game = StartedGame();
  const Path path = Record(file, mode);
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
  for (auto _ : bs) {
    uint64_t x = 0;
    for (int64_t i = 0; i < kTurns; ++i) {
#if defined(__x86_64__) || defined(__i386__)
      asm volatile("add $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0" : "+r"(x));
#elif defined(__aarch64__)
      asm volatile("add %0, %0, #1\n\tadd %0, %0, #1\n\tadd %0, %0, #1\n\tadd %0, %0, #1" : "+r"(x));
#else
      bs.SkipWithError("no dependent-add loop for this processor");
      return;
#endif
    }
    benchmark::DoNotOptimize(x);
  }
  bs.counters["GHz"] = benchmark::Counter(4.0 * kTurns / 1e9, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Clock)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace voxflight::bench
