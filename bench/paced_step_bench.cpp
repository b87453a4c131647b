// The game's step as the window runs it, one frame every 1/70 s with the thread asleep in
// between, against the same steps back to back: the sleep lets the caches, the branch
// predictors and the core's clock go cold, which the back-to-back figure never sees. Every
// frame is a new view (the view turning, as the window's measure flies it). The time is this
// thread's processor time over the step alone, so the sleep itself is not counted.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <thread>

#include "app/program.h"
#include "bench_world.h"

namespace voxflight::bench {
namespace {

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double WallSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// How the thread spends the time between two steps.
enum class Gap {
  kNone,        // back to back
  kSleep,       // asleep until the next frame, as the window
  kSleepSpin,   // asleep, then busy for the last 0.5 ms: the core's clock kept up, caches not
  kSleepReadData,  // asleep, then the game's memory read through (its data warm again)
  kSleepOtherGame, // asleep, then another game stepped (code and predictors warm, data not)
  kSleepPrefetch,  // asleep, then the game's memory asked for by prefetch, counted
};

void PacedStep(benchmark::State& state, Gap gap) {
  const std::unique_ptr<Game> game = StartedGame(4660);
  game->machine.mouse.SetPosition(480, 100);  // turning: every frame a new view
  const std::unique_ptr<Game> other = StartedGame(4661);
  other->machine.mouse.SetPosition(480, 100);
  for (int i = 0; i < 35; ++i) Step(*game), Step(*other);
  constexpr double kFrame = 1.0 / 70.0;
  double next = WallSeconds();
  for (auto _ : state) {
    next += kFrame;
    if (gap != Gap::kNone) {
      const double wake = gap == Gap::kSleepSpin ? next - 0.0005 : next;
      const double left = wake - WallSeconds();
      if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
      while (WallSeconds() < next) {
      }
    }
    const double begin = ThreadSeconds();
    if (gap == Gap::kSleepReadData) {
      const auto* bytes = reinterpret_cast<const volatile uint8_t*>(game.get());
      uint32_t sum = 0;
      for (size_t i = 0; i < sizeof(Game); i += 64) sum += bytes[i];
      benchmark::DoNotOptimize(sum);
    }
    if (gap == Gap::kSleepOtherGame) benchmark::DoNotOptimize(Step(*other));
    if (gap == Gap::kSleepPrefetch) {
      const auto* bytes = reinterpret_cast<const char*>(game.get());
      for (size_t i = 0; i < sizeof(Game); i += 64) __builtin_prefetch(bytes + i);
    }
    benchmark::DoNotOptimize(Step(*game));
    state.SetIterationTime(ThreadSeconds() - begin);
    if (gap == Gap::kNone) next = WallSeconds();
  }
}

void BM_StepBackToBack(benchmark::State& state) { PacedStep(state, Gap::kNone); }
void BM_StepPaced(benchmark::State& state) { PacedStep(state, Gap::kSleep); }
void BM_StepPacedClockKept(benchmark::State& state) { PacedStep(state, Gap::kSleepSpin); }

void BM_StepPacedDataWarm(benchmark::State& state) { PacedStep(state, Gap::kSleepReadData); }
void BM_StepPacedCodeWarm(benchmark::State& state) { PacedStep(state, Gap::kSleepOtherGame); }
void BM_StepPacedPrefetch(benchmark::State& state) { PacedStep(state, Gap::kSleepPrefetch); }
BENCHMARK(BM_StepPacedPrefetch)->UseManualTime()->Iterations(350)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_StepPacedDataWarm)->UseManualTime()->Iterations(350)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepPacedCodeWarm)->UseManualTime()->Iterations(350)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepBackToBack)->UseManualTime()->Iterations(350)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepPaced)->UseManualTime()->Iterations(350)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepPacedClockKept)->UseManualTime()->Iterations(350)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace voxflight::bench
