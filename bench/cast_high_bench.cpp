// The high-resolution caster on a moving path: mode 2's timedemo flight played once through the
// game, the state and target boxes of each frame kept, and one iteration drawing every one of
// those frames (every eighth of the flight) at 320N x 200N in flight order, so that no frame
// follows itself. BM_Clock (in cast_path_bench.cpp) gives the clock of the same run. Both thread
// counts draw through the pool, as the hosts do (with 1 it starts no thread); the time is
// wall-clock time, since the pool's threads are not the benchmark's. Reported per frame and per
// pixel of the picture.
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

namespace voxflight::bench {
namespace {

constexpr int64_t kFrameStride = 8;

struct HighFrame {
  GameState state;
  Targets targets;  // the boxes as the frame's own cast left them
};

std::vector<HighFrame> RecordFlight(const std::string& file, int mode) {
  std::vector<HighFrame> frames;
  std::string text, error;
  if (!script::ReadScriptFile(std::string(VOXFLIGHT_SOURCE_DIR) + "/" + file, text, error)) {
    std::fprintf(stderr, "cast_high_bench: %s\n", error.c_str());
    return frames;
  }
  const script::ParseResult parsed = script::ParseScript(text);
  if (!parsed.ok()) return frames;
  std::unique_ptr<Game> game = StartedGame(parsed.script.header.seed.value_or(kBenchSeed));
  int64_t seen = 0;
  for (const script::ScriptLine& line : parsed.script.lines) {
    for (int64_t k = 0; k < line.count && game->phase == Phase::kRunning; ++k) {
      ApplyFrameInput(game->machine, line.input);
      if (!Step(*game)) break;
      // Every kFrameStride-th frame: the flight's whole course in fewer frames, each a new view.
      if (game->state.view_mode == mode && ++seen % kFrameStride == 0) frames.push_back({game->state, game->world.targets});
    }
  }
  return frames;
}

void DrawHighPath(benchmark::State& bs, int mode, int scale, int threads) {
  static const std::unique_ptr<Game> game = StartedGame();
  const std::vector<HighFrame> frames = RecordFlight("bench/flights/mode" + std::to_string(mode) + ".txt", mode);
  if (frames.empty()) {
    bs.SkipWithError("no frames in this mode");
    return;
  }
  const ViewProfile& profile = *ProfileForMode(mode);
  std::vector<uint8_t> picture(static_cast<size_t>(kFramebufferSize) * static_cast<size_t>(scale * scale));
  PictureWorkers workers(threads);
  for (auto _ : bs) {
    for (const HighFrame& frame : frames) {
      game->world.targets = frame.targets;
      game->state = frame.state;
      workers.Cast(profile, *game, scale, picture.data());
    }
    benchmark::ClobberMemory();
  }
  bs.counters["frames"] = static_cast<double>(frames.size());
  bs.counters["time_per_frame"] = benchmark::Counter(static_cast<double>(frames.size()),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
  const double pixels = static_cast<double>(frames.size()) * kFramebufferSize * scale * scale;
  bs.counters["time_per_pixel"] =
      benchmark::Counter(pixels, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

const int kRegistered = [] {
  for (const int threads : {1, 4}) {
    for (const int scale : {4, 9}) {
      benchmark::RegisterBenchmark(
          ("BM_CastHighPath/mode2/scale:" + std::to_string(scale) + "/threads:" + std::to_string(threads)).c_str(),
          [scale, threads](benchmark::State& bs) { DrawHighPath(bs, 2, scale, threads); })
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
  return 0;
}();

}  // namespace
}  // namespace voxflight::bench
