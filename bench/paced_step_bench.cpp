// The game's step as the window runs it, one frame every 1/70 s with the thread asleep in
// between, against the same steps back to back: the sleep lets the caches, the branch
// predictors and the core's clock go cold, which the back-to-back figure never sees. Every
// frame is a new view (the view turning, as the window's measure flies it). The time is this
// thread's processor time over the step alone, so the sleep itself is not counted.
#include <benchmark/benchmark.h>
#include <sys/mman.h>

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

// How the thread spends the time between two steps, and what it does just before one.
enum class Gap {
  kNone,        // back to back
  kSleep,       // asleep until the next frame, as the window
  kSleepSpin,   // asleep, then busy for the last 0.5 ms: the core's clock kept up, caches not
  kReadData,    // asleep, then the game's memory read through (timed with the step)
  kPrefetch,    // asleep, then the game's memory asked for by prefetch (timed with the step)
  kOtherGame,   // asleep, then another game stepped (not timed): code and predictors warm, data not
};

// A game in memory that the kernel backs with 2 MiB pages where it can, so that after the sleep
// the whole of it needs a few translations instead of one a 4 KiB page.
struct HugeGame {
  static constexpr size_t kPage = size_t{2} << 20;
  static constexpr size_t kBytes = (sizeof(Game) + kPage - 1) / kPage * kPage;
  HugeGame() {
    // Twice the size, to start the game on a page boundary.
    mapped = mmap(nullptr, 2 * kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    auto start = (reinterpret_cast<uintptr_t>(mapped) + kPage - 1) / kPage * kPage;
    madvise(reinterpret_cast<void*>(start), kBytes, MADV_HUGEPAGE);
    game = new (reinterpret_cast<void*>(start)) Game();
    StartUp(*game, 4660);
  }
  ~HugeGame() {
    game->~Game();
    munmap(mapped, 2 * kBytes);
  }
  HugeGame(const HugeGame&) = delete;
  HugeGame& operator=(const HugeGame&) = delete;
  void* mapped = nullptr;
  Game* game = nullptr;
};

void PacedStep(benchmark::State& state, Gap gap, bool huge_pages = false) {
  const std::unique_ptr<HugeGame> huge = huge_pages ? std::make_unique<HugeGame>() : nullptr;
  const std::unique_ptr<Game> own = huge_pages ? nullptr : StartedGame(4660);
  Game* const game = huge_pages ? huge->game : own.get();
  const std::unique_ptr<Game> other = StartedGame(4661);
  for (Game* g : {game, other.get()}) {
    g->machine.mouse.SetPosition(480, 100);  // turning: every frame a new view
    for (int i = 0; i < 35; ++i) Step(*g);
  }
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
    if (gap == Gap::kOtherGame) benchmark::DoNotOptimize(Step(*other));
    const double begin = ThreadSeconds();
    const auto* bytes = reinterpret_cast<const char*>(game);
    if (gap == Gap::kReadData) {
      uint32_t sum = 0;
      for (size_t i = 0; i < sizeof(Game); i += 64) sum += static_cast<uint8_t>(static_cast<const volatile char*>(bytes)[i]);
      benchmark::DoNotOptimize(sum);
    }
    if (gap == Gap::kPrefetch) {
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
void BM_StepPacedDataRead(benchmark::State& state) { PacedStep(state, Gap::kReadData); }
void BM_StepPacedDataPrefetched(benchmark::State& state) { PacedStep(state, Gap::kPrefetch); }
void BM_StepPacedCodeWarm(benchmark::State& state) { PacedStep(state, Gap::kOtherGame); }
void BM_StepPacedHugePages(benchmark::State& state) { PacedStep(state, Gap::kSleep, true); }
void BM_StepBackToBackHugePages(benchmark::State& state) { PacedStep(state, Gap::kNone, true); }

// 350 frames: five seconds of the window's frames for each paced case.
#define VOXFLIGHT_PACED(name) BENCHMARK(name)->UseManualTime()->Iterations(350)->Unit(benchmark::kMicrosecond)
VOXFLIGHT_PACED(BM_StepBackToBack);
VOXFLIGHT_PACED(BM_StepPaced);
VOXFLIGHT_PACED(BM_StepPacedClockKept);
VOXFLIGHT_PACED(BM_StepPacedDataRead);
VOXFLIGHT_PACED(BM_StepPacedDataPrefetched);
VOXFLIGHT_PACED(BM_StepPacedCodeWarm);
VOXFLIGHT_PACED(BM_StepPacedHugePages);
VOXFLIGHT_PACED(BM_StepBackToBackHugePages);
#undef VOXFLIGHT_PACED

}  // namespace
}  // namespace voxflight::bench
