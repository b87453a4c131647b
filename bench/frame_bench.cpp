// A whole pass of the frame loop in each view mode, and the headless present path.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "app/program.h"
#include "frontends/common/frame_input.h"
#include "frontends/common/palette_pixels.h"
#include "bench_world.h"

namespace voxflight::bench {
namespace {

// Mouse at rest, no key, map shown: each pass reads the mouse, draws the landscape, moves and
// plots the targets.
void BM_RunFrame(benchmark::State& bs) {
  const int mode = static_cast<int>(bs.range(0));
  auto game = StartedGame();
  static constexpr char kModeKeys[] = "xycvXYCV";
  FrameInput select;
  select.has_key = true;
  select.key = {static_cast<uint8_t>(kModeKeys[mode - 1]), 0};
  ApplyFrameInput(game->machine, select);
  RunFrame(*game);
  const FrameInput rest;
  for (auto _ : bs) {
    ApplyFrameInput(game->machine, rest);
    benchmark::DoNotOptimize(RunFrame(*game));
  }
}
BENCHMARK(BM_RunFrame)->ArgName("mode")->DenseRange(1, 8)->Unit(benchmark::kMicrosecond);

// The picture through the palette into 8-bit RGB, as the PNG writer and a window would take it.
void BM_ToRgb(benchmark::State& bs) {
  auto game = StartedGame();
  RunFrame(*game);
  std::vector<uint8_t> rgb;
  for (auto _ : bs) {
    ToRgb(game->machine.screen.palette(), game->machine.screen.framebuffer(), rgb);
    benchmark::ClobberMemory();
  }
  bs.SetBytesProcessed(static_cast<int64_t>(bs.iterations()) * kFramebufferSize);
}
BENCHMARK(BM_ToRgb)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace voxflight::bench
