// Two builds of the frame loop's caster timed side by side in one process: bench/cast_pair.sh
// links build A's caster (its entry renamed CastViewA) beside build B's own CastView. Each round
// draws every path once with each (A then B, B then A in the next round), so that whatever else
// the machine runs falls on both within milliseconds; each round's ratio B / A is taken, and the
// medians over the rounds are printed with the quartiles of the ratio. Processor time of this
// thread, the clock measured in every round by dependent adds.
//   cast_pair [--rounds N] [--modes DIGITS]
// On new frames: each mode's timedemo flight (bench/flights/modeN.txt), every frame a new view.
// On the repeated frame (labelled, for comparison only): the four bench viewpoints, each drawn
// again and again, which lets the branch predictor learn every sample.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "bench_world.h"
#include "cast_paths.h"
#include "render/cast_view.h"
#include "sample_count.h"

namespace voxflight {
// Build A's CastView, renamed by bench/cast_pair.sh.
void CastViewA(const ViewProfile& profile, GameState& state, const LookupTables& tables, World& world,
               uint8_t* framebuffer);
}  // namespace voxflight

namespace voxflight::bench {
namespace {

using Caster = void (*)(const ViewProfile&, GameState&, const LookupTables&, World&, uint8_t*);
constexpr int kRepeats = 100;  // draws of each viewpoint per round on the repeated frame

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double GigaHertz() {
  constexpr int64_t kTurns = 1 << 22;
  const double start = ThreadSeconds();
  volatile uint64_t sink = DependentAdds(kTurns);
  static_cast<void>(sink);
  return 4.0 * kTurns / (ThreadSeconds() - start) / 1e9;
}

// Nanoseconds per sample of one caster: the path's frames once, and the viewpoints kRepeats times.
struct Turn {
  double new_frames;
  double repeated;
};

Turn Time(Caster cast, const ViewProfile& profile, int mode, const Path& path, int64_t viewpoint_samples, Game& game) {
  uint8_t* pixels = game.machine.screen.pixels();
  GameState state;
  double start = ThreadSeconds();
  for (const PathFrame& frame : path.frames) {
    state = frame.state;
    game.world.targets.targets = frame.targets;
    cast(profile, state, game.tables, game.world, pixels);
  }
  Turn turn{};
  turn.new_frames = (ThreadSeconds() - start) * 1e9 / static_cast<double>(path.samples);
  start = ThreadSeconds();
  for (const Viewpoint& v : kViewpoints) {
    for (int k = 0; k < kRepeats; ++k) {
      state = game.state;
      PlaceAt(state, v);
      state.view_mode = static_cast<int16_t>(mode);
      cast(profile, state, game.tables, game.world, pixels);
    }
  }
  turn.repeated = (ThreadSeconds() - start) * 1e9 / static_cast<double>(viewpoint_samples * kRepeats);
  return turn;
}

// "median (lower quartile .. upper quartile)" of a ratio.
void PrintRatio(std::vector<double> r) {
  std::sort(r.begin(), r.end());
  std::printf("%6.3f (%.3f .. %.3f)", Median(r), r[r.size() / 4], r[r.size() - 1 - r.size() / 4]);
}

int Run(int rounds, const std::string& modes) {
  if (!HasDependentAdds()) {
    std::fprintf(stderr, "cast_pair: no dependent-add loop for this processor\n");
    return 1;
  }
  const std::unique_ptr<Game> game = StartedGame();
  std::vector<double> clock;
  std::printf("ns per sample, medians over %d rounds; B / A the median of the rounds' ratios (quartiles)\n", rounds);
  std::printf("mode  samples/frame   new frames: A      B    B / A                    repeated frame: A      B    B / A\n");
  std::vector<double> new_b;
  for (const int mode : kProfileModes) {
    if (!modes.empty() && modes.find(static_cast<char>('0' + mode)) == std::string::npos) continue;
    const Path path = RecordPath("bench/flights/mode" + std::to_string(mode) + ".txt", mode);
    if (path.frames.empty()) return 1;
    const ViewProfile& profile = *ProfileForMode(mode);
    int64_t viewpoint_samples = 0;
    for (const Viewpoint& v : kViewpoints) {
      GameState state = game->state;
      PlaceAt(state, v);
      state.view_mode = static_cast<int16_t>(mode);
      viewpoint_samples += CountSamples(profile, state, game->tables, game->world);
    }
    const Caster casters[2] = {CastViewA, CastView};
    std::vector<double> new_frames[2], repeated[2], new_ratio, repeated_ratio;
    for (int round = 0; round < rounds; ++round) {
      Turn turn[2];
      for (int k = 0; k < 2; ++k) {
        const int side = round % 2 == 0 ? k : 1 - k;
        turn[side] = Time(casters[side], profile, mode, path, viewpoint_samples, *game);
      }
      clock.push_back(GigaHertz());
      for (int side = 0; side < 2; ++side) {
        new_frames[side].push_back(turn[side].new_frames);
        repeated[side].push_back(turn[side].repeated);
      }
      new_ratio.push_back(turn[1].new_frames / turn[0].new_frames);
      repeated_ratio.push_back(turn[1].repeated / turn[0].repeated);
    }
    std::printf("%4d  %13.0f   %14.3f %6.3f ", mode, static_cast<double>(path.samples) / static_cast<double>(path.frames.size()),
                Median(new_frames[0]), Median(new_frames[1]));
    PrintRatio(new_ratio);
    std::printf("   %16.3f %6.3f ", Median(repeated[0]), Median(repeated[1]));
    PrintRatio(repeated_ratio);
    std::printf("\n");
    std::fflush(stdout);
    new_b.push_back(Median(new_frames[1]));
  }
  if (new_b.empty()) return 1;
  std::printf("median over the modes, B on new frames: %.3f ns per sample; clock %.2f GHz (dependent adds, median)\n",
              Median(new_b), Median(clock));
  return 0;
}

}  // namespace
}  // namespace voxflight::bench

int main(int argc, char** argv) {
  int rounds = 21;
  std::string modes;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--rounds" && i + 1 < argc) {
      rounds = std::atoi(argv[++i]);
    } else if (arg == "--modes" && i + 1 < argc) {
      modes = argv[++i];
    } else {
      std::fprintf(stderr, "usage: cast_pair [--rounds N] [--modes DIGITS]\n");
      return 2;
    }
  }
  if (rounds < 1) {
    std::fprintf(stderr, "cast_pair: --rounds must be a whole number from 1\n");
    return 2;
  }
  return voxflight::bench::Run(rounds, modes);
}
