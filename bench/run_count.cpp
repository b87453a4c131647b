// voxflight_run_count: how the frame loop's caster cuts its rays into runs on each mode's
// timedemo flight (bench/flights/modeN.txt): runs per ray, samples per run, what ends each run
// and how long the runs are. The caster is this tree's src/render/cast_view.cpp compiled again
// with its counting notes (VOXFLIGHT_CAST_COUNTS) and its entry renamed CastViewCounted, so the
// counts are of the code the game runs.
//   voxflight_run_count [MODES]   (digits, such as 137; every mode by default)
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "app/program.h"
#include "bench_world.h"
#include "cast_paths.h"
#include "render/view_profile.h"

namespace voxflight {

void CastViewCounted(const ViewProfile& profile, GameState& state, const LookupTables& tables, World& world,
                     uint8_t* framebuffer);

namespace run_count {
namespace {

// What ended a run, first match in this order: the ray's last sample, a target box's edge, the
// fog start, the cell's edge. The ray's column filling inside a run is counted per ray.
enum End { kRayEnd, kTargetEdge, kFogStart, kCellEdge, kEnds };
constexpr std::array<const char*, kEnds> kEndNames = {"ray end", "target", "fog", "cell"};
// Run lengths (samples the run may take) by powers of two: 1, 2-3, 4-7, ..., 64 and more.
constexpr int kLengthBuckets = 7;

struct Counts {
  int64_t rays = 0;
  int64_t filled = 0;  // rays whose column filled before their last sample
  int64_t runs = 0;
  std::array<int64_t, kEnds> ends{};
  std::array<int64_t, kLengthBuckets> lengths{};
  std::array<int64_t, kEnds> single{};  // one-sample runs, by what ended them
};
Counts counts;

}  // namespace

void NoteRun(int32_t count, bool ray_end, int32_t cell_end, int32_t fog_end, int32_t target_end) {
  ++counts.runs;
  const End end = ray_end ? kRayEnd : count == target_end ? kTargetEdge : count == fog_end ? kFogStart : kCellEdge;
  if (end == kCellEdge && count != cell_end) std::fprintf(stderr, "run_count: a run ends at none of its limits\n");
  ++counts.ends[end];
  int bucket = 0;
  while (bucket + 1 < kLengthBuckets && count >= (2 << bucket)) ++bucket;
  ++counts.lengths[static_cast<size_t>(bucket)];
  if (count == 1) ++counts.single[end];
}

void NoteRay(bool filled) {
  ++counts.rays;
  if (filled) ++counts.filled;
}

}  // namespace run_count

namespace bench {
namespace {

int Run(const std::string& modes) {
  const std::unique_ptr<Game> game = StartedGame();
  uint8_t* pixels = game->machine.screen.pixels();
  std::printf("%-4s %7s %9s %8s %8s %7s", "mode", "frames", "samples", "runs/ray", "smp/run", "filled");
  for (const char* name : run_count::kEndNames) std::printf(" %8s", name);
  std::printf("   run lengths: 1 2-3 4-7 8-15 16-31 32-63 64+ (share of runs)\n");
  for (const int mode : kProfileModes) {
    if (!modes.empty() && modes.find(static_cast<char>('0' + mode)) == std::string::npos) continue;
    const Path path = RecordPath("bench/flights/mode" + std::to_string(mode) + ".txt", mode);
    if (path.frames.empty()) return 1;
    const ViewProfile& profile = *ProfileForMode(mode);
    run_count::counts = {};
    for (const PathFrame& frame : path.frames) {
      GameState state = frame.state;
      game->world.targets.targets = frame.targets;
      CastViewCounted(profile, state, game->tables, game->world, pixels);
    }
    const run_count::Counts& c = run_count::counts;
    const auto share = [&](int64_t part, int64_t whole) { return 100.0 * static_cast<double>(part) / static_cast<double>(whole); };
    std::printf("%-4d %7zu %9.0f %8.2f %8.2f %6.1f%%", mode, path.frames.size(),
                static_cast<double>(path.samples) / static_cast<double>(path.frames.size()),
                static_cast<double>(c.runs) / static_cast<double>(c.rays),
                static_cast<double>(path.samples) / static_cast<double>(c.runs), share(c.filled, c.rays));
    for (const int64_t e : c.ends) std::printf(" %7.1f%%", share(e, c.runs));
    std::printf("  ");
    for (const int64_t l : c.lengths) std::printf(" %4.1f", share(l, c.runs));
    std::printf("   one-sample runs ended by");
    for (size_t e = 0; e < c.single.size(); ++e) std::printf(" %s %.1f%%", run_count::kEndNames[e], share(c.single[e], c.runs));
    std::printf("\n");
  }
  std::printf("samples: per frame, as the reference caster takes them; smp/run: samples over runs (a run\n"
              "ends early where the column fills); ends: share of runs each limit ended first\n");
  return 0;
}

}  // namespace
}  // namespace bench
}  // namespace voxflight

int main(int argc, char** argv) {
  if (argc > 2 || (argc == 2 && std::string(argv[1]).find_first_not_of("0123456789") != std::string::npos)) {
    std::fprintf(stderr, "usage: voxflight_run_count [MODES]\n");
    return 2;
  }
  return voxflight::bench::Run(argc == 2 ? argv[1] : "");
}
