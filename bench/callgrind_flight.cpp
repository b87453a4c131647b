// voxflight_callgrind_flight: a seeded scripted flight whose ray-casting alone is counted by
// callgrind (tools/callgrind.sh), one dump per stretch of frames in one view mode.
#include <valgrind/callgrind.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/program.h"
#include "bench_world.h"
#include "frontends/headless/headless.h"
#include "render/cast_view.h"
#include "sample_count.h"
#include "script.h"

namespace voxflight::bench {

constexpr const char* kUsage =
    "usage: voxflight_callgrind_flight [--reference] SEED SCRIPT\n"
    "  --reference  count CastViewReference instead of CastView\n";

namespace {

struct ModeTotals {
  int64_t frames = 0;
  int64_t samples = 0;
  int64_t rays = 0;
  int64_t pixels = 0;  // the grid of pixels the profile paints: its rays times its rows
};

int Fly(uint32_t seed, const replay::Script& script, bool reference) {
  std::unique_ptr<Game> game = StartedGame(seed);
  auto scratch = std::make_unique<Screen::Framebuffer>();
  std::array<ModeTotals, 9> totals{};
  int measured_mode = 0;
  auto dump = [&] {
    if (measured_mode == 0) return;
    const std::string label = "mode-" + std::to_string(measured_mode);
    CALLGRIND_DUMP_STATS_AT(label.c_str());
  };
  for (const replay::ScriptLine& line : script.lines) {
    for (int64_t k = 0; k < line.count; ++k) {
      ApplyFrameInput(game->machine, line.input);
      if (!Step(*game)) break;
      // After each pass, the ray-caster once more on the state the pass left, into a scratch
      // screen: only this call is counted.
      const ViewProfile* profile = ProfileForMode(game->state.view_mode);
      if (profile == nullptr) continue;
      if (game->state.view_mode != measured_mode) {
        dump();
        measured_mode = game->state.view_mode;
      }
      GameState probe = game->state;
      ModeTotals& t = totals[static_cast<size_t>(measured_mode)];
      t.samples += CountSamples(*profile, probe, game->tables, game->world);
      ++t.frames;
      const int64_t rays = kScreenWidth / profile->column_step;
      t.rays += rays;
      t.pixels += rays * (kScreenHeight / profile->row_step);
      CALLGRIND_START_INSTRUMENTATION;
      (reference ? CastViewReference : CastView)(*profile, probe, game->tables, game->world, scratch->data());
      CALLGRIND_STOP_INSTRUMENTATION;
    }
    if (game->phase != Phase::kRunning) break;
  }
  dump();
  for (size_t mode = 1; mode < totals.size(); ++mode) {
    if (totals[mode].frames == 0) continue;
    std::printf("mode-%zu frames %lld samples %lld rays %lld pixels %lld\n", mode,
                static_cast<long long>(totals[mode].frames), static_cast<long long>(totals[mode].samples),
                static_cast<long long>(totals[mode].rays), static_cast<long long>(totals[mode].pixels));
  }
  return 0;
}

}  // namespace
}  // namespace voxflight::bench

int main(int argc, char** argv) {
  using namespace voxflight;
  const bool reference = argc > 1 && std::string(argv[1]) == "--reference";
  if (reference) {
    --argc;
    ++argv;
  }
  if (argc != 3) {
    std::fputs(bench::kUsage, stderr);
    return 2;
  }
  char* end = nullptr;
  const unsigned long seed = std::strtoul(argv[1], &end, 10);
  if (*argv[1] == '\0' || *end != '\0' || seed > 16777215) {
    std::fprintf(stderr, "voxflight_callgrind_flight: seed '%s' is not a whole number from 0 to 16777215\n", argv[1]);
    return 2;
  }
  std::string text, error;
  if (!replay::ReadScriptFile(argv[2], text, error)) {
    std::fprintf(stderr, "voxflight_callgrind_flight: %s\n", error.c_str());
    return 2;
  }
  replay::ParseResult parsed = replay::ParseScript(text);
  if (!parsed.ok()) {
    std::fprintf(stderr, "voxflight_callgrind_flight: %s: %s\n", argv[2], parsed.error.c_str());
    return 2;
  }
  return bench::Fly(static_cast<uint32_t>(seed), parsed.script, reference);
}
