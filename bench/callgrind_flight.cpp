// voxflight_callgrind_flight: a seeded scripted flight whose ray-casting alone is counted by
// callgrind (tools/callgrind.sh), one dump per stretch of frames in one view mode.
#include <valgrind/callgrind.h>

#include <CLI/CLI.hpp>

#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/program.h"
#include "bench_world.h"
#include "frontends/common/cli_options.h"
#include "render/cast_view.h"
#include "sample_count.h"
#include "frontends/common/script.h"
#include "frontends/common/script_file.h"

namespace voxflight::bench {

namespace {

// main reads the options and the script, then Fly steps the game through the flight and, after
// each step whose view mode has a profile, counts the samples and redraws the view with
// instrumentation on. Instruction costs go to callgrind's labelled dumps and the work totals to
// standard output, so the cost per sample or pixel comes from matching the two by mode.
struct ModeTotals {
  int64_t frames = 0;
  int64_t samples = 0;
  int64_t rays = 0;
  int64_t pixels = 0;  // the grid of pixels the profile paints: its rays times its rows
};

int Fly(uint32_t seed, const script::Script& flight, bool reference) {
  std::unique_ptr<Game> game = StartedGame(seed);
  auto scratch = std::make_unique<Screen::Framebuffer>();
  std::array<ModeTotals, 9> totals{};
  // 0 means that no stretch is open yet, so the first mode change writes no dump.
  int measured_mode = 0;
  auto dump = [&] {
    if (measured_mode == 0) return;
    const std::string label = "mode-" + std::to_string(measured_mode);
    CALLGRIND_DUMP_STATS_AT(label.c_str());
  };
  for (const script::ScriptLine& line : flight.lines) {
    for (int64_t k = 0; k < line.count; ++k) {
      ApplyFrameInput(game->machine, line.input);
      if (!Step(*game)) break;
      // After each pass, the ray-caster once more on the state the pass left, into a scratch
      // screen: only this call is counted.
      const ViewProfile* profile = ProfileForMode(game->state.view_mode);
      if (profile == nullptr) continue;
      // The old stretch is dumped before the label changes. Modes 1, 2, 1 give three dumps, two of
      // them labelled mode-1, while totals keeps a single sum for mode 1.
      if (game->state.view_mode != measured_mode) {
        dump();
        measured_mode = game->state.view_mode;
      }
      // The casters take the state by non-const reference; the copy keeps their writes to it out
      // of the flight.
      GameState probe = game->state;
      ModeTotals& t = totals[static_cast<size_t>(measured_mode)];
      t.samples += CountSamples(*profile, probe, game->tables, game->world);
      ++t.frames;
      const int64_t rays = kScreenWidth / profile->column_step;
      t.rays += rays;
      // With column_step 2 and row_step 1 on a 320 x 200 screen, 160 rays times 200 rows add 32000
      // pixels.
      t.pixels += rays * (kScreenHeight / profile->row_step);
      // Step and CountSamples stay out of the counts, provided callgrind is started with
      // --instr-atstart=no.
      CALLGRIND_START_INSTRUMENTATION;
      (reference ? CastViewReference : CastView)(*profile, probe, game->tables, game->world, scratch->data());
      CALLGRIND_STOP_INSTRUMENTATION;
    }
    if (game->phase != Phase::kRunning) break;
  }
  // No mode change follows the last stretch, so it is dumped here.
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
  CLI::App app("A seeded scripted flight whose ray-casting alone callgrind counts.", "voxflight_callgrind_flight");
  bool reference = false;
  std::optional<uint32_t> seed;
  std::string script_path;
  app.add_flag("--reference", reference, "count CastViewReference instead of CastView");
  cli::AddSeedOption(app, seed)->required()->description("generator state after the start-up reseed");
  app.add_option("SCRIPT", script_path, "the flight, a replay script")->required();
  CLI11_PARSE(app, argc, argv);
  std::string text, error;
  if (!script::ReadScriptFile(script_path, text, error)) {
    std::fprintf(stderr, "voxflight_callgrind_flight: %s\n", error.c_str());
    return 2;
  }
  script::ParseResult parsed = script::ParseScript(text);
  if (!parsed.ok()) {
    std::fprintf(stderr, "voxflight_callgrind_flight: %s: %s\n", script_path.c_str(), parsed.error.c_str());
    return 2;
  }
  // The seed option is required, so a successful parse has set the optional.
  return bench::Fly(*seed, parsed.script, reference);
}
